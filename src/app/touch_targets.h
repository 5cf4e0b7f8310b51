// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The smallest button a finger must hit on the screen as it stands: what the contact sheet reports for
// each screen, to be held against the 44-48 CSS px a thumb needs (115-126 px on a phone at 2.625 pixels a
// CSS px). What counts is the area that takes the press, which a button's hit margin makes larger than
// what is drawn.

#include <string>

#include "quiz/game_controller.h"

namespace valence::app {

struct TouchTarget {
  std::string name;         // empty when the screen takes no press
  float width = 0, height = 0;        // drawn, screen pixels
  float hitWidth = 0, hitHeight = 0;  // taking presses, screen pixels
};

// Among the buttons that take presses now, the one whose hit area's shorter side is shortest.
TouchTarget SmallestTarget(const GameController& game, float pixelsPerUnit);

}  // namespace valence::app
