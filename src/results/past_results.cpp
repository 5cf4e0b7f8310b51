// SPDX-License-Identifier: GPL-3.0-or-later
// The past-results screen: opening and leaving it, choosing an element on its table, and the panel that
// shows the chosen element's data and last ten answers.

#include <string>
#include <string_view>
#include <vector>

#include "platform/device/device_info.h"
#include "platform/scene/grid_layout.h"
#include "platform/store/preferences_store.h"
#include "platform/text/text_services.h"
#include "quiz/game_controller.h"
#include "ui/label_access.h"

namespace valence {

namespace {

using platform::TextLabel;
using platform::UiNode;

constexpr float kPlainSymbolFontSize = 35;
constexpr float kSelectedSymbolFontSize = 40;
constexpr const char* kSelectedSymbolTag = "<material=\"Cambay Bold TMP - Outline 2\"><color=\"white\">";

void SetMaxFontSize(TextLabel* label, float size) {
  label->fontSizeMax = size;
  if (!label->autoSize) label->fontSize = size;
}

void SetShown(UiNode* node, bool shown) {
  if (node) node->SetActive(shown);
}

// The symbol label of a cell of the standard table: its first rich-text label.
TextLabel* SymbolLabel(UiNode* cell) { return cell ? cell->RichLabelInChildren(true) : nullptr; }

// Cells are placed by their grid, which lays out only when drawn; a cell on a screen not yet shown
// would report the grid's origin. The cell's own grid is its parent, or for a wrapped box the wrapper's.
void LayOutGridOf(UiNode* cell) {
  for (UiNode* node = cell ? cell->Parent() : nullptr; node; node = node->Parent()) {
    if (node->gridLayout()) {
      platform::ApplyGridLayout(*node);
      return;
    }
  }
}

// The answers of a history, newest first: "1:0:1:" gives right, wrong, right. Pieces that are no answer
// are left out, as the share of right answers leaves them out, so boxes and percentage always agree.
std::vector<bool> HistoryAnswers(std::string_view history) {
  std::vector<bool> answers;
  std::size_t start = 0;
  while (start <= history.size()) {
    std::size_t end = history.find(':', start);
    if (end == std::string_view::npos) end = history.size();
    const std::string_view piece = history.substr(start, end - start);
    if (piece == "1" || piece == "0") answers.push_back(piece == "1");
    start = end + 1;
  }
  return answers;
}

}  // namespace

void GameController::ClickPastResultsButton() {
  if (InputLocked()) return;
  PlayChangeMenuAudio();
  previousMenuBeforePastResultsMenu = currentMenu;
  services.tasks.Start(ShowMenu(11, ButtonTransition::None, nullptr, false));
}

void GameController::ClickPastResultsCancel() {
  if (InputLocked()) return;
  PlayBackButtonAudio();
  services.tasks.Start(ShowMenu(previousMenuBeforePastResultsMenu, ButtonTransition::None, nullptr, false));
}

// Taps on the table are not locked: they only change what the panel shows.
void GameController::ClickPastResultsMoreInfoElement(Element* thisElement) {
  if (thisElement == nullptr) return;
  PlayChangeButtonActivityAudio();
  services.tasks.Start(ClickSmallButtonLerp(thisElement->MenuElementStandard, 0.9f, 8));
  services.tasks.Start(ClickSmallButtonLerp(m11_pastResults_MoreInfo_Selection, 0.9f, 8));
  UpdatePastResultsMoreInfo(*thisElement);
  services.tasks.Start(PastResultsMoreInfoTransition());
}

void GameController::UpdatePastResultsMoreInfo(Element& thisElement) {
  ResetPastResultMoreInfoHighlightedText();
  currentPastResultsElementNumber = thisElement.AtomicNumber;
  SetLabelText(m11_pastResults_MoreInfo_AtomicName, GetLocalizedElementName(thisElement.AtomicNumber, false));
  SetLabelText(m11_pastResults_MoreInfo_AtomicSymbol, thisElement.AtomicSymbol);
  if (currentGameFormat) SetLabelText(m11_pastResults_TitleBox_Game_Text, currentGameFormat->localizedString);
  if (currentGameType) SetLabelText(m11_pastResults_TitleBox_Questions_Text, currentGameType->localizedString);
  SetLabelText(m11_pastResults_MoreInfo_AtomicNumber, ShapeForCurrentLanguage(std::to_string(thisElement.AtomicNumber)));
  SetLabelText(m11_pastResults_MoreInfo_AtomicWeight, GetLocalizedAtomicWeightString(thisElement, false));
  UpdateProgressBar(thisElement);
  ChangePastResultsSelectedElementHighlight(thisElement);
}

void GameController::ResetPastResultMoreInfoHighlightedText() {
  const int number = currentPastResultsElementNumber;
  if (number < 1 || number > static_cast<int>(periodicTable.Elements.size())) return;
  const Element& previous = periodicTable.Elements[static_cast<std::size_t>(number - 1)];
  if (TextLabel* symbol = SymbolLabel(previous.MenuElementStandard)) {
    symbol->text = previous.AtomicSymbol;
    SetMaxFontSize(symbol, kPlainSymbolFontSize);
  }
  if (TextLabel* percent = previous.MenuElementStandard_PastScoreText) {
    percent->text = GetDisplayedPercentString(previous.FractionCorrect, true);
  }
}

void GameController::ChangePastResultsSelectedElementHighlight(Element& thisElement) {
  UiNode* cell = thisElement.MenuElementStandard;
  if (cell == nullptr) return;
  if (UiNode* frame = m11_pastResults_MoreInfo_Selection) {
    LayOutGridOf(cell);
    frame->SetWorldPosition(cell->WorldPosition());
    const platform::Image* fill = cell->ImageInChildren(true);
    if (fill && frame->image()) frame->image()->color = fill->color;
  }
  if (TextLabel* symbol = SymbolLabel(cell)) {
    symbol->text = kSelectedSymbolTag + thisElement.AtomicSymbol;
    SetMaxFontSize(symbol, kSelectedSymbolFontSize);
  }
  if (TextLabel* percent = thisElement.MenuElementStandard_PastScoreText) {
    percent->text = GetDisplayedPercentString(thisElement.FractionCorrect, false);
  }
}

void GameController::UpdateProgressBar(Element& thisElement) {
  const std::string history = services.prefs.GetString(GetPreviousAnsKey(thisElement), "");
  const float x = ConvertPreviousAnsStrToDecimal(history);
  // Written even without a history; the label sits in the group that is hidden then.
  if (arabic && currentLanguage == arabic.get()) {
    SetLabelText(m11_pastResults_MoreInfo_ScorePercent,
            ShapeForCurrentLanguage(std::to_string(static_cast<int>(x * 100.0f)) + "\u066A"));
  } else {
    SetLabelText(m11_pastResults_MoreInfo_ScorePercent,
            platform::FormatPercentWholeDevice(x, services.device.systemLanguage));
  }

  const std::vector<bool> answers = HistoryAnswers(history);
  const std::size_t n = answers.size();
  if (n == 0) {
    SetShown(m11_pastResults_MoreInfo_LastTenResults, false);
    SetShown(m11_pastResults_MoreInfo_NoPastResults_Text, true);
    return;
  }
  SetShown(m11_pastResults_MoreInfo_LastTenResults, true);
  SetShown(m11_pastResults_MoreInfo_NoPastResults_Text, false);
  for (std::size_t j = 0; j < m11_pastResults_MoreInfo_Boxes.size(); ++j) {
    UiNode* box = m11_pastResults_MoreInfo_Boxes[j];
    if (box == nullptr) continue;
    const std::vector<platform::Image*> images = box->ImagesInChildren(true);
    platform::Image* fill = images.empty() ? nullptr : images[0];
    platform::Image* mark = images.size() < 2 ? nullptr : images[1];
    if (j >= n) {
      if (fill) fill->color = backgroundColor;
      if (mark) mark->enabled = false;
      continue;
    }
    const bool right = answers[j];
    if (fill) fill->color = right ? RightColor() : WrongColor();
    if (mark) {
      mark->enabled = true;
      SetResultMark(mark, right);
    }
  }
}

namespace {

platform::TextAlignment Mirrored(platform::TextAlignment a) {
  using A = platform::TextAlignment;
  switch (a) {
    case A::TopLeft: return A::TopRight;
    case A::TopRight: return A::TopLeft;
    case A::Left: return A::Right;
    case A::Right: return A::Left;
    case A::BottomLeft: return A::BottomRight;
    case A::BottomRight: return A::BottomLeft;
    default: return a;
  }
}

void MirrorDescendants(platform::UiNode& node) {
  for (const auto& child : node.Children()) {
    child->anchoredPosition.x = -child->anchoredPosition.x;
    if (platform::TextLabel* label = child->label()) label->alignment = Mirrored(label->alignment);
    MirrorDescendants(*child);
  }
}

}  // namespace

void GameController::ArrangePastResultsInfo(bool rightToLeft) {
  if (m11_pastResults_MoreInfo == nullptr || rightToLeft == pastResultsInfoRightToLeft) return;
  MirrorDescendants(*m11_pastResults_MoreInfo);
  pastResultsInfoRightToLeft = rightToLeft;
}

}  // namespace valence
