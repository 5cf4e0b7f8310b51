// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/scene/components.h"
#include "platform/scene/ui_node.h"

namespace valence {

// An element's row in the results list of the end screen; the row objects are created once.
struct EndResult {
  platform::UiNode* RowObject = nullptr;
  platform::Image* BackgroundImage = nullptr;
  platform::Image* CorrectImage = nullptr;
  platform::UiNode* AnswerRect = nullptr;            // the answer label's node, placed per question type
  platform::UiNode* QuestionBackFadeRect = nullptr;  // the question's backing box, placed per question type
  platform::TextLabel* QuestionNumber = nullptr;
  platform::TextLabel* Question = nullptr;
  platform::TextLabel* Answer = nullptr;
};

}  // namespace valence
