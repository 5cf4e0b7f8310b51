// Temporary stand-ins for what menu navigation calls in screens that are still being built (title
// background, menu scores, custom quiz, past results, paged scrollers).
// Each goes when its owner lands.

#include "localization/game_translations.h"
#include "quiz/game_controller.h"

namespace valence {

void GameController::UpdateHighScoresOnPeriodicTable(int) {}
void GameController::UpdateAllElementActivity() {}

platform::Task GameController::PastResultsTransition() { co_return; }

}  // namespace valence
