// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/frame_tasks.h"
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
// The top size of a row's question and answer, as the row is authored.
constexpr float kEndTextMaxFontSize = 34;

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
    if (row.BackgroundImage) row.BackgroundImage->color = e.IsMostRecentlyCorrect ? RightColor() : WrongColor();
    SetResultMark(row.CorrectImage, e.IsMostRecentlyCorrect);
    row.RowObject->SetActive(true);
  }

  UniformEndColumnSizes();
  if (grid == nullptr) return;
  const int columns = std::max(1, grid->columns);
  const int gridRows = (shownRows + columns - 1) / columns;
  const float cellHeight = grid->cellSize.y;
  const float spacing = grid->spacing.y;
  // An empty run has no rows and no height (rather than minus one spacing).
  const float height = gridRows == 0 ? 0 : (cellHeight + spacing) * static_cast<float>(gridRows) - spacing;
  e_Scroll_Content->SetSize({e_Scroll_Content->Width(), height});
  e_Scroll_Content->SetLocalPosition({0, -height / 2, 0});
  FitEndListPanel(height);
}

void GameController::FitEndListPanel(float contentHeight) {
  if (e_BackFade == nullptr || e_Scroller == nullptr) return;
  if (!endListFrame.recorded) {
    endListFrame = {true, e_BackFade->OffsetMin(), e_BackFade->OffsetMax(), e_Scroller->OffsetMin(), e_Scroller->OffsetMax()};
  }
  const EndListFrame& f = endListFrame;
  e_BackFade->SetOffsetMin(f.panelMin);
  e_BackFade->SetOffsetMax(f.panelMax);
  e_Scroller->SetOffsetMin(f.viewMin);
  e_Scroller->SetOffsetMax(f.viewMax);
  // Above and below the rows, as much room as between them.
  const float spacing = e_Scroll_Content->gridLayout() ? e_Scroll_Content->gridLayout()->spacing.y : 0;
  const float spare = e_Scroller->Height() - (contentHeight + 2 * spacing);
  // A list as tall as its view, or taller, scrolls in the whole room.
  if (!(spare > 0) || contentHeight <= 0) return;
  const platform::Vector2 half{0, spare / 2};
  e_BackFade->SetOffsetMin(f.panelMin + half);
  e_BackFade->SetOffsetMax(f.panelMax - half);
  e_Scroller->SetOffsetMin(f.viewMin + half);
  e_Scroller->SetOffsetMax(f.viewMax - half);
}

// Each column of the list in one size, the largest at which every row's text fits, so that no row
// stands out for a longer name.
void GameController::UniformEndColumnSizes() {
  if (!services.fittedFontSize) return;
  std::vector<EndResult*> rows;
  for (Element& e : periodicTable.Elements) {
    if (e.EndResult.RowObject && e.EndResult.RowObject->ActiveSelf()) rows.push_back(&e.EndResult);
  }
  const auto node = [](platform::TextLabel* label, const EndResult& row) -> UiNode* {
    if (label == row.Answer) return row.AnswerRect;
    if (label == row.Question) return row.QuestionBackFadeRect ? row.QuestionBackFadeRect->Child(0) : nullptr;
    return nullptr;
  };
  for (platform::TextLabel* EndResult::*column : {&EndResult::Question, &EndResult::Answer}) {
    float size = 0;
    for (EndResult* row : rows) {
      platform::TextLabel* label = row->*column;
      UiNode* box = node(label, *row);
      if (label == nullptr || box == nullptr) continue;
      // Measured from the authored top, not from what the previous run left.
      label->fontSizeMax = kEndTextMaxFontSize;
      const float fitted = label->text.empty() ? label->fontSizeMax : services.fittedFontSize(*label, box->Size());
      size = size == 0 ? fitted : std::min(size, fitted);
    }
    for (EndResult* row : rows) {
      if (platform::TextLabel* label = row->*column) label->fontSizeMax = std::max(label->fontSizeMin, size);
    }
  }
}

void GameController::FitScoreBandToBadge(bool badge) {
  if (e_WhiteFade == nullptr || e_score == nullptr || e_newHighScore == nullptr) return;
  EndScoreBand& b = endScoreBand;
  if (!b.recorded) {
    b = {true, e_WhiteFade->Width(), e_score->LocalPosition().x, e_score->Width(), e_newHighScore->LocalPosition().x,
         e_newHighScore->LocalRotation()};
  }
  // The score keeps the margin it has from the band's ends, and as much again from the badge.
  const float margin = std::max(0.0f, (b.bandWidth - b.scoreWidth) / 2);
  float bandWidth = b.bandWidth, scoreX = b.scoreX, scoreWidth = b.scoreWidth;
  const bool rightToLeft = currentLanguage != nullptr && currentLanguage == arabic.get();
  const float side = rightToLeft ? -1.0f : 1.0f;
  if (badge) {
    const float half = e_newHighScore->Width() / 2;
    bandWidth = std::max(b.bandWidth, 2 * (b.badgeX + half + margin));
    const float left = -bandWidth / 2 + margin, right = b.badgeX - half - margin;
    scoreX = side * (left + right) / 2;
    scoreWidth = right - left;
  }
  e_WhiteFade->SetSize({bandWidth, e_WhiteFade->Height()});
  e_score->SetLocalPosition({scoreX, e_score->LocalPosition().y, 0});
  e_score->SetSize({scoreWidth, e_score->Height()});
  e_newHighScore->SetLocalPosition({side * b.badgeX, e_newHighScore->LocalPosition().y, 0});
  e_newHighScore->SetLocalRotation(side * b.badgeRotation);
}

}  // namespace valence
