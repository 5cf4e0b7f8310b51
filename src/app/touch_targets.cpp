// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/touch_targets.h"

#include <algorithm>

#include "platform/input/ui_raycast.h"

namespace valence::app {

// Scales the focusable buttons' hit areas to screen pixels and keeps the one with the shortest
// side, so a 40 by 30 hit area at 2 pixels a unit counts as 60.
TouchTarget SmallestTarget(const GameController& game, float pixelsPerUnit) {
  TouchTarget smallest;
  float shortest = 0;
  for (const platform::UiNode* button : game.FocusableButtons()) {
    const platform::Rect r = button->WorldBounds();
    const platform::Rect hit = platform::HitBounds(*button);
    const float side = std::min(hit.width, hit.height) * pixelsPerUnit;
    // On a tie the earlier button stays.
    if (!smallest.name.empty() && side >= shortest) continue;
    smallest = {button->Name(), r.width * pixelsPerUnit, r.height * pixelsPerUnit, hit.width * pixelsPerUnit,
                hit.height * pixelsPerUnit};
    shortest = side;
  }
  return smallest;
}

}  // namespace valence::app
