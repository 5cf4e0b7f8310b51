// SPDX-License-Identifier: GPL-3.0-or-later
// The back button and the hardware back key.

#include "platform/core/frame_tasks.h"
#include "quiz/game_controller.h"

namespace valence {

int GameController::BackTarget(int menu) const {
  switch (menu) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 7: return 8;
    case 8: return CanReturnTo(previousMenuBeforeSettingsMenu) ? previousMenuBeforeSettingsMenu : 1;
    case 10: return 4;
    case 11: return CanReturnTo(previousMenuBeforePastResultsMenu) ? previousMenuBeforePastResultsMenu : 1;
    case kKnowledgeMapMenu: return 1;
    case 1: return kNoBackTarget;
    default:
      // The quiz, the end screen and any number that is no menu go back to the level choice.
      return currentLevel && currentLevel->levelNum == 0 ? 10 : 4;
  }
}

bool GameController::CanReturnTo(int menu) const {
  switch (menu) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11:
    case kKnowledgeMapMenu: return true;
    default: return false;
  }
}

void GameController::ClickBackButton() {
  // On the quiz back also waits for a typed answer's feedback, as it does for a tapped one: leaving in
  // the middle would let the feedback go on to the end screen of the run that was left.
  if (InputLocked(currentMenu == 0)) return;
  // The title is the bottom of the stack: there is nothing behind it to go back to.
  if (BackTarget(currentMenu) == kNoBackTarget) return;
  PlayBackButtonAudio();
  services.tasks.Start(ClickBackButtonIE());
}

platform::Task GameController::ClickBackButtonIE() {
  const int target = BackTarget(currentMenu);
  if (target != kNoBackTarget) services.tasks.Start(ShowMenu(target, ButtonTransition::None, nullptr, false));
  co_await platform::NextFrame{};
}

}  // namespace valence
