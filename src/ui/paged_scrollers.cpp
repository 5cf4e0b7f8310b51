// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <string>
#include <vector>

#include "platform/store/preferences_store.h"
#include "quiz/game_controller.h"
#include "ui/level_miniature.h"

namespace valence {
namespace {

using platform::UiNode;

// The dots under each pager: the current page's larger and in the button colour.
PagePicture SelectedDot() { return {"page_dot", {0.235f, 0.553f, 0.922f, 1}, {26, 26}}; }
PagePicture UnselectedDot() { return {"page_dot", {0.74f, 0.77f, 0.82f, 1}, {16, 16}}; }

void Wire(ScrollSnapRect& pager, int menu, UiNode* scroller, UiNode* prev, UiNode* next, UiNode* icons) {
  pager.gameObject = scroller;
  pager.menu = menu;
  pager.prevButton = prev;
  pager.nextButton = next;
  pager.pageSelectionIcons = icons;
  pager.unselectedPage = UnselectedDot();
  pager.selectedPage = SelectedDot();
}

// The picture's holder on a page of a pager's content, or null.
UiNode* MiniatureHolder(UiNode* scroller, int page) {
  if (!scroller || !scroller->scrollView() || !scroller->scrollView()->content) return nullptr;
  UiNode* content = scroller->scrollView()->content;
  if (page < 0 || page >= content->ChildCount()) return nullptr;
  return content->Child(page)->Find("MiniTable");
}

// Twenty elements spread over the table, for the picture of the random level.
constexpr int kScatteredTwenty[] = {1, 6, 8, 11, 17, 20, 26, 29, 35, 47, 53, 56, 63, 74, 79, 82, 86, 92, 94, 110};

std::vector<int> AllElements() {
  std::vector<int> out;
  for (int z = 1; z <= 118; ++z) out.push_back(z);
  return out;
}

// The stored text names one of the records, by abbreviation; its page index, or 0.
template <typename Record, std::size_t N>
int PageOfAbbreviation(const platform::PreferencesStore& prefs, const char* key,
                       const std::array<const Record*, N>& records) {
  if (!prefs.HasKey(key)) return 0;
  const std::string stored = prefs.GetString(key, "");
  for (const Record* record : records) {
    if (record->abbreviation == stored) return record->page - 1;
  }
  return 0;
}

}  // namespace

void GameController::WireScrollSnapRects() {
  Wire(m2_ScrollSnapRect, 2, m2_Scroller, m2_Prev_Button, m2_Next_Button, m2_PageSelectionIcons);
  Wire(m3_ScrollSnapRect, 3, m3_Scroller, m3_Prev_Button, m3_Next_Button, m3_PageSelectionIcons);
  Wire(m4_ScrollSnapRect, 4, m4_Scroller, m4_Prev_Button, m4_Next_Button, m4_PageSelectionIcons);
}

void GameController::InitializeScrollers() {
  // The pictures of the table format and of the levels are part of their pages, so they come first.
  if (UiNode* holder = MiniatureHolder(m2_Scroller, periodicTableGameFormat.page - 1)) {
    BuildLevelMiniature(*holder, periodicTable, AllElements());
  }
  const std::vector<int> firstTwenty = [] {
    std::vector<int> out;
    for (int z = 1; z <= 20; ++z) out.push_back(z);
    return out;
  }();
  // The level's elements in their strong colours, so the lit part stands out from the rest.
  const MiniatureStyle levelStyle{.litFill = 1};
  for (std::size_t page = 0; page < levels.size(); ++page) {
    const PeriodicTableSpecs* level = levels[page];
    UiNode* holder = MiniatureHolder(m4_Scroller, static_cast<int>(page));
    if (!level || !holder) continue;
    // The custom level shows the selection a first custom quiz starts with.
    if (level->levelNum == 0) {
      BuildLevelMiniature(*holder, periodicTable, firstTwenty, levelStyle);
    } else if (level == &level26) {
      BuildLevelMiniature(*holder, periodicTable, kScatteredTwenty, levelStyle);
    } else {
      BuildLevelMiniature(*holder, periodicTable, level->questions, levelStyle);
    }
  }

  m2_ScrollSnapRect.DelayedStart(this);
  m3_ScrollSnapRect.DelayedStart(this);
  m4_ScrollSnapRect.DelayedStart(this);
}

GameController::Task GameController::ShowPreviousQuestionAnswerConfig_IE() {
  co_await platform::NextFrame{};
  const platform::PreferencesStore& prefs = services.prefs;
  const int formatPage = PageOfAbbreviation(
      prefs, "currentGameFormat",
      std::array<const GameFormat*, 3>{&periodicTableGameFormat, &multipleChoiceGameFormat, &textInputGameFormat});
  const int typePage = PageOfAbbreviation(
      prefs, "currentGameType",
      std::array<const GameType*, 6>{&nameToAtomicNumber, &nameToAtomicSymbol, &nameToAtomicWeight,
                                     &atomicNumberToName, &atomicSymbolToName, &atomicWeightToName});
  int levelPage = 0;
  if (prefs.HasKey("currentLevel")) {
    const std::string stored = prefs.GetString("currentLevel", "");
    for (std::size_t i = 0; i < levels.size(); ++i) {
      if (levels[i] && std::to_string(levels[i]->levelNum) == stored) {
        levelPage = static_cast<int>(i);
        break;
      }
    }
  }
  m2_ScrollSnapRect.SetPage(formatPage);
  m2_ScrollSnapRect.UpdatePrevNextButtons(formatPage);
  m3_ScrollSnapRect.SetPage(typePage);
  m3_ScrollSnapRect.UpdatePrevNextButtons(typePage);
  m4_ScrollSnapRect.SetPage(levelPage);
  m4_ScrollSnapRect.UpdatePrevNextButtons(levelPage);
}

int GameController::ScrollerCurrentPage(int menu) const {
  switch (menu) {
    case 2: return m2_ScrollSnapRect._currentPage;
    case 3: return m3_ScrollSnapRect._currentPage;
    case 4: return m4_ScrollSnapRect._currentPage;
    default: return 0;
  }
}

void GameController::SaveScrollerPositions() {
  // A choice not yet made keeps what an earlier quiz stored.
  if (currentGameFormat) services.prefs.SetString("currentGameFormat", currentGameFormat->abbreviation);
  if (currentGameType) services.prefs.SetString("currentGameType", currentGameType->abbreviation);
  // A review quiz is no level to come back to.
  const bool review = reviewLevel && currentLevel == &reviewLevel->record;
  if (currentLevel && !review) services.prefs.SetString("currentLevel", std::to_string(currentLevel->levelNum));
}

}  // namespace valence
