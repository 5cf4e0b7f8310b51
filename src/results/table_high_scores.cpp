// SPDX-License-Identifier: GPL-3.0-or-later
// Every element's past answers on the standard table: the cell's colour and its percentage.

#include <string>

#include "platform/store/preferences_store.h"
#include "quiz/game_controller.h"

namespace valence {

// Only the standard table (index 0) shows scores; the other views have nothing to fill.
void GameController::UpdateHighScoresOnPeriodicTable(int periodicTableIndex) {
  if (periodicTableIndex != 0) return;
  for (Element& element : periodicTable.Elements) {
    const float d = ConvertPreviousAnsStrToDecimal(services.prefs.GetString(GetPreviousAnsKey(element), ""));
    element.FractionCorrect = d;
    const bool hasHistory = d != -1.0f;
    if (UiNode* cell = element.MenuElementStandard) {
      if (platform::Image* fill = cell->ImageInChildren(true)) {
        fill->color = hasHistory ? PercentColor(d) : defaultPeriodicTableColor;
      }
      // The symbol moves up to make room for the percentage below it.
      if (UiNode* symbol = cell->Child(0)) symbol->SetLocalPosition({0, hasHistory ? 11.0f : 0.0f, 0});
    }
    if (platform::TextLabel* percent = element.MenuElementStandard_PastScoreText) {
      percent->text = hasHistory ? GetDisplayedPercentString(d, true) : "";
    }
  }
}

}  // namespace valence
