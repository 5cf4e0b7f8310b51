// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The smallest button a finger must hit on the screen as it stands: what the contact sheet reports for
// each screen, to be held against the 44-48 CSS px a thumb needs.

#include <string>

#include "quiz/game_controller.h"

namespace valence::app {

struct TouchTarget {
  std::string name;         // empty when the screen takes no press
  float width = 0, height = 0;  // screen pixels
};

// Among the buttons that take presses now, the one whose shorter side is shortest.
TouchTarget SmallestTarget(const GameController& game, float pixelsPerUnit);

}  // namespace valence::app
