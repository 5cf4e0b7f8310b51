#include "app/driver_state.h"

namespace valence::app {

namespace {
nlohmann::json LanguageName(const GameLanguage* language) {
  return language ? nlohmann::json(language->name) : nlohmann::json(nullptr);
}
}  // namespace

nlohmann::json ControllerState(const GameController& g) {
  nlohmann::json s;
  s["currentMenu"] = g.currentMenu;
  s["previousMenu"] = g.previousMenu;
  s["canClickButtons"] = g.canClickButtons;
  s["canStartQuiz"] = g.canStartQuiz;
  s["isSoundOn"] = g.isSoundOn;
  s["isLowQualityDevice"] = g.isLowQualityDevice;
  s["currentPastResultsElementNumber"] = g.currentPastResultsElementNumber;
  s["currentLanguage"] = LanguageName(g.currentLanguage);
  s["autoPlayGameNum"] = g.autoPlayGameNum;
  s["autoPlayQuestionNumMax"] = g.autoPlayQuestionNumMax;
  nlohmann::json options = nlohmann::json::array();
  for (const MultipleChoiceOption& o : g.multipleChoiceOptions) {
    options.push_back(o.Element ? nlohmann::json(o.Element->AtomicNumber) : nlohmann::json(nullptr));
  }
  s["multipleChoiceOptions"] = options;
  return s;
}

nlohmann::json ElementState(const Element& e) {
  return {
      {"AtomicNumber", e.AtomicNumber},
      {"IsMostRecentlyCorrect", e.IsMostRecentlyCorrect},
      {"MostRecentIncorrectAnswer",
       e.MostRecentIncorrectAnswer ? nlohmann::json(e.MostRecentIncorrectAnswer->AtomicNumber) : nlohmann::json(nullptr)},
      {"MostRecentTextInput", e.MostRecentTextInput},
      {"IsToBeTested", e.IsToBeTested},
      {"FractionCorrect", e.FractionCorrect},
  };
}

}  // namespace valence::app
