// SPDX-License-Identifier: GPL-3.0-or-later
// The settings screen's look switches, clearer text and colour-blind colours, and what they change.

#include <string>

#include "localization/look_settings_texts.h"
#include "platform/store/preferences_store.h"
#include "quiz/game_controller.h"
#include "results/result_colours.h"

namespace valence {

namespace {

// Both choices are stored under these names as 1 or 0; a renamed key would lose the player's saved
// choice.
constexpr const char* kClearerTextKey = "clearerText";
constexpr const char* kColourBlindKey = "colourBlindColours";
constexpr platform::Color kOffPlate{0.914f, 0.933f, 0.961f, 1};
constexpr platform::Color kOnPlate{0.165f, 0.435f, 0.800f, 1};
constexpr platform::Color kDarkText{0.169f, 0.204f, 0.251f, 1};

// A switch's plate, tick and caption show whether it is on.
void ShowSwitch(platform::UiNode* button, bool on) {
  if (button == nullptr) return;
  if (platform::Image* plate = button->image()) plate->color = on ? kOnPlate : kOffPlate;
  const std::vector<platform::Image*> images = button->ImagesInChildren(true);
  // The tick is the second image in the list; a button with fewer images has no tick to switch.
  if (images.size() >= 2) images[1]->enabled = on;
  if (platform::TextLabel* caption = button->RichLabelInChildren(true)) caption->color = on ? GameController::white : kDarkText;
}

}  // namespace

// The saved choices are read before ShowLookSettings runs, so the switches first appear in their
// stored state. The listeners capture this, so the controller has to outlive the buttons.
void GameController::InitializeLookSettings(UiNode& root) {
  m8_ClearerText = root.Find("m8_ClearerText");
  m8_ColourBlind = root.Find("m8_ColourBlind");
  if (m8_ClearerText && m8_ClearerText->button()) m8_ClearerText->button()->AddListener([this] { ClickClearerText(); });
  if (m8_ColourBlind && m8_ColourBlind->button()) m8_ColourBlind->button()->AddListener([this] { ClickColourBlindColours(); });
  // Only a stored 1 turns a switch on; with nothing stored the default of 0 leaves it off.
  clearerText = services.prefs.GetInt(kClearerTextKey, 0) == 1;
  colourBlindColours = services.prefs.GetInt(kColourBlindKey, 0) == 1;
  ShowLookSettings();
}

// Runs at start-up, after a press of either switch and on arrival at the settings menu. The last
// of these is what brings the captions into a language chosen in the meantime.
void GameController::ShowLookSettings() {
  ShowSwitch(m8_ClearerText, clearerText);
  ShowSwitch(m8_ColourBlind, colourBlindColours);
  const LookSettingsTexts& texts = LookSettingsTextsFor(currentLanguage ? currentLanguage->name : std::string());
  const auto caption = [this](UiNode* button, std::string_view text) {
    if (platform::TextLabel* label = button ? button->RichLabelInChildren(true) : nullptr) {
      label->text = ShapeForCurrentLanguage(std::string(text));
    }
  };
  caption(m8_ClearerText, texts.clearerText);
  caption(m8_ColourBlind, texts.colourBlindColours);
}

void GameController::ClickClearerText() {
  if (!canClickButtons) return;
  // The choice is flipped, stored and shown before the animation task starts, so nothing depends
  // on that task reaching its end.
  clearerText = !clearerText;
  services.prefs.SetInt(kClearerTextKey, clearerText ? 1 : 0);
  ShowLookSettings();
  services.tasks.Start(ClickLookSwitchIE(m8_ClearerText));
}

void GameController::ClickColourBlindColours() {
  if (!canClickButtons) return;
  colourBlindColours = !colourBlindColours;
  services.prefs.SetInt(kColourBlindKey, colourBlindColours ? 1 : 0);
  ShowLookSettings();
  services.tasks.Start(ClickLookSwitchIE(m8_ColourBlind));
}

// The sound comes before the first wait, so it is heard with the press. The button then shrinks to
// 0.9 of its size and grows back.
platform::Task GameController::ClickLookSwitchIE(UiNode* button) {
  PlayChangeButtonActivityAudio();
  co_await ClickSmallButtonLerp(button, 0.9f, 8);
}

// The flag is read at the time of the call, so a changed choice shows the next time a caller asks
// for the colour.
GameController::Color GameController::RightColor() const { return RightColour(colourBlindColours); }

GameController::Color GameController::WrongColor() const { return WrongColour(colourBlindColours); }

GameController::Color GameController::PercentColor(float deci) const {
  return colourBlindColours ? ColourBlindPercentColour(deci) : ColorDependingOnPercent(deci);
}

// Builds a rich-text opacity tag from two hex digits: "80" gives <alpha=#80>, or <alpha=#FF> with
// clearer text on, where faded passages are drawn at full strength.
std::string GameController::FadeTag(const char* alpha) const {
  return std::string("<alpha=#") + (clearerText ? "FF" : alpha) + ">";
}

}  // namespace valence
