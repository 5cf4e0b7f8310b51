// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "catalogue/block.h"

namespace valence {

// A grid position without an element; only the quiz table shows it.
struct EmptyBlock : Block {
  EmptyBlock(platform::UiNode* quizElement, int column, int row) {
    QuizElement = quizElement;
    Column = column;
    Row = row;
  }
};

}  // namespace valence
