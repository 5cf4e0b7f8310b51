// SPDX-License-Identifier: GPL-3.0-or-later
// Switching menus: the one frame task every menu change goes through, and the button animations around it.

#include <cstddef>

#include "platform/core/frame_tasks.h"
#include "quiz/game_controller.h"
#include "ui/transitions.h"

namespace valence {

namespace {

using platform::UiNode;

void SetShown(UiNode* node, bool shown) {
  if (node) node->SetActive(shown);
}

// Switches the canvas component and leaves the node itself active.
void EnableCanvas(UiNode* node, bool enabled) {
  if (node && node->canvas()) node->canvas()->enabled = enabled;
}

}  // namespace

// A refusal also leaves its reason in refusedPress; a press that goes through doesn't clear an
// older one.
bool GameController::InputLocked(bool orQuizStart) {
  const bool locked = !canClickButtons || (orQuizStart && !canStartQuiz);
  if (locked) refusedPress = "input locked";
  return locked;
}

// The steps are: lock the buttons, play the pressed button's animation, switch canvases, play the
// new menu's entrance, unlock. The buttons stay locked across the waits in between, so an awaited
// task that never ended would leave the menus dead. A new way out of this task must set
// canClickButtons again, as the three present ones do.
platform::Task GameController::ShowMenu(int nextMenu, ButtonTransition thisButtonTransition, UiNode* thisButton,
                                        bool isStart) {
  canClickButtons = false;
  // Tells other code which menu is on its way out while currentMenu still names it; it goes back
  // to -1 once the switch is made.
  menuBeingLeft = currentMenu;
  if (thisButtonTransition != ButtonTransition::None && thisButton) {
    // Awaited before the canvases are turned off, or the button would vanish in the middle of its
    // animation.
    co_await MenuButtonClick(thisButton, thisButtonTransition);
  }
  // The background squares stop for a quiz. For other menus they are started only if they aren't
  // moving yet, so going from menu to menu doesn't start them twice.
  if (nextMenu == 0) {
    StopMovingElementsDown();
  } else if (!moveBackgroundElementsDown) {
    MoveBackgroundElementsDown(isStart);
  }
  // The order matters: previousMenu must take the old value before it is overwritten. The tests
  // for menus 7, 8 and 11 further down rely on it.
  previousMenu = currentMenu;
  currentMenu = nextMenu;
  menuBeingLeft = -1;
  // Every canvas in the list goes off here, and the switch below turns on the one that is wanted.
  // The knowledge map has its own line for this.
  for (UiNode* canvas : canvases) EnableCanvas(canvas, false);
  EnableCanvas(menu12_knowledgeMap, false);

  SetShown(e_RateApp, false);
  SetShown(m1_RateApp, false);
  SetShown(m4_HighScore, false);
  // These are the defaults, which the cases below override. Menu 8, for example, hides the past
  // results and settings buttons again but keeps the back button.
  SetShown(backButton, true);
  SetShown(settingsButton, true);
  SetShown(pastResultsButton, true);
  SetShown(e_newHighScore, false);
  if (sceneRoot) SetShown(sceneRoot->Find("background_PlayDim"), nextMenu == 0);

  switch (nextMenu) {
    case 0:
      SetShown(pastResultsButton, false);
      SetShown(settingsButton, false);
      // Awaited, so the rest of this task waits until StartQuiz has finished.
      co_await StartQuiz();
      break;
    case 1:
      SetShown(backButton, false);
      SetShown(pastResultsButton, false);
      EnableCanvas(menu1, true);
      // Left out at start-up, when the menu opens through DelayedStartLerps instead.
      if (!isStart) ShowRateApp();
      break;
    case 2:
      SetShown(pastResultsButton, false);
      EnableCanvas(menu2, true);
      break;
    case 3:
      SetShown(pastResultsButton, false);
      EnableCanvas(menu3, true);
      break;
    case 4:
      AttachReviewPage();
      // The score is brought up to date before the canvas is enabled, so an old one isn't seen.
      UpdateMenuDisplayedHighScore();
      EnableCanvas(menu4, true);
      break;
    case 6:
      EnableCanvas(menu6_end, true);
      // A second arrival shows again what the first one's entrance ended on.
      if (hasShownEndScoreTransition) {
        if (isNewHighScore) {
          FitScoreBandToBadge(true);  // on the side the language reads from, which may have changed
          SetShown(e_newHighScore, true);
        } else if (showRateAppButton) {
          SetShown(e_RateApp, true);
        }
      }
      break;
    case 7:
      SetShown(pastResultsButton, false);
      EnableCanvas(menu7_languageSettings, true);
      SetShown(settingsButton, false);
      break;
    case 8:
      SetShown(pastResultsButton, false);
      EnableCanvas(menu8_settings, true);
      SetShown(settingsButton, false);
      // The language may have changed since the switches were last drawn, so their captions are
      // written again.
      ShowLookSettings();
      break;
    case 10:
      UpdateMenuDisplayedHighScore();
      UpdateAllElementActivity();
      EnableCanvas(menu10_custom, true);
      SetShown(settingsButton, true);
      break;
    case 11:
      UpdateHighScoresOnPeriodicTable(0);
      SetShown(settingsButton, true);
      // previousMenu already names the menu just left, so this hides the button when the results
      // were opened from the settings.
      if (previousMenu == 8) SetShown(pastResultsButton, false);
      break;
    case kKnowledgeMapMenu:
      SetShown(pastResultsButton, false);
      // ShowKnowledgeMap turns on its own canvas, so no EnableCanvas is needed here.
      ShowKnowledgeMap();
      break;
    default:
      break;
  }

  // Leaving the language menu, by whatever route, puts the chosen language on every text.
  if (previousMenu == 7 && gameTranslations) gameTranslations->ChangeGameLanguage(currentLanguage);

  // Start-up has its own entrance, which takes the place of MenuButtonTransitionIn.
  if (isStart) {
    co_await DelayedStartLerps();
    canClickButtons = true;
    co_return;
  }
  // The past results have no entrance to come back from.
  if (previousMenu == 11) {
    canClickButtons = true;
    co_return;
  }
  const platform::TaskHandle entrance = services.tasks.Start(MenuButtonTransitionIn());
  co_await entrance;
  canClickButtons = true;
}

platform::Task GameController::MenuButtonClick(UiNode* clickedButton, ButtonTransition thisButtonTransition) {
  PlayChangeMenuAudio();
  switch (thisButtonTransition) {
    case ButtonTransition::Small:
      co_await ClickSmallButtonLerp(clickedButton, 0.9f, 8);
      break;
    case ButtonTransition::Large:
      // Ends with the button at alpha 0 and scale 0.8, the state that the restoring fade below has
      // to undo.
      co_await MenuButtonTransitionOut(clickedButton);
      // Restored at once, ready for the next time its menu is shown.
      services.tasks.Start(MenuButtonFade(clickedButton, true, true));
      break;
    default:
      break;
  }
}

platform::Task GameController::MenuButtonTransitionOut(UiNode* clickedButton) {
  co_await MenuButtonFade(clickedButton, false, false);
  // The menu is not switched yet: this tests the menu being left.
  if (currentMenu == 0) EnableCanvas(menu4, false);
}

// Fading in goes from alpha 0 and scale 0.4 up to 1; fading out goes from 1 to alpha 0 and scale
// 0.8, at speed 10 instead of 4, so leaving a menu is quicker than arriving.
platform::Task GameController::MenuButtonFade(UiNode* buttonObj, bool isFadeIn, bool isInstant) {
  if (buttonObj == nullptr) co_return;
  const float fromAlpha = isFadeIn ? 0.0f : 1.0f;
  const float toAlpha = isFadeIn ? 1.0f : 0.0f;
  const float fromScale = isFadeIn ? 0.4f : 1.0f;
  const float toScale = isFadeIn ? 1.0f : 0.8f;
  const float speed = isFadeIn ? 4.0f : 10.0f;

  // The button and its active descendants; an inactive button has nothing to fade.
  std::vector<UiNode*> withImage, withLabel;
  if (buttonObj->ActiveInHierarchy()) {
    buttonObj->Visit(
        [&](UiNode& node) {
          if (node.image()) withImage.push_back(&node);
          if (node.richLabel()) withLabel.push_back(&node);
        },
        false);
  }

  // The end values are written directly, without fade tasks, and the task still takes one frame.
  if (isInstant) {
    for (UiNode* node : withImage) {
      if (platform::Image* image = node->image()) image->color.a = toAlpha;
    }
    for (UiNode* node : withLabel) {
      if (platform::TextLabel* label = node->richLabel()) label->color.a = toAlpha;
    }
    buttonObj->localScale = {toScale, toScale, 0};
    co_await platform::NextFrame{};
    co_return;
  }
  // The fades run side by side as tasks of their own, and only the scaling is awaited. They get
  // the same speed so that they keep pace with it.
  for (UiNode* node : withImage) services.tasks.Start(Transitions::FadeImageLerp(node, fromAlpha, toAlpha, speed));
  for (UiNode* node : withLabel) {
    services.tasks.Start(Transitions::FadeTextMeshLerp(node, fromAlpha, toAlpha, speed));
  }
  co_await Transitions::ScaleLerp(buttonObj, fromScale, toScale, speed);
  co_await platform::NextFrame{};
}

// Chooses by currentMenu, so it may run only after ShowMenu has set the new one. Menus without a
// case, such as 8 and 12, just take one frame.
platform::Task GameController::MenuButtonTransitionIn() {
  switch (currentMenu) {
    case 1:
      co_await MenuButtonFade(m1_Start_Button, true, false);
      break;
    case 2:
      co_await MenuButtonFade(m2_Select_Button, true, false);
      break;
    case 3:
      co_await MenuButtonFade(m3_Select_Button, true, false);
      break;
    case 4:
      co_await MenuButtonFade(m4_Start_Button, true, false);
      break;
    case 6:
      // Played on the first arrival only; later ones go straight to fading in the restart button.
      if (!hasShownEndScoreTransition) co_await EndScoreTransition();
      co_await MenuButtonFade(e_Restart, true, false);
      break;
    case 7:
      co_await MenuButtonFade(m7_Select_Button, true, false);
      break;
    case 10:
      co_await MenuButtonFade(m10_StartQuiz_Button, true, false);
      break;
    case 11:
      co_await PastResultsTransition();
      break;
    default:
      break;
  }
  co_await platform::NextFrame{};
}

// Both halves name their start scale, so the button begins at 1 and ends at 1 whatever its scale
// was before.
platform::Task GameController::ClickSmallButtonLerp(UiNode* obj, float pressScale, float speed) {
  co_await Transitions::ScaleLerp(obj, 1, pressScale, speed);
  co_await Transitions::ScaleLerp(obj, pressScale, 1, speed);
}

void GameController::BackButtonTransition(bool isBackButtonOn) {
  if (isAutoPlay) return;
  // At most one scale task on the back button: a new one takes over from where the last one left it.
  if (backButtonTransitionIE) services.tasks.Stop(backButtonTransitionIE);
  // Starting from the present scale avoids a jump: a button stopped at 0.6 while shrinking grows
  // again from 0.6, not from 0.
  const float from = backButton ? backButton->localScale.x : 1.0f;
  // The handle is kept so that the next call can stop this task before it starts its own.
  backButtonTransitionIE =
      services.tasks.Start(Transitions::ScaleLerp(backButton, from, isBackButtonOn ? 1.0f : 0.0f, 3.5f));
}

}  // namespace valence
