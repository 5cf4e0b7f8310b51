// SPDX-License-Identifier: GPL-3.0-or-later
// The staged entrance of the title menu at start-up: title picture, start button, then the small buttons.

#include "quiz/game_controller.h"
#include "ui/scene_edits.h"
#include "ui/transitions.h"

namespace valence {

using platform::Task;
using platform::UiNode;
using platform::WaitForSeconds;

namespace {
void SetScale(UiNode* node, float scale) {
  if (node) node->localScale = {scale, scale, 0};
}
}  // namespace

// Passing true clears the stage for the entrance, which later switches the nodes on again one by
// one; passing false shows all five at once.
void GameController::HideObjectsForDelayedStart(bool isHide) {
  for (UiNode* node : {m1_Start_Button, m1_Title_Image, m1_RateApp, m1_BackgroundFade_1, settingsButton}) {
    SetActive(node, !isHide);
  }
}

Task GameController::DelayedStartLerps() {
  // Runs before the first co_await, so the menu stays hidden while the language step is awaited.
  HideObjectsForDelayedStart(true);
  co_await ChangeLanguageAndInitializeScrollers();
  AdjustMenuLayout();
  co_await WaitForSeconds{1.5};

  SetActive(m1_Title_Image, true);
  SetActive(m1_BackgroundFade_1, true);
  // These three are started, not awaited, so they run side by side. At speed 4 each takes about
  // 0.25 seconds, so the start button appears while they are finishing.
  services.tasks.Start(Transitions::FadeImageLerp(m1_BackgroundFade_1, 0, 1, 4));
  services.tasks.Start(Transitions::FadeImageLerp(m1_BackgroundFade_2, 0, 1, 4));
  services.tasks.Start(Transitions::ScaleLerp(m1_Title_Image, 0.4f, 1, 4));
  co_await WaitForSeconds{0.2};

  SetActive(m1_Start_Button, true);
  co_await MenuButtonFade(m1_Start_Button, true, false);
  services.tasks.Start(DelayedShowOtherButtons());
}

Task GameController::DelayedShowOtherButtons() {
  SetActive(settingsButton, true);
  SetActive(m1_RateApp, true);
  // Zeroed before the wait, so neither button flashes at full size during the 0.1 seconds.
  SetScale(settingsButton, 0);
  SetScale(m1_RateApp, 0);
  co_await WaitForSeconds{0.1};

  services.tasks.Start(Transitions::ScaleLerp(settingsButton, 0, 1, 3.5f));
  SetScale(m1_RateApp, 1);
  ShowRateApp();
  if (showRateAppButton) {
    services.tasks.Start(MenuButtonFade(m1_RateApp, true, false));
  } else {
    SetActive(m1_RateApp, false);
  }
}

}  // namespace valence
