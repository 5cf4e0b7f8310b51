// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/driver_state.h"

#include <utility>
#include <vector>

namespace valence::app {

namespace {
// Turns live game objects into JSON snapshots, one for the controller and one for a single
// element. Both functions only read their argument and build a fresh value, so a reply doesn't
// change when the game moves on. Plain fields are copied under their own names, while pointers are
// reduced to something short that identifies the target, such as a name, an abbreviation or an
// atomic number. A null pointer becomes JSON null, so its key is still present in the reply.
nlohmann::json LanguageName(const GameLanguage* language) {
  // Both branches are built as json so that the conditional has a single type and a null pointer
  // ends up as JSON null, not as text.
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
  s["currentSelectedLanguageSquare"] = g.currentSelectedLanguageSquare
                                           ? nlohmann::json(g.currentSelectedLanguageSquare->Name())
                                           : nlohmann::json(nullptr);
  // Two pointers can be null here: without gameTranslations, or with it but no newGameLanguage,
  // the result is null either way.
  s["newGameLanguage"] = LanguageName(g.gameTranslations ? g.gameTranslations->newGameLanguage : nullptr);
  s["autoPlayGameNum"] = g.autoPlayGameNum;
  s["autoPlayQuestionNumMax"] = g.autoPlayQuestionNumMax;
  s["currentGameMode"] = g.currentGameMode;
  s["currentGameFormat"] = g.currentGameFormat ? nlohmann::json(g.currentGameFormat->abbreviation) : nlohmann::json(nullptr);
  s["currentGameType"] = g.currentGameType ? nlohmann::json(g.currentGameType->abbreviation) : nlohmann::json(nullptr);
  if (g.currentLevel) {
    // The questions are copied through a vector<int>, which the JSON library writes as an array of
    // numbers. A level 3 with questions 1 and 8 gives {"levelNum": 3, "questions": [1, 8]}.
    s["currentLevel"] = {{"levelNum", g.currentLevel->levelNum},
                         {"questions", std::vector<int>(g.currentLevel->questions.begin(), g.currentLevel->questions.end())}};
  } else {
    s["currentLevel"] = nullptr;
  }
  s["currentElement"] = g.currentElement ? nlohmann::json(g.currentElement->AtomicNumber) : nlohmann::json(nullptr);
  s["questionListShuffled"] = g.questionListShuffled;
  s["numOfQuestions"] = g.numOfQuestions;
  s["currentQuestionNum"] = g.currentQuestionNum;
  s["correctVal"] = g.correctVal;
  s["incorrectVal"] = g.incorrectVal;
  s["timerVal"] = g.timerVal;
  s["timerOn"] = g.timerOn;
  s["endTimerVal"] = g.endTimerVal;
  s["isNewHighScore"] = g.isNewHighScore;
  s["showRateAppButton"] = g.showRateAppButton;
  s["isAutoPlay"] = g.isAutoPlay;
  s["allowScreeshots"] = g.allowScreeshots;
  s["allowRecordings"] = g.allowRecordings;
  s["autoPlayQuestionNum"] = g.autoPlayQuestionNum;
  s["autoPlayLanguageNum"] = g.autoPlayLanguageNum;
  s["autoPlayScreenshotSuffix"] = g.autoPlayScreenshotSuffix;
  s["screenshotCount"] = g.screenshotCount;
  // Started as an explicit array, since a default json is null: with no options the reply then
  // holds [] and not null.
  nlohmann::json options = nlohmann::json::array();
  for (const MultipleChoiceOption& o : g.multipleChoiceOptions) {
    // An option without an element still adds a null, so positions in the array match those in
    // multipleChoiceOptions: elements 1, none and 8 give [1, null, 8].
    options.push_back(o.Element ? nlohmann::json(o.Element->AtomicNumber) : nlohmann::json(nullptr));
  }
  s["multipleChoiceOptions"] = options;
  s["previousMenuBeforeSettingsMenu"] = g.previousMenuBeforeSettingsMenu;
  s["previousMenuBeforePastResultsMenu"] = g.previousMenuBeforePastResultsMenu;
  s["currentGameMode"] = g.currentGameMode;
  s["currentGameFormat"] = g.currentGameFormat ? nlohmann::json(g.currentGameFormat->abbreviation) : nlohmann::json(nullptr);
  s["currentGameType"] = g.currentGameType ? nlohmann::json(g.currentGameType->abbreviation) : nlohmann::json(nullptr);
  s["currentLevel"] = g.currentLevel ? nlohmann::json{{"levelNum", g.currentLevel->levelNum},
                                                      {"questions", std::vector<int>(g.currentLevel->questions.begin(), g.currentLevel->questions.end())}}
                                     : nlohmann::json(nullptr);
  s["moveBackgroundElementsDown"] = g.moveBackgroundElementsDown;
  s["hasShownEndScoreTransition"] = g.hasShownEndScoreTransition;
  s["currentlyShowingFullPT"] = g.currentlyShowingFullPT;
  // The paged menus: the page each scroller shows or glides to.
  const std::pair<const char*, const ScrollSnapRect*> scrollers[] = {
      {"m2_Scroller", &g.m2_ScrollSnapRect}, {"m3_Scroller", &g.m3_ScrollSnapRect}, {"m4_Scroller", &g.m4_ScrollSnapRect}};
  // Each scroller becomes a small object under its own key, such as "m2_Scroller":
  // {"_currentPage": 2}. The scrollers are members of g, so their addresses are never null.
  for (const auto& [name, scroller] : scrollers) s[name] = {{"_currentPage", scroller->_currentPage}};
  return s;
}

nlohmann::json ElementState(const Element& e) {
  // The list becomes a JSON object because every entry is a pair starting with a string; one entry
  // of another shape would turn the whole reply into an array.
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
