// SPDX-License-Identifier: GPL-3.0-or-later
// The whole path a player takes, by taps only: title, format, question type, level, a quiz to its end
// screen, restart, and back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::AnswerMultipleChoice;
using testing::DriverHarness;
using testing::SettleInput;


void Tap(DriverHarness& h, const std::string& name) {
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", name}})["hit"], name);
  SettleInput(h);
}

// Title to the first question: `formatPage`, `typePage` and `levelPage` by the next buttons.
void ChooseAndStart(DriverHarness& h, int formatPage, int typePage, int levelPage) {
  Tap(h, "m1_Start_Button");
  for (int i = 0; i < formatPage; ++i) Tap(h, "m2_Next_Button");
  Tap(h, "m2_Select_Button");
  for (int i = 0; i < typePage; ++i) Tap(h, "m3_Next_Button");
  Tap(h, "m3_Select_Button");
  for (int i = 0; i < levelPage; ++i) Tap(h, "m4_Next_Button");
  Tap(h, "m4_Start_Button");
}

std::vector<int> RowsShown(DriverHarness& h) {
  std::vector<int> asked;
  for (const auto& row : h.Game().e_Scroll_Content->Children()) {
    if (!row->ActiveSelf()) continue;
    const std::string& name = row->Name();  // endResult_<Z>_<Symbol>
    asked.push_back(std::stoi(name.substr(10, name.find('_', 10) - 10)));
  }
  return asked;
}

TEST(MenuPathScenario, MultipleChoiceFromTitleToEndScreenRestartAndBack) {
  DriverHarness h({"--dt", "0.05", "--seed", "21", "--lang", "English", "--platform", "android"});
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  ChooseAndStart(h, 1, 0, 1);  // multiple choice, name to atomic number, the first ten elements
  json s = State(h);
  ASSERT_EQ(s["currentMenu"], 0);
  EXPECT_EQ(s["currentGameFormat"], "MC");
  EXPECT_EQ(s["currentGameType"], "NZ");
  EXPECT_EQ(s["currentLevel"]["levelNum"], 1);
  EXPECT_EQ(s["currentGameMode"], "Standard Mode");
  EXPECT_FALSE(s["moveBackgroundElementsDown"]) << "the squares come to rest in a quiz";

  std::vector<int> asked;
  for (int q = 0; q < 10; ++q) {
    asked.push_back(State(h)["currentElement"]);
    AnswerMultipleChoice(h, q != 4);
  }
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  s = State(h);
  EXPECT_EQ(s["currentMenu"], 6);
  EXPECT_EQ(RowsShown(h), asked) << "the end list shows every question in asking order";
  const json prefs = h.Ok({{"cmd", "prefs"}})["prefs"];
  const std::string best = "Standard Mode:Multiple Choice:Name to AtomicNumber:1";
  ASSERT_TRUE(prefs.contains(best));
  EXPECT_EQ(prefs[best]["value"], "9:1:" + std::to_string(s["endTimerVal"].get<int>()));
  EXPECT_EQ(prefs["NumOfGamesPlayed"]["value"], 1);
  EXPECT_TRUE(s["isNewHighScore"]);
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "e_newHighScore"}})["activeInHierarchy"], true);

  // Restart keeps format, type and level and draws a new order.
  Tap(h, "e_Restart");
  s = State(h);
  EXPECT_EQ(s["currentMenu"], 0);
  EXPECT_EQ(s["currentGameFormat"], "MC");
  EXPECT_EQ(s["currentGameType"], "NZ");
  EXPECT_EQ(s["currentLevel"]["levelNum"], 1);
  EXPECT_EQ(s["currentQuestionNum"], 1);
  EXPECT_EQ(s["correctVal"], 0);

  // Back from the quiz, then from an end screen, both lead to the level menu.
  h.Ok({{"cmd", "key"}, {"key", "Escape"}});
  SettleInput(h);
  EXPECT_EQ(State(h)["currentMenu"], 4);
  Tap(h, "m4_Start_Button");
  for (int q = 0; q < 10; ++q) AnswerMultipleChoice(h, false);
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  ASSERT_EQ(State(h)["currentMenu"], 6);
  EXPECT_FALSE(State(h)["isNewHighScore"]) << "no right answer is never a best score";
  h.Ok({{"cmd", "key"}, {"key", "Escape"}});
  SettleInput(h);
  EXPECT_EQ(State(h)["currentMenu"], 4);
  EXPECT_EQ(h.Ok({{"cmd", "prefs"}})["prefs"]["NumOfGamesPlayed"]["value"], 2);
}

