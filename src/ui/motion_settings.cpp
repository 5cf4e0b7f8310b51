// SPDX-License-Identifier: GPL-3.0-or-later
// Less motion: the settings screen's switch, kept in the store, or the system's wish (the browser's
// prefers-reduced-motion). With either, the background squares do not fall, and the answer boxes
// neither tilt, grow nor shake: they fade in and out where they stand.

#include <string>

#include "localization/accessible_names.h"
#include "platform/store/preferences_store.h"
#include "quiz/game_controller.h"

namespace valence {

namespace {

constexpr const char* kReduceMotionKey = "reduceMotion";
constexpr platform::Color kOffPlate{0.914f, 0.933f, 0.961f, 1};
constexpr platform::Color kOnPlate{0.165f, 0.435f, 0.800f, 1};
constexpr platform::Color kDarkText{0.169f, 0.204f, 0.251f, 1};
constexpr platform::Color kWhite{1, 1, 1, 1};

}  // namespace

void GameController::InitializeMotionSettings(UiNode& root) {
  m8_ReduceMotion = root.Find("m8_ReduceMotion");
  if (m8_ReduceMotion && m8_ReduceMotion->button()) {
    m8_ReduceMotion->button()->AddListener([this] { ClickReduceMotion(); });
  }
  reduceMotion = services.prefs.GetInt(kReduceMotionKey, 0) == 1;
  // The caption follows the game's language, whichever way it changes.
  services.tasks.AddFrameStep([this, shownIn = std::string("\n")]() mutable {
    const std::string language = currentLanguage ? currentLanguage->name : std::string();
    if (language == shownIn) return;
    shownIn = language;
    ShowMotionSetting();
  });
  ShowMotionSetting();
}

void GameController::ShowMotionSetting() {
  if (m8_ReduceMotion == nullptr) return;
  if (platform::Image* plate = m8_ReduceMotion->image()) plate->color = reduceMotion ? kOnPlate : kOffPlate;
  const std::vector<platform::Image*> images = m8_ReduceMotion->ImagesInChildren(true);
  if (images.size() >= 2) images[1]->enabled = reduceMotion;
  if (platform::TextLabel* caption = m8_ReduceMotion->RichLabelInChildren(true)) {
    caption->color = reduceMotion ? kWhite : kDarkText;
    const AccessibleNames& names = AccessibleNamesFor(currentLanguage ? currentLanguage->name : std::string());
    caption->text = ShapeForCurrentLanguage(std::string(names.reduceMotion));
  }
}

void GameController::ClickReduceMotion() {
  if (!canClickButtons) return;
  reduceMotion = !reduceMotion;
  services.prefs.SetInt(kReduceMotionKey, reduceMotion ? 1 : 0);
  ShowMotionSetting();
  if (reduceMotion) StopMovingElementsDown();
  services.tasks.Start(ClickMotionSwitchIE());
}

platform::Task GameController::ClickMotionSwitchIE() {
  PlayChangeButtonActivityAudio();
  if (!MotionReduced()) co_await ClickSmallButtonLerp(m8_ReduceMotion, 0.9f, 8);
}

}  // namespace valence
