// SPDX-License-Identifier: GPL-3.0-or-later
// The sound buttons and the privacy button of the settings menu.

#include "quiz/game_controller.h"

namespace valence {

namespace {
// Runs each button press as a task: the button is made non-interactable, its press animation is
// awaited, and the final state is set afterwards. The sound pair ends in
// ChangeSoundSwitchButtonColor, which leaves the chosen button non-interactable and the other one
// interactable.
void SetClickable(platform::UiNode* node, bool clickable) {
  if (node && node->button()) node->button()->interactable = clickable;
}
}  // namespace

void GameController::ClickSoundOnButton() { services.tasks.Start(ClickSoundOnButtonIE()); }

void GameController::ClickSoundOffButton() { services.tasks.Start(ClickSoundOffButtonIE()); }

platform::Task GameController::ClickSoundOnButtonIE() {
  SoundOnOffSwitch(true);
  // Sound is on already, so this press is heard.
  PlayChangeMenuAudio();
  SetClickable(m8_Sound_On, false);
  co_await ClickSmallButtonLerp(m8_Sound_On, 0.9f, 8);
  ChangeSoundSwitchButtonColor(m8_Sound_Off, m8_Sound_On);
}

platform::Task GameController::ClickSoundOffButtonIE() {
  SetClickable(m8_Sound_Off, false);
  co_await ClickSmallButtonLerp(m8_Sound_Off, 0.9f, 8);
  // Flipped and stored only after the wait, so interface sounds started during the animation still
  // play; turning sound on does this before its wait.
  SoundOnOffSwitch(false);
  SetClickable(m8_Sound_On, true);
  ChangeSoundSwitchButtonColor(m8_Sound_On, m8_Sound_Off);
}

void GameController::ClickAnalyticsButton() {
  if (!InputLocked()) services.tasks.Start(ClickAnalyticsButtonIE());
}

platform::Task GameController::ClickAnalyticsButtonIE() {
  PlayChangeMenuAudio();
  SetClickable(m8_Analytics, false);
  co_await ClickSmallButtonLerp(m8_Analytics, 0.9f, 8);
  SetClickable(m8_Analytics, true);
}

}  // namespace valence
