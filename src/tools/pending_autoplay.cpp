// Temporary stand-in for what the script calls on the past-results screen, which is still being built.
// It goes when its owner lands.

#include "quiz/game_controller.h"

namespace valence {

void GameController::UpdatePastResultsMoreInfo(Element*) {}

}  // namespace valence
