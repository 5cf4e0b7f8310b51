// SPDX-License-Identifier: GPL-3.0-or-later
// Review mode played through the driver: answers leave a review state beside their history, the clock
// moves days forward, the Review page of the level menu counts what is due and starts a quiz of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/store/preferences_store.h"
#include "results/review_scheduler.h"
#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::DriverHarness;
using testing::Get;
using testing::State;

json Prefs(DriverHarness& h) { return h.Ok({{"cmd", "prefs"}})["prefs"]; }

std::string Text(DriverHarness& h, const std::string& name) { return Get(h, name)["label"]["text"]; }

// Plays the whole run, answering the asked elements of `wrong` wrongly and the rest rightly; returns the
// elements asked, in asking order.
std::vector<int> PlayMultipleChoice(DriverHarness& h, const std::set<int>& wrong) {
  std::vector<int> asked;
  const int questions = State(h)["numOfQuestions"];
  for (int q = 0; q < questions; ++q) {
    const int z = State(h)["currentElement"];
    asked.push_back(z);
    testing::AnswerMultipleChoice(h, wrong.count(z) == 0);
  }
  h.Ok({{"cmd", "advance"}, {"seconds", 4}});
  return asked;
}

// From the end screen back to the level menu, then to its last page.
void ToReviewPage(DriverHarness& h) {
  if (State(h)["currentMenu"] != 4) {
    EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "backButton"}})["hit"], "backButton");
    h.Ok({{"cmd", "advance"}, {"seconds", 2}});
  }
  ASSERT_EQ(State(h)["currentMenu"], 4);
  for (int i = 0; i < 30 && State(h)["m4_Scroller"]["_currentPage"] != GameController::kReviewPage; ++i) {
    h.Ok({{"cmd", "key"}, {"key", "Right"}});
    h.Ok({{"cmd", "advance"}, {"seconds", 0.4}});
  }
  ASSERT_EQ(State(h)["m4_Scroller"]["_currentPage"], GameController::kReviewPage);
}

std::set<int> Questions(DriverHarness& h) {
  const std::vector<int> q = State(h)["currentLevel"]["questions"];
  return {q.begin(), q.end()};
}

