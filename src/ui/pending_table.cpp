// Temporary stand-ins for the tap handlers of the two menu tables, whose screens are still being built
// (custom quiz, past results). Each goes when its owner lands.

#include "quiz/game_controller.h"

namespace valence {

void GameController::ClickElementToChangeActivityCustomMenu(Element*) {}
void GameController::ClickPastResultsMoreInfoElement(Element*) {}

}  // namespace valence
