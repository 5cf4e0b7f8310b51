// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/scene/ui_node.h"

namespace valence {

// A position on the 18 x 9 grid of the table views, with the cells that show it once the views exist.
struct Block {
  int Column = 0;  // 1..18 from the left
  int Row = 0;     // 1..9 from the top
  platform::UiNode* MenuElementStandard = nullptr;  // cell in the past-results table
  platform::UiNode* MenuElementCustom = nullptr;    // cell in the custom-choice table
  platform::UiNode* QuizElement = nullptr;          // cell in the quiz table
};

}  // namespace valence
