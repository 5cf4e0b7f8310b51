// The periodic-table answer format: the quiz table laid out for the level, the zoom button, taps on
// the cells and the feedback that flies the question box onto the right cell.

#include <string>

#include "quiz/game_controller.h"

namespace valence {

std::string GameController::ZoomSettingKey(const PeriodicTableSpecs& lvl) {
  return "zoomSetting:Level" + std::to_string(lvl.levelNum);
}

void GameController::ClickElement(UiNode* thisElementObj) {
  if (thisElementObj == nullptr || currentMenu != 0 || !canClickButtons) return;
  const int n = PeriodicTable::CellAtomicNumber(thisElementObj->Name());
  if (n < 1 || n > static_cast<int>(periodicTable.Elements.size())) return;
  services.tasks.Start(AnswerTransition(&periodicTable.Elements[static_cast<std::size_t>(n - 1)]));
}

void GameController::ClickZoomButton() {}
platform::Task GameController::StartQuizPeriodicTable() { co_return; }
platform::Task GameController::PeriodicTableAnswerTransition(const Element*, const Element*, bool) { co_return; }

}  // namespace valence
