// SPDX-License-Identifier: GPL-3.0-or-later
// The interface sounds and the stored switch that turns them all on or off.

#include <vector>

#include "platform/store/preferences_store.h"
#include "quiz/game_controller.h"

namespace valence {

namespace {
constexpr const char* kSoundEnabledKey = "isSoundEnabled";
}  // namespace

void GameController::AddSoundsToButtons() {
  const auto make = [this](const std::string& clip) {
    AudioSource source;
    source.audio = services.audio;
    source.clip = clip;
    source.playOnAwake = false;
    return source;
  };
  changeMenuAudioSource = make(changeMenuPageButtonSound);
  changeButtonActivityAudioSource = make(changeSmallButtonActivitySound);
  backButtonAudioSource = make(clickBackButtonSound);
  correctAudioSource = make(correctAnswerSound);
  incorrectAudioSource = make(incorrectAnswerSound);
}

void GameController::InitializeIsSoundOn() {
  if (services.prefs.GetInt(kSoundEnabledKey, 1) == 1) {
    isSoundOn = true;
    ChangeSoundSwitchButtonColor(m8_Sound_Off, m8_Sound_On);
  } else {
    isSoundOn = false;
    ChangeSoundSwitchButtonColor(m8_Sound_On, m8_Sound_Off);
  }
}

void GameController::PlayChangeMenuAudio() {
  if (isSoundOn) changeMenuAudioSource.Play();
}

void GameController::PlayChangeButtonActivityAudio() {
  if (isSoundOn) changeButtonActivityAudioSource.Play();
}

void GameController::PlayBackButtonAudio() {
  if (isSoundOn) backButtonAudioSource.Play();
}

void GameController::PlayAnswerFeedbackAudio(bool isCorrect) {
  if (isSoundOn) (isCorrect ? correctAudioSource : incorrectAudioSource).Play();
}

void GameController::SoundOnOffSwitch(bool isSwitchOn) {
  isSoundOn = isSwitchOn;
  services.prefs.SetInt(kSoundEnabledKey, isSwitchOn ? 1 : 0);
}

void GameController::ChangeSoundSwitchButtonColor(UiNode* objToInactivate, UiNode* objToActivate) {
  constexpr Color faded{1, 1, 1, 0.35f};
  // Each button's images in tree order: its plate, then its icon.
  const auto images = [](UiNode* obj) { return obj ? obj->ImagesInChildren(true) : std::vector<platform::Image*>{}; };
  const std::vector<platform::Image*> off = images(objToInactivate);
  const std::vector<platform::Image*> on = images(objToActivate);
  if (!off.empty()) off[0]->color = faded;
  if (!on.empty()) on[0]->color = white;
  if (objToInactivate && objToInactivate->button()) objToInactivate->button()->interactable = true;
  if (objToActivate && objToActivate->button()) objToActivate->button()->interactable = false;
  // Both icons at full strength: the faded plate tells which is chosen, and a faded icon would read as
  // a choice that cannot be made.
  if (on.size() > 1) on[1]->color = white;
  if (off.size() > 1) off[1]->color = white;
}

}  // namespace valence
