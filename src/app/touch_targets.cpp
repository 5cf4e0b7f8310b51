// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/touch_targets.h"

#include <algorithm>

namespace valence::app {

TouchTarget SmallestTarget(const GameController& game, float pixelsPerUnit) {
  TouchTarget smallest;
  float shortest = 0;
  for (const platform::UiNode* button : game.FocusableButtons()) {
    const platform::Rect r = button->WorldBounds();
    const float side = std::min(r.width, r.height) * pixelsPerUnit;
    if (!smallest.name.empty() && side >= shortest) continue;
    smallest = {button->Name(), r.width * pixelsPerUnit, r.height * pixelsPerUnit};
    shortest = side;
  }
  return smallest;
}

}  // namespace valence::app
