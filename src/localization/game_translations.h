#pragma once

#include <string>

namespace valence {

class GameController;
struct Element;
struct GameFormat;
struct GameLanguage;

// Holds the texts of the current language beside the controller.
class GameTranslations {
 public:
  explicit GameTranslations(GameController& controller) : gameController(controller) {}

  // The atomic number as the question-type picture shows it in the current language.
  std::string GetLocalizedAtomicNumberForGraphic(const Element& thisElement) const;
  // Applies a language to every text of the screen.
  void ChangeGameLanguage(GameLanguage* lang);
  // Relabels the question-type pages for the chosen answer format.
  void ChangeQuestionTypeOptions(GameFormat* gameFormat);

  GameController& gameController;
};

}  // namespace valence
