// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include "catalogue/periodic_table.h"
#include "platform/core/log.h"
#include "quiz/game_controller.h"

namespace valence {

namespace {

using platform::UiNode;

// The nodes of a row that carry an image and those that carry a rich-text label, each in tree order,
// the row itself first. The copy is still hidden, so hidden nodes count.
struct RowParts {
  std::vector<UiNode*> images;
  std::vector<UiNode*> labels;
};

RowParts CollectRowParts(UiNode& row) {
  RowParts parts;
  row.Visit(
      [&](UiNode& node) {
        if (node.image()) parts.images.push_back(&node);
        if (node.richLabel()) parts.labels.push_back(&node);
      },
      true);
  return parts;
}

UiNode* At(const std::vector<UiNode*>& nodes, std::size_t index) {
  return index < nodes.size() ? nodes[index] : nullptr;
}

}  // namespace

void PeriodicTable::InitializeEndElementObjects() {
  if (gameController == nullptr) return;
  UiNode* rowTemplate = gameController->endElementTemplate;
  UiNode* content = gameController->e_Scroll_Content;
  if (rowTemplate == nullptr || content == nullptr) {
    gameController->services.log.Write("end screen: no row template or list content; the results list stays empty");
    return;
  }
  for (Element& element : Elements) {
    EndResult& result = element.EndResult;
    if (result.RowObject != nullptr) continue;  // rows are made once
    UiNode& row = rowTemplate->CloneUnder(*content);
    // Named after its element, so that each row can be addressed on its own.
    row.SetName("endResult_" + std::to_string(element.AtomicNumber) + "_" + element.AtomicSymbol);
    const RowParts parts = CollectRowParts(row);
    // The first image is the row's frame and is left alone.
    UiNode* background = At(parts.images, 1);
    UiNode* mark = At(parts.images, 3);
    UiNode* number = At(parts.labels, 0);
    UiNode* question = At(parts.labels, 1);
    UiNode* answer = At(parts.labels, 2);
    result.RowObject = &row;
    result.BackgroundImage = background ? background->image() : nullptr;
    result.QuestionBackFadeRect = At(parts.images, 2);
    result.CorrectImage = mark ? mark->image() : nullptr;
    result.QuestionNumber = number ? number->label() : nullptr;
    result.Question = question ? question->label() : nullptr;
    result.Answer = answer ? answer->label() : nullptr;
    result.AnswerRect = answer;
  }
}

}  // namespace valence
