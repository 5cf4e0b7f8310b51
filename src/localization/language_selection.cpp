#include "platform/device_info.h"
#include "platform/preferences_store.h"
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

}  // namespace valence

namespace valence {

platform::Task GameController::ChangeLanguageAndInitializeScrollers() {
  co_await platform::NextFrame{};
  InitializeScrollers();
  if (gameTranslations) gameTranslations->ChangeGameLanguage(currentLanguage);
  co_await ShowPreviousQuestionAnswerConfig_IE();
}

}  // namespace valence
