#include "localization/game_translations.h"

#include "quiz/game_controller.h"

namespace valence {

std::string GameTranslations::GetLocalizedAtomicNumberForGraphic(const Element& thisElement) const {
  return gameController.ShapeForCurrentLanguage(std::to_string(thisElement.AtomicNumber));
}

}  // namespace valence
