// Temporary stand-ins for operations of screens that are still being built (menus, end screen, table
// format, automatic play, UI strings). Each goes when its owner lands.

#include "quiz/game_controller.h"
#include "ui/transitions.h"

namespace valence {

void GameController::AutoPlay() {}
void GameController::AutoCaptureScreenshot(std::string) {}
platform::Task GameController::AutoClickAnswer() { co_return; }
platform::Task GameController::StartQuizPeriodicTable() { co_return; }
platform::Task GameController::PeriodicTableAnswerTransition(const Element*, const Element*, bool) { co_return; }

std::string GameController::AtomicNumberCaption() const {
  return gameTranslations && !gameTranslations->atomicNumber.empty() ? gameTranslations->atomicNumber
                                                                     : "Atomic Number";
}
std::string GameController::AtomicWeightCaption() const {
  return gameTranslations && !gameTranslations->atomicWeight.empty() ? gameTranslations->atomicWeight
                                                                     : "Atomic Weight";
}

std::string GameController::TextInputPlaceholderCaption() const {
  switch (currentGameType ? currentGameType->page : 0) {
    case 1: return "Atomic Number";
    case 2: return "Atomic Symbol";
    case 3: return "Atomic Weight";
    case 4:
    case 6: return "Name or Symbol";
    case 5: return "Element Name";
    default: return "";
  }
}

}  // namespace valence