TEST(MenuPathScenario, TextInputOnANumberedLevelAnsweredRightAndWrong) {
  DriverHarness h({"--dt", "0.05", "--seed", "4", "--lang", "German"});
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  ChooseAndStart(h, 2, 3, 10);  // text input, atomic number to name, period 3
  GameController& g = h.Game();
  ASSERT_EQ(g.currentMenu, 0);
  ASSERT_EQ(g.currentLevel, &GameController::level9);
  std::vector<int> asked;
  for (int q = 0; q < g.numOfQuestions; ++q) {
    const int z = g.currentElement->AtomicNumber;
    asked.push_back(z);
    h.Ok({{"cmd", "type"}, {"text", q % 2 ? g.GetLocalizedElementName(z, false) : std::string("Quatsch")}});
    h.Ok({{"cmd", "key"}, {"key", "Return"}});
    // The feedback holds the submit lock; the next question takes answers once it has ended.
    for (int frames = 0; frames < 400 && !(g.canStartQuiz && g.correctVal + g.incorrectVal == q + 1); ++frames) {
      h.Ok({{"cmd", "frames"}, {"n", 1}});
    }
    h.Ok({{"cmd", "frames"}, {"n", 2}});
  }
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  EXPECT_EQ(g.currentMenu, 6);
  EXPECT_EQ(g.correctVal, 4);
  EXPECT_EQ(g.incorrectVal, 4);
  EXPECT_EQ(RowsShown(h), asked);
  const json prefs = h.Ok({{"cmd", "prefs"}})["prefs"];
  EXPECT_EQ(prefs["Standard Mode:Text Input:AtomicNumber to Name:9"]["value"],
            "4:4:" + std::to_string(g.endTimerVal));
  EXPECT_EQ(prefs["TI:ZN:" + std::to_string(asked[0]) + ":Ans"]["value"], "0:");
  EXPECT_EQ(prefs["TI:ZN:" + std::to_string(asked[1]) + ":Ans"]["value"], "1:");
}

TEST(MenuPathScenario, ASecondTapDuringAMenuSwitchDoesNothing) {
  DriverHarness h({"--dt", "0.05"});
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  h.Ok({{"cmd", "tap"}, {"name", "m1_Start_Button"}});
  h.Ok({{"cmd", "frames"}, {"n", 2}});
  EXPECT_FALSE(h.Game().canClickButtons);
  h.Ok({{"cmd", "tap"}, {"name", "settingsButton"}});
  h.Ok({{"cmd", "tap"}, {"name", "backButton"}});
  SettleInput(h);
  EXPECT_EQ(State(h)["currentMenu"], 2);
  EXPECT_EQ(State(h)["previousMenu"], 1);
}

// Every key the store holds has all its parts: "::3:IsActive" would belong to no format and type.
void ExpectNoKeyWithAnEmptyPart(DriverHarness& h) {
  const json prefs = h.Ok({{"cmd", "prefs"}})["prefs"];
  for (const auto& [key, value] : prefs.items()) {
    EXPECT_EQ(key.find("::"), std::string::npos) << key;
    EXPECT_NE(key.front(), ':') << key;
    EXPECT_NE(key.back(), ':') << key;
  }
}

// Into the language menu by the title's button and out by back twice: through settings to the title.
// Then the settings button from a level menu still leads back there.
TEST(MenuPathScenario, TheLanguageButtonsWayBackReturnsToWhereThePlayerCameFrom) {
  DriverHarness h({"--dt", "0.05"});
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  Tap(h, "m1_Language_Button");
  ASSERT_EQ(State(h)["currentMenu"], 7);
  Tap(h, "backButton");
  ASSERT_EQ(State(h)["currentMenu"], 8);
  Tap(h, "backButton");
  EXPECT_EQ(State(h)["currentMenu"], 1) << "back from settings entered by the language menu";
  Tap(h, "m1_Start_Button");
  Tap(h, "settingsButton");
  Tap(h, "m8_ChangeLanguage");
  ASSERT_EQ(State(h)["currentMenu"], 7);
  Tap(h, "backButton");
  Tap(h, "backButton");
  EXPECT_EQ(State(h)["currentMenu"], 2);
  ExpectNoKeyWithAnEmptyPart(h);
}