TEST(ReviewModeScenario, AReviewQuizAfterMovingTheClockAsksWhatIsDue) {
  DriverHarness h({"--dt", "0.05"});
  GameController& g = h.Game();
  // A fresh player has nothing to review: the level menu keeps its 27 pages.
  testing::StartQuiz(h, GameController::multipleChoiceGameFormat, GameController::nameToAtomicNumber,
                     GameController::level1);
  EXPECT_EQ(g.m4_Scroller->scrollView()->content->ChildCount(), 27);
  const std::set<int> wrong{2, 5, 7, 9};
  const std::vector<int> asked = PlayMultipleChoice(h, wrong);
  ASSERT_EQ(State(h)["currentMenu"], 6);
  const json clock = h.Ok({{"cmd", "clock"}});

  // Beside each history its review state; the history keeps its own form.
  json stored = Prefs(h);
  for (const int z : asked) {
    SCOPED_TRACE(z);
    const bool right = wrong.count(z) == 0;
    EXPECT_EQ(stored["MC:NZ:" + std::to_string(z) + ":Ans"]["value"], right ? "1:" : "0:");
    const auto state = review::ParseState(stored["Review:MC:NZ:" + std::to_string(z)]["value"].get<std::string>());
    ASSERT_TRUE(state);
    EXPECT_NEAR(state->stability, review::FirstAnswer(right, 0).stability, 1e-3);
  }
  EXPECT_EQ(stored["RightAnswersOnDay:" + std::to_string(clock["day"].get<long long>())]["value"], 6);

  // A day later the wrong ones are due, the right ones not yet.
  EXPECT_EQ(h.Ok({{"cmd", "clock"}, {"days", 1}})["movedDays"], 1.0);
  ToReviewPage(h);
  EXPECT_EQ(g.m4_Scroller->scrollView()->content->ChildCount(), 28);
  EXPECT_EQ(Text(h, "m4_Review_Count"), "4");
  EXPECT_EQ(Text(h, "m4_Review_Status"), "due for review");
  EXPECT_TRUE(Get(h, "m4_Start_Text")["activeInHierarchy"]);
  EXPECT_FALSE(Get(h, "m4_HighScore")["activeInHierarchy"]);
  EXPECT_EQ(h.Ok({{"cmd", "layout"}})["problems"], json::array());

  h.Ok({{"cmd", "key"}, {"key", "Return"}});
  h.Ok({{"cmd", "advance"}, {"seconds", 2}});
  ASSERT_EQ(State(h)["currentMenu"], 0);
  EXPECT_EQ(State(h)["currentGameMode"], "Review Mode");
  EXPECT_EQ(State(h)["currentLevel"]["levelNum"], GameController::kReviewPage);
  EXPECT_EQ(Questions(h), wrong);
  EXPECT_EQ(State(h)["numOfQuestions"], 4);
  PlayMultipleChoice(h, {});
  ASSERT_EQ(State(h)["currentMenu"], 6);
  stored = Prefs(h);
  EXPECT_EQ(stored["Review Mode:Multiple Choice:Name to AtomicNumber:27"]["value"].get<std::string>().substr(0, 4),
            "4:0:");
  // The level to come back to is still the last real one.
  EXPECT_EQ(stored["currentLevel"]["value"], "1");
  for (const int z : wrong) EXPECT_EQ(stored["MC:NZ:" + std::to_string(z) + ":Ans"]["value"], "1:0:");

  // Nothing due now: the page says when the next one is and offers the weakest ten.
  ToReviewPage(h);
  EXPECT_EQ(Text(h, "m4_Review_Count"), "0");
  EXPECT_EQ(Text(h, "m4_Review_Status"), "Nothing is due for review");
  // The right ones of the first run are due 3.7 days after it, one day has gone.
  EXPECT_EQ(Text(h, "m4_Review_Detail").substr(0, 27), "Days until the next one: 3\n");
  h.Ok({{"cmd", "key"}, {"key", "Return"}});
  h.Ok({{"cmd", "advance"}, {"seconds", 2}});
  ASSERT_EQ(State(h)["currentMenu"], 0);
  EXPECT_EQ(Questions(h), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  // A month on, every element answered is due; the page before it is a standard level again.
  h.Ok({{"cmd", "key"}, {"key", "Escape"}});
  h.Ok({{"cmd", "clock"}, {"days", 30}});
  h.Ok({{"cmd", "advance"}, {"seconds", 2}});
  ToReviewPage(h);
  EXPECT_EQ(Text(h, "m4_Review_Count"), "10");
  h.Ok({{"cmd", "key"}, {"key", "Left"}});
  h.Ok({{"cmd", "advance"}, {"seconds", 0.6}});
  h.Ok({{"cmd", "key"}, {"key", "Return"}});
  h.Ok({{"cmd", "advance"}, {"seconds", 2}});
  ASSERT_EQ(State(h)["currentMenu"], 0);
  EXPECT_EQ(State(h)["currentGameMode"], "Standard Mode");
  EXPECT_EQ(State(h)["currentLevel"]["levelNum"], g.levels[26]->levelNum);
}

// Histories from before review mode make the page appear and are due at once; the page fits its texts in
// every script, due or not.
TEST(ReviewModeScenario, PastHistoriesAreDueAtOnceAndThePageFitsEveryScript) {
  for (const char* language : {"English", "Arabic", "Japanese"}) {
    SCOPED_TRACE(language);
    DriverHarness h({"--lang", language});
    platform::PreferencesStore& prefs = h.App().Prefs();
    for (const int z : {3, 11, 19}) prefs.SetString("MC:NZ:" + std::to_string(z) + ":Ans", "0:1:1:");
    h.Ok({{"cmd", "advance"}, {"seconds", testing::kSettle}});
    for (const char* button : {"m1_Start_Button", "m2_Next_Button", "m2_Select_Button", "m3_Select_Button"}) {
      h.Ok({{"cmd", "tap"}, {"name", button}});
      h.Ok({{"cmd", "advance"}, {"seconds", 1.5}});
    }
    ToReviewPage(h);
    const bool arabic = std::string(language) == "Arabic";
    EXPECT_EQ(Text(h, "m4_Review_Count"), arabic ? "\u0663" : "3");
    EXPECT_EQ(h.Ok({{"cmd", "layout"}})["problems"], json::array());

    // Answered since, and strongly: nothing due, the page says when and offers the weakest ten.
    const double now = h.Ok({{"cmd", "clock"}})["now"];
    for (const int z : {3, 11, 19}) {
      prefs.SetString("Review:MC:NZ:" + std::to_string(z), review::FormatState({40, 3, now}));
    }
    h.Ok({{"cmd", "key"}, {"key", "Left"}});
    h.Ok({{"cmd", "advance"}, {"seconds", 0.6}});
    h.Ok({{"cmd", "key"}, {"key", "Right"}});
    h.Ok({{"cmd", "advance"}, {"seconds", 0.6}});
    EXPECT_EQ(Text(h, "m4_Review_Count"), arabic ? "\u0660" : "0");
    EXPECT_NE(Text(h, "m4_Review_Detail").find('\n'), std::string::npos);
    EXPECT_EQ(h.Ok({{"cmd", "layout"}})["problems"], json::array());
    h.Ok({{"cmd", "key"}, {"key", "Return"}});
    h.Ok({{"cmd", "advance"}, {"seconds", 2}});
    EXPECT_EQ(Questions(h), (std::set<int>{3, 11, 19, 1, 2, 4, 5, 6, 7, 8}));
  }
}

// The scripted play shows the level menu as it always was, whatever the store holds.
TEST(ReviewModeScenario, AutoplayKeepsTheLevelMenuAsItWas) {
  DriverHarness h;
  GameController& g = h.Game();
  h.App().Prefs().SetString("MC:NZ:1:Ans", "1:");
  h.Ok({{"cmd", "advance"}, {"seconds", testing::kSettle}});
  g.isAutoPlay = true;
  g.currentGameFormat = &GameController::multipleChoiceGameFormat;
  g.currentGameType = &GameController::nameToAtomicNumber;
  h.App().Tasks().Start(g.ShowMenu(4, GameController::ButtonTransition::None, nullptr, false));
  h.Ok({{"cmd", "advance"}, {"seconds", 2}});
  ASSERT_EQ(State(h)["currentMenu"], 4);
  EXPECT_EQ(g.m4_Scroller->scrollView()->content->ChildCount(), 27);
  EXPECT_EQ(h.Send({{"cmd", "get"}, {"name", "m4_PageIcon_27"}})["ok"], false);
  g.isAutoPlay = false;
  h.App().Tasks().Start(g.ShowMenu(4, GameController::ButtonTransition::None, nullptr, false));
  h.Ok({{"cmd", "advance"}, {"seconds", 2}});
  EXPECT_EQ(g.m4_Scroller->scrollView()->content->ChildCount(), 28);
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "m4_PageIcon_27"}})["size"], json::array({16, 16}));
}

}  // namespace
}  // namespace valence
