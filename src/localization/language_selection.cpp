// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <utility>
#include <vector>

#include "platform/device_info.h"
#include "platform/preferences_store.h"
#include "platform/text_services.h"
#include "quiz/game_controller.h"

namespace valence {

void GameController::InitializeGameLanguagesArray() {
  gameLanguages = {english.get(), french.get(),  spanish.get(),    portuguese.get(), german.get(),
                   chineseSimplified.get(),      chineseTraditional.get(),          japanese.get(),
                   russian.get(), korean.get(),  italian.get(),    indonesian.get(), arabic.get(),
                   englishAmerican.get()};
}

void GameController::SetSavedGameLanguage() {
  std::string language;
  if (services.prefs.HasKey("currentLanguage")) {
    language = services.prefs.GetString("currentLanguage", "");
  } else {
    language = services.device.systemLanguage;
    // A device in English gets the American forms.
    if (language == "English") language = "EnglishAmerican";
  }
  currentLanguage = StringToGameLanguage(language);
}

GameLanguage* GameController::StringToGameLanguage(const std::string& languageString) {
  for (GameLanguage* language : gameLanguages) {
    if (language && language->name == languageString) return language;
  }
  return englishAmerican.get();
}

namespace {

// The tile's third image is the shade over every tile but the selected one.
void SetShadeShown(platform::UiNode* tile, bool shown) {
  if (tile == nullptr) return;
  const std::vector<platform::Image*> images = tile->ImagesInChildren(true);
  if (images.size() >= 3) images[2]->enabled = shown;
}

}  // namespace

void GameController::InitializeCurrentSelectedLanguageSquare() {
  currentSelectedLanguageSquare = currentLanguage ? currentLanguage->languageSquare : nullptr;
  SetShadeShown(currentSelectedLanguageSquare, false);
}

void GameController::ClickLanguageOption(const std::string& languageName) {
  currentLanguage = StringToGameLanguage(languageName);
  PlayChangeButtonActivityAudio();
  if (currentLanguage == nullptr) return;
  services.tasks.Start(ClickSmallButtonLerp(currentLanguage->languageSquare, 0.9f, 8));
  SetShadeShown(currentSelectedLanguageSquare, true);
  currentSelectedLanguageSquare = currentLanguage->languageSquare;
  SetShadeShown(currentSelectedLanguageSquare, false);
}

void GameController::ClickSelectLanguageMenu7() {
  if (InputLocked()) return;
  services.tasks.Start(ShowMenu(1, ButtonTransition::Large, m7_Select_Button, false));
}

void GameController::ClickChangeLanguageButton() {
  if (InputLocked()) return;
  services.tasks.Start(ShowMenu(7, ButtonTransition::Small, m8_ChangeLanguage, false));
}

void GameController::ButtonLanguageSettings() {
  if (InputLocked()) return;
  // Back from the language menu passes through settings, which then leads to where the player was.
  if (currentMenu != 7 && currentMenu != 8) previousMenuBeforeSettingsMenu = currentMenu;
  services.tasks.Start(ShowMenu(7, ButtonTransition::Large, m7_Select_Button, false));
}

void GameController::WireLanguageMenu() {
  const std::pair<UiNode*, const char*> tiles[] = {
      {m7_english, "English"},
      {m7_french, "French"},
      {m7_spanish, "Spanish"},
      {m7_portuguese, "Portuguese"},
      {m7_german, "German"},
      {m7_chineseSimplified, "ChineseSimplified"},
      {m7_chineseTraditional, "ChineseTraditional"},
      {m7_japanese, "Japanese"},
      {m7_russian, "Russian"},
      {m7_korean, "Korean"},
      {m7_italian, "Italian"},
      {m7_indonesian, "Indonesian"},
      {m7_arabic, "Arabic"},
      {m7_englishAmerican, "EnglishAmerican"},
  };
  for (const auto& [tile, name] : tiles) {
    if (tile == nullptr || tile->button() == nullptr) continue;
    tile->button()->AddListener([this, languageName = std::string(name)] { ClickLanguageOption(languageName); });
  }
  // The renderer draws text in the order given, so the Arabic name is shaped once here.
  if (m7_arabic) {
    if (platform::TextLabel* label = m7_arabic->RichLabelInChildren(true)) {
      label->text = platform::ShapeArabic("العربية", false, true);
    }
  }
  if (m7_Select_Button && m7_Select_Button->button()) {
    m7_Select_Button->button()->AddListener([this] { ClickSelectLanguageMenu7(); });
  }
  if (m8_ChangeLanguage && m8_ChangeLanguage->button()) {
    m8_ChangeLanguage->button()->AddListener([this] { ClickChangeLanguageButton(); });
  }
  UiNode* languageButton = sceneRoot ? sceneRoot->Find("m1_Language_Button") : nullptr;
  if (languageButton && languageButton->button()) {
    languageButton->button()->AddListener([this] { ButtonLanguageSettings(); });
  }
}

}  // namespace valence

namespace valence {

platform::Task GameController::ChangeLanguageAndInitializeScrollers() {
  co_await platform::NextFrame{};
  InitializeScrollers();
  if (gameTranslations) gameTranslations->ChangeGameLanguage(currentLanguage);
  co_await ShowPreviousQuestionAnswerConfig_IE();
}

}  // namespace valence
