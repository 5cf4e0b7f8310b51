// Temporary stand-ins for operations of screens that are still being built (menus, end screen, table
// format, automatic play, UI strings). Each goes when its owner lands.

#include "quiz/game_controller.h"
#include "ui/transitions.h"

namespace valence {

void GameController::AutoPlay() {}
void GameController::AutoCaptureScreenshot(std::string) {}
platform::Task GameController::AutoClickAnswer() { co_return; }

}  // namespace valence
