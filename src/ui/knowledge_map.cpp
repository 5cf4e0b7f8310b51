// SPDX-License-Identifier: GPL-3.0-or-later
// The map of what the player knows (menu 12): the table coloured by how well each element is known over
// every format and type, the number due today and the right answers of the last 30 days.

#include <algorithm>
#include <string>

#include "localization/review_strings.h"
#include "quiz/game_controller.h"
#include "ui/knowledge_colors.h"
#include "ui/label_access.h"
#include "ui/level_miniature.h"
#include "ui/scene_edits.h"

namespace valence {

namespace {

using platform::UiNode;

// With these values the pitch is 61, so the table measures 18 * 61 - 5 = 1093 wide and 9 * 61 - 5
// + 12 = 556 high. The static object lets callers hold the reference past the call.
const MiniatureStyle& MapStyle() {
  static const MiniatureStyle style{.cellSize = 56, .spacing = 5, .detachedRowsGap = 12};
  return style;
}

constexpr platform::Color kInk{0.169f, 0.204f, 0.251f, 1};
constexpr platform::Color kTodayBar{0.165f, 0.435f, 0.800f, 1};
constexpr platform::Color kDayBar{0.420f, 0.580f, 0.820f, 1};
constexpr platform::Color kEmptyDay{0.835f, 0.859f, 0.890f, 1};

// Each cell of the map carries its symbol.
void AddSymbols(UiNode& table, const PeriodicTable& periodicTable) {
  for (const Element& element : periodicTable.Elements) {
    UiNode* cell = table.Find("Mini_" + std::to_string(element.AtomicNumber));
    // A cell that already has a child got its symbol on an earlier visit, so reopening the map
    // adds no second label. An element outside the grid has no cell to find.
    if (!cell || cell->ChildCount() > 0) continue;
    UiNode& symbol = cell->CreateChild("Symbol");
    symbol.Stretch();
    platform::TextLabel& label = symbol.AddLabel();
    label.text = element.AtomicSymbol;
    label.color = kInk;
    label.fontSize = 26;
    label.fontSizeMax = 26;
    label.fontSizeMin = 12;
    label.autoSize = true;
    label.wrap = false;
    label.material = "plain bold";
  }
}

void PlaceX(UiNode* node, float x) {
  if (node) node->anchoredPosition.x = x;
}

}  // namespace

void GameController::ClickKnowledgeMapButton() {
  // canClickButtons is false while ShowMenu is still switching menus, so a press made then is
  // dropped rather than starting a second switch.
  if (!canClickButtons || !menu12_knowledgeMap) return;
  services.tasks.Start(ShowMenu(kKnowledgeMapMenu, ButtonTransition::Small, m1_KnowledgeMap_Button, false));
}

// ShowMenu calls this on arrival at the map, after it has turned the canvases off. Texts, colours
// and bars are written again on each visit, since language, colour choice and answers may have
// changed; the cells and bars themselves are made once and found by name afterwards.
void GameController::ShowKnowledgeMap() {
  if (!menu12_knowledgeMap) return;
  SetCanvasEnabled(menu12_knowledgeMap, true);
  const ReviewStrings& t = ReviewStringsFor(currentLanguage ? currentLanguage->name : "English");
  // Testing arabic first keeps this false when both pointers are null.
  const bool rightToLeft = arabic && currentLanguage == arabic.get();
  const auto text = [&](const char* name, std::string_view value) {
    SetLabelText(menu12_knowledgeMap->Find(name), ShapeForCurrentLanguage(std::string(value)));
  };
  text("m12_Title", t.mapTitle);
  text("m12_DueToday_Text", t.dueToday);
  text("m12_Chart_Text", t.rightPerDay);
  text("m12_Chart_Today", t.today);
  text("m12_Key_Less", t.lessKnown);
  text("m12_Key_More", t.wellKnown);
  text("m12_Key_None", t.notAnswered);

  // One time is used for the colours, the due count and the chart, so the three can't disagree
  // about where a day ends.
  const double now = ReviewNow();
  if (UiNode* table = menu12_knowledgeMap->Find("m12_Table")) {
    // No element is passed as lit, because the loop below gives the cells their colours. This has
    // to come before AddSymbols, which looks the cells up by name.
    BuildLevelMiniature(*table, periodicTable, {}, MapStyle());
    AddSymbols(*table, periodicTable);
    for (const Element& element : periodicTable.Elements) {
      UiNode* cell = table->Find("Mini_" + std::to_string(element.AtomicNumber));
      if (!cell || !cell->image()) continue;
      cell->image()->sprite = "cell_thin";
      // A negative result from KnowledgeOf gives the never-answered grey; the rest is placed on
      // the ramp.
      cell->image()->color = KnowledgeColor(KnowledgeOf(element, now), colourBlindColours);
    }
  }
  // Swatches are named from 1 but the ramp counts from 0: swatch 1 takes the low end, swatch 3
  // sits at 2 / 4 = 0.5, the middle stop, and swatch 5 takes the high end.
  for (int step = 1; step <= 5; ++step) {
    if (UiNode* swatch = menu12_knowledgeMap->Find("m12_Key_Swatch_" + std::to_string(step))) {
      if (swatch->image()) swatch->image()->color = KnowledgeKeyColor(step - 1, 5, colourBlindColours);
    }
  }
  if (UiNode* none = menu12_knowledgeMap->Find("m12_Key_None_Swatch"); none && none->image()) {
    // The colour-blind choice is not passed on, since a negative value returns the grey before the
    // ramp is reached.
    none->image()->color = KnowledgeColor(-1);
  }
  SetLabelText(menu12_knowledgeMap->Find("m12_DueToday_Count"), ShapeForCurrentLanguage(std::to_string(DueToday(now))));

  // The chart: today at the end the text reads towards.
  const std::vector<int> perDay = RightAnswersPerDay(now);
  // perDay must hold kChartDays counts, oldest first. The label shows best, while the bars divide
  // by most, which is at least 1: with no right answers the label reads 0 and nothing is divided
  // by zero.
  const int best = *std::max_element(perDay.begin(), perDay.end());
  const int most = std::max(1, best);
  if (UiNode* chart = menu12_knowledgeMap->Find("m12_Chart")) {
    const platform::Vector2 size = chart->Size();
    const float pitch = size.x / static_cast<float>(kChartDays);
    for (int i = 0; i < kChartDays; ++i) {
      const std::string name = "m12_Bar_" + std::to_string(i + 1);
      UiNode* bar = chart->Find(name);
      if (!bar) {
        bar = &chart->CreateChild(name);
        // Anchored at the chart's lower left corner with the pivot at the bar's foot, so x is the
        // middle of the bar and a greater height grows upwards.
        bar->SetAnchors({0, 0}, {0, 0});
        bar->pivot = {0.5f, 0};
        bar->AddImage("square").raycastTarget = false;
      }
      const int count = perDay[static_cast<std::size_t>(i)];
      // Right to left mirrors the days: the last index, today, goes to slot 0 at the left edge.
      const float slot = rightToLeft ? static_cast<float>(kChartDays - 1 - i) : static_cast<float>(i);
      bar->anchoredPosition = {pitch * (slot + 0.5f), 0};
      // A day without right answers keeps a stub of 3, and one right answer already rises above
      // 10. In a chart 110 high with a best day of 4, a count of 1 gives 10 + 100 * 1 / 4 = 35 and
      // a count of 4 fills the 110.
      const float height = count == 0 ? 3 : 10 + (size.y - 10) * static_cast<float>(count) / static_cast<float>(most);
      bar->sizeDelta = {pitch * 0.7f, height};
      // The empty test comes first, so today is grey too until its first right answer.
      bar->image()->color = count == 0 ? kEmptyDay : i == kChartDays - 1 ? kTodayBar : kDayBar;
    }
  }
  SetLabelText(menu12_knowledgeMap->Find("m12_Chart_Max"), ShapeForCurrentLanguage(std::to_string(best)));

  // Right to left: the panels change sides, the key reads from the right, the chart's labels follow.
  PlaceX(menu12_knowledgeMap->Find("m12_TablePanel"), rightToLeft ? 300 : -300);
  PlaceX(menu12_knowledgeMap->Find("m12_SidePanel"), rightToLeft ? -660 : 660);
  const auto align = [&](const char* name, platform::TextAlignment a) {
    if (UiNode* n = menu12_knowledgeMap->Find(name); n && n->label()) n->label()->alignment = a;
  };
  using A = platform::TextAlignment;
  align("m12_Chart_Max", rightToLeft ? A::Right : A::Left);
  align("m12_Chart_Today", rightToLeft ? A::Left : A::Right);
  align("m12_Key_Less", rightToLeft ? A::Left : A::Right);
  align("m12_Key_More", rightToLeft ? A::Right : A::Left);
  align("m12_Key_None", rightToLeft ? A::Right : A::Left);
  // Negating x is its own undoing, so it may run only when the direction differs from the one the
  // key was last laid out in. A child at -120 moves to 120 for Arabic; without the test, the next
  // visit in Arabic would send it back to -120.
  if (UiNode* key = menu12_knowledgeMap->Find("m12_Key"); key && rightToLeft != knowledgeMapRightToLeft) {
    for (const auto& child : key->Children()) child->anchoredPosition.x = -child->anchoredPosition.x;
  }
  // Stored after the comparison above; set any earlier, it would hide the change and the key would
  // keep its old side.
  knowledgeMapRightToLeft = rightToLeft;
}

}  // namespace valence
