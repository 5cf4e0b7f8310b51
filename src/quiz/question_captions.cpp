// SPDX-License-Identifier: GPL-3.0-or-later
// The captions the quiz shows beside a question and in the empty answer field, in the current language.

#include "localization/game_translations.h"
#include "quiz/game_controller.h"

namespace valence {

std::string GameController::AtomicNumberCaption() const {
  return gameTranslations ? gameTranslations->atomicNumber : std::string();
}

std::string GameController::AtomicWeightCaption() const {
  return gameTranslations ? gameTranslations->atomicWeight : std::string();
}

std::string GameController::TextInputPlaceholderCaption() const {
  if (!gameTranslations) return {};
  const GameTranslations& t = *gameTranslations;
  switch (currentGameType ? currentGameType->page : 0) {
    case 1: return t.atomicNumber;
    case 2: return t.atomicSymbol;
    case 3: return t.atomicWeight;
    case 4:
    case 6: return t.nameOrSymbol;
    case 5: return t.elementName;
    default: return {};
  }
}

}  // namespace valence
