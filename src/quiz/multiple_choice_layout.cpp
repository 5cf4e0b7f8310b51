// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/game_controller.h"

namespace valence {

namespace {

// An auto-sized label shrinks from its maximum; a fixed-size label simply shows at it.
void SetMaxFontSize(platform::TextLabel& label, float size) {
  label.fontSizeMax = size;
  if (!label.autoSize) label.fontSize = size;
}

void SetLocalY(platform::UiNode& node, float y) {
  platform::Vector3 position = node.LocalPosition();
  position.y = y;
  node.SetLocalPosition(position);
}

}  // namespace

GameController::UiNode* GameController::MultipleChoiceFrame(const MultipleChoiceOption& option) {
  if (option.OptionObject == nullptr) return nullptr;
  return option.OptionObject->Parent() ? option.OptionObject->Parent() : option.OptionObject;
}

GameController::UiNode* GameController::MultipleChoiceAnswerMark(UiNode* frame) {
  if (frame == nullptr) return nullptr;
  // Inactive nodes count too, so that hiding a part of the frame never shifts the addressing.
  int seen = 0;
  UiNode* mark = nullptr;
  frame->Visit([&](UiNode& node) {
    if (node.image() && ++seen == 2 && mark == nullptr) mark = &node;
  });
  return mark;
}

std::array<GameController::UiNode*, 3> GameController::MultipleChoiceLabels(UiNode* frame) {
  std::array<UiNode*, 3> labels{};
  if (frame == nullptr) return labels;
  std::size_t found = 0;
  // The caption is hidden for some question types; it keeps its place all the same.
  frame->Visit([&](UiNode& node) {
    if (node.richLabel() && found < labels.size()) labels[found++] = &node;
  });
  return labels;
}

void GameController::UpdateMultipleChoiceTextFormats() {
  if (currentGameType == nullptr) return;
  struct Layout {
    float maxFontSize, y;
    bool showCaption;
  };
  Layout layout{};
  std::string caption;
  switch (currentGameType->page) {
    case 1: layout = {75, 35, true}; caption = AtomicNumberCaption(); break;
    case 2: layout = {75, 8, false}; break;
    case 3: layout = {60, 35, true}; caption = AtomicWeightCaption(); break;
    case 4: layout = {75, 25, false}; break;
    case 5: layout = {47, 8, false}; break;
    case 6: layout = {75, 25, false}; break;
    default: return;  // an unknown type leaves the labels as they are
  }
  for (const MultipleChoiceOption& option : multipleChoiceOptions) {
    const auto [primary, secondary, captionNode] = MultipleChoiceLabels(MultipleChoiceFrame(option));
    (void)secondary;
    if (primary) {
      if (platform::TextLabel* label = primary->richLabel()) SetMaxFontSize(*label, layout.maxFontSize);
      SetLocalY(*primary, layout.y);
    }
    if (captionNode) {
      captionNode->SetActive(layout.showCaption);
      platform::TextLabel* label = captionNode->richLabel();
      if (label && layout.showCaption) label->text = caption;
    }
  }
}

void GameController::SetMultipleChoiceOptionScaleToZero() {
  for (const MultipleChoiceOption& option : multipleChoiceOptions) {
    if (UiNode* frame = MultipleChoiceFrame(option)) frame->localScale = {0, 0, 0};
  }
}

}  // namespace valence