// The way back from settings and the past results never leads to the quiz or to a number that is no
// menu, whatever was remembered.
TEST(MenuPathScenario, BackFromSettingsOrPastResultsLeadsOnlyToAMenuThatCanBeShown) {
  DriverHarness h({"--dt", "0.05"});
  GameController& g = h.Game();
  EXPECT_EQ(g.BackTarget(8), 1) << "nothing remembered yet";
  EXPECT_EQ(g.BackTarget(11), 1) << "nothing remembered yet";
  const struct {
    int remembered, target;
  } table[] = {
      {0, 1}, {5, 1}, {9, 1}, {-1, 1}, {42, 1}, {1, 1}, {2, 2}, {4, 4}, {6, 6}, {10, 10},
  };
  for (const auto& row : table) {
    g.previousMenuBeforeSettingsMenu = row.remembered;
    g.previousMenuBeforePastResultsMenu = row.remembered;
    EXPECT_EQ(g.BackTarget(8), row.target) << row.remembered;
    EXPECT_EQ(g.BackTarget(11), row.target) << row.remembered;
  }
  // A custom cell tapped with no format and type chosen stores nothing.
  g.currentGameFormat = nullptr;
  g.currentGameType = nullptr;
  g.ClickElementToChangeActivityCustomMenu(&g.periodicTable.Elements[2]);
  h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  ExpectNoKeyWithAnEmptyPart(h);
  EXPECT_FALSE(h.Ok({{"cmd", "prefs"}})["prefs"].contains("::3:IsActive"));
}

TEST(MenuPathScenario, ChosenPagesComeBackAtTheNextStart) {
  const std::string prefs = testing::TempPath("pages.sqlite");
  {
    DriverHarness h({"--dt", "0.05", "--prefs", prefs});
    h.Ok({{"cmd", "advance"}, {"seconds", 3}});
    ChooseAndStart(h, 2, 4, 12);
  }
  DriverHarness again({"--dt", "0.05", "--prefs", prefs});
  again.Ok({{"cmd", "advance"}, {"seconds", 3}});
  const json s = State(again);
  EXPECT_EQ(s["m2_Scroller"]["_currentPage"], 2);
  EXPECT_EQ(s["m3_Scroller"]["_currentPage"], 4);
  EXPECT_EQ(s["m4_Scroller"]["_currentPage"], 12);
}

TEST(MenuPathScenario, CuesAtTheirMomentsAndNoneWithSoundOff) {
  for (const bool soundOn : {true, false}) {
    DriverHarness h({"--dt", "0.05", "--seed", "2"});
    h.Ok({{"cmd", "advance"}, {"seconds", 3}});
    if (!soundOn) {
      Tap(h, "settingsButton");
      Tap(h, "m8_Sound_Off");
      h.Ok({{"cmd", "advance"}, {"seconds", 1}});
      h.Ok({{"cmd", "key"}, {"key", "Escape"}});  // back, as the back button
      SettleInput(h);
    }
    h.Ok({{"cmd", "sounds"}});
    Tap(h, "m1_Start_Button");
    const json menu = h.Ok({{"cmd", "sounds"}})["sounds"];
    Tap(h, "m2_Next_Button");
    const json page = h.Ok({{"cmd", "sounds"}})["sounds"];
    Tap(h, "m2_Next_Button");
    h.Ok({{"cmd", "tap"}, {"name", "m2_Next_Button"}});  // already on the last page
    SettleInput(h);
    const json last = h.Ok({{"cmd", "sounds"}})["sounds"];
    Tap(h, "m2_Select_Button");
    Tap(h, "m3_Select_Button");
    Tap(h, "m4_Next_Button");
    Tap(h, "m4_Start_Button");
    h.Ok({{"cmd", "sounds"}});
    h.Ok({{"cmd", "type"}, {"text", "zzz"}});
    h.Ok({{"cmd", "key"}, {"key", "Return"}});
    h.Ok({{"cmd", "advance"}, {"seconds", 0.3}});
    const json answer = h.Ok({{"cmd", "sounds"}})["sounds"];
    auto cues = [](const json& played) {
      std::vector<std::string> names;
      for (const auto& p : played) names.push_back(p["cue"]);
      return names;
    };
    if (soundOn) {
      EXPECT_EQ(cues(menu), std::vector<std::string>{"menu"});
      EXPECT_EQ(cues(page), std::vector<std::string>{"page"});
      EXPECT_EQ(cues(last), std::vector<std::string>{"page"}) << "the button at the last page is silent";
      EXPECT_EQ(cues(answer), std::vector<std::string>{"wrong"});
    } else {
      EXPECT_TRUE(menu.empty() && page.empty() && last.empty() && answer.empty())
          << menu << page << last << answer;
    }
  }
}

}  // namespace
}  // namespace valence
