// Temporary stand-ins for members of other subsystems that the title screen calls, until they land.

#include "localization/game_translations.h"
#include "platform/preferences_store.h"
#include "quiz/game_controller.h"
#include "ui/transitions.h"

namespace valence {

using platform::NextFrame;
using platform::Task;
using platform::UiNode;

void GameController::InitializeScrollers() {}

Task GameController::ShowPreviousQuestionAnswerConfig_IE() { co_await NextFrame{}; }

void GameTranslations::ChangeGameLanguage(GameLanguage* lang) {
  GameController& g = gameController;
  if (!lang) return;
  g.services.prefs.SetString("currentLanguage", lang->name);
  for (GameLanguage* language : g.gameLanguages) {
    if (language && language->titleObject) language->titleObject->SetActive(false);
  }
  if (g.currentLanguage && g.currentLanguage->titleObject) g.currentLanguage->titleObject->SetActive(true);
  for (const GameController::BackgroundElement& square : g.backgroundElements) {
    if (!square.Element) continue;
    const int z = square.Element->AtomicNumber;
    if (platform::TextLabel* name = square.SecondaryText ? square.SecondaryText->richLabel() : nullptr) {
      name->text = g.GetLocalizedElementName(z, false);
    }
    if (platform::TextLabel* number = square.AtomicNumberText ? square.AtomicNumberText->richLabel() : nullptr) {
      number->text = g.ShapeForCurrentLanguage(std::to_string(z));
    }
  }
}

}  // namespace valence
