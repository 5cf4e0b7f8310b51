// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <string>
#include <vector>

#include "platform/frame_tasks.h"
#include "quiz/game_controller.h"

namespace valence {

namespace {

using platform::UiNode;

struct RowGeometry {
  float questionX, questionWidth, answerX, answerWidth;
};

// Asking by name leaves a wide box for the name; asking for the name leaves a wide answer instead.
constexpr RowGeometry kNameAsked{-144, 276, 119, 213};
constexpr RowGeometry kNameAnswered{-207, 150, 56, 340};
constexpr float kQuestionBoxHeight = 62;
constexpr float kAnswerHeight = 70;

void Place(UiNode* node, float x, platform::Vector2 size) {
  if (node == nullptr) return;
  node->SetLocalPosition({x, 0, 0});
  node->SetSize(size);
}

}  // namespace

void GameController::DisplayEndScreen() {
  IncreaseNumOfGamesPlayed();
  timerOn = false;
  if (timerIE) services.tasks.Stop(timerIE);
  endTimerVal = timerVal;
  PopulateEndResultsScroller();
  hasShownEndScoreTransition = false;
  services.tasks.Start(ShowMenu(6, ButtonTransition::None, nullptr, false));
}

void GameController::PopulateEndResultsScroller() {
  const platform::GridLayout* grid = e_Scroll_Content ? e_Scroll_Content->gridLayout() : nullptr;

  for (Element& element : periodicTable.Elements) {
    if (element.EndResult.RowObject) element.EndResult.RowObject->SetActive(false);
  }

  const int page = currentGameType ? currentGameType->page : 0;
  const RowGeometry& geometry = page >= 1 && page <= 3 ? kNameAsked : kNameAnswered;
  const int elementCount = static_cast<int>(periodicTable.Elements.size());
  int shownRows = 0;
  for (std::size_t i = 0; i < questionListShuffled.size(); ++i) {
    const int z = questionListShuffled[i];
    // A number outside the table has no row; it is left out rather than shown as something else.
    if (z < 1 || z > elementCount) continue;
    Element& e = periodicTable.Elements[static_cast<std::size_t>(z - 1)];
    EndResult& row = e.EndResult;
    if (row.RowObject == nullptr) continue;
    // A repeated number would reuse the row it already has; it is counted once.
    if (!row.RowObject->ActiveSelf()) ++shownRows;
    row.RowObject->SetAsLastSibling();

    Place(row.QuestionBackFadeRect, geometry.questionX, {geometry.questionWidth, kQuestionBoxHeight});
    Place(row.AnswerRect, geometry.answerX, {geometry.answerWidth, kAnswerHeight});
    if (row.Question) {
      row.Question->alignment = page == 4 ? platform::TextAlignment::Right : platform::TextAlignment::Center;
      row.Question->text = EndResultQuestionText(e);
    }
    if (row.Answer) row.Answer->text = EndResultAnswerText(e);
    if (row.QuestionNumber) row.QuestionNumber->text = ShapeForCurrentLanguage(std::to_string(i + 1));
    if (row.BackgroundImage) row.BackgroundImage->color = e.IsMostRecentlyCorrect ? lightGreen : lightRed;
    SetResultMark(row.CorrectImage, e.IsMostRecentlyCorrect);
    row.RowObject->SetActive(true);
  }

  if (grid == nullptr) return;
  const int columns = std::max(1, grid->columns);
  const int gridRows = (shownRows + columns - 1) / columns;
  const float cellHeight = grid->cellSize.y;
  const float spacing = grid->spacing.y;
  // An empty run has no rows and no height (rather than minus one spacing).
  const float height = gridRows == 0 ? 0 : (cellHeight + spacing) * static_cast<float>(gridRows) - spacing;
  e_Scroll_Content->SetSize({e_Scroll_Content->Width(), height});
  e_Scroll_Content->SetLocalPosition({0, -height / 2, 0});
}

}  // namespace valence
