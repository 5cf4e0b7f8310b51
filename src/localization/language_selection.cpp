// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/device_info.h"
#include "platform/store/preferences_store.h"
#include "platform/text/text_services.h"
#include "quiz/game_controller.h"

namespace valence {

// Keeps the list of languages, finds the current one in it, and runs the menu where the player
// picks another. The list holds plain pointers into records the controller owns, and it must be
// filled before SetSavedGameLanguage, because StringToGameLanguage searches it. A click on a tile
// moves currentLanguage and the shade; ChangeLanguageAndInitializeScrollers is what hands the
// choice to the texts. The same language names link the saved preference, the records, the tiles
// and the labels.
void GameController::InitializeGameLanguagesArray() {
  gameLanguages = {english.get(), french.get(),  spanish.get(),    portuguese.get(), german.get(),
                   chineseSimplified.get(),      chineseTraditional.get(),          japanese.get(),
                   russian.get(), korean.get(),  italian.get(),    indonesian.get(), arabic.get(),
                   englishAmerican.get()};
}

void GameController::SetSavedGameLanguage() {
  std::string language;
  if (services.prefs.HasKey("currentLanguage")) {
    // A saved name is taken as it stands, so a stored "English" stays "English"; only the device's
    // "English" is turned into "EnglishAmerican".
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
  // An unknown name, or a search before the list is filled, ends at American English, so callers
  // need no error path for a device language the game lacks.
  return englishAmerican.get();
}

namespace {

// The tile's third image is the shade over every tile but the selected one.
void SetShadeShown(platform::UiNode* tile, bool shown) {
  // A language without a tile passes null here, and a tile with fewer than three images is left as
  // it is.
  if (tile == nullptr) return;
  const std::vector<platform::Image*> images = tile->ImagesInChildren(true);
  if (images.size() >= 3) images[2]->enabled = shown;
}

}  // namespace

// Needs currentLanguage to be set already. It remembers the tile as well as clearing its shade, so
// that the first click knows which tile to shade again.
void GameController::InitializeCurrentSelectedLanguageSquare() {
  currentSelectedLanguageSquare = currentLanguage ? currentLanguage->languageSquare : nullptr;
  SetShadeShown(currentSelectedLanguageSquare, false);
}

void GameController::ClickLanguageOption(const std::string& languageName) {
  currentLanguage = StringToGameLanguage(languageName);
  PlayChangeButtonActivityAudio();
  if (currentLanguage == nullptr) return;
  services.tasks.Start(ClickSmallButtonLerp(currentLanguage->languageSquare, 0.9f, 8));
  // Shade the old tile before clearing the new one. If the player clicks the tile already
  // selected, both are the same, and the reverse order would leave the selected tile shaded.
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
  // Menus 7 and 8 are the language menu and settings. Storing either would overwrite the place to
  // return to: coming from menu 1 stores 1, and a later call from 7 keeps it.
  if (InputLocked()) return;
  // Back from the language menu passes through settings, which then leads to where the player was.
  if (currentMenu != 7 && currentMenu != 8) previousMenuBeforeSettingsMenu = currentMenu;
  services.tasks.Start(ShowMenu(7, ButtonTransition::Large, m7_Select_Button, false));
}

namespace {

// The tiles of the language menu with the language each one names.
std::array<std::pair<platform::UiNode*, const char*>, 14> LanguageTiles(const GameController& g) {
  return {{
      {g.m7_english, "English"},
      {g.m7_french, "French"},
      {g.m7_spanish, "Spanish"},
      {g.m7_portuguese, "Portuguese"},
      {g.m7_german, "German"},
      {g.m7_chineseSimplified, "ChineseSimplified"},
      {g.m7_chineseTraditional, "ChineseTraditional"},
      {g.m7_japanese, "Japanese"},
      {g.m7_russian, "Russian"},
      {g.m7_korean, "Korean"},
      {g.m7_italian, "Italian"},
      {g.m7_indonesian, "Indonesian"},
      {g.m7_arabic, "Arabic"},
      {g.m7_englishAmerican, "EnglishAmerican"},
  }};
}

void MarkLabels(platform::UiNode& node, const std::string& languageName) {
  node.Visit([&](platform::UiNode& n) {
    if (platform::TextLabel* label = n.label()) label->language = languageName;
  });
}

}  // namespace

// Marks the whole scene first and the tiles second. Each tile shows its own language's name, so
// the second pass must overwrite what the first wrote on labels under the tiles.
void GameController::MarkTextLanguages(const std::string& languageName) {
  if (sceneRoot) MarkLabels(*sceneRoot, languageName);
  for (const auto& [tile, name] : LanguageTiles(*this)) {
    if (tile) MarkLabels(*tile, name);
  }
}

void GameController::WireLanguageMenu() {
  for (const auto& [tile, name] : LanguageTiles(*this)) {
    if (tile == nullptr || tile->button() == nullptr) continue;
    // The listener owns a copy of the name as a string. That name must equal a record's name
    // exactly, or the click selects American English.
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
  // The language is read after this wait, so a choice made during the frame is the one applied.
  co_await platform::NextFrame{};
  InitializeScrollers();
  if (gameTranslations) gameTranslations->ChangeGameLanguage(currentLanguage);
  co_await ShowPreviousQuestionAnswerConfig_IE();
}

}  // namespace valence
