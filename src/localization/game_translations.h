#pragma once

#include <string>

namespace valence {

class GameController;
struct Element;
struct GameLanguage;

// Holds the texts of the current language beside the controller.
class GameTranslations {
 public:
  explicit GameTranslations(GameController& controller) : gameController(controller) {}

  // The atomic number as the question-type picture shows it in the current language.
  std::string GetLocalizedAtomicNumberForGraphic(const Element& thisElement) const;
  // Applies a language to the whole screen and stores the choice.
  void ChangeGameLanguage(GameLanguage* lang);

  GameController& gameController;
};

}  // namespace valence
