// SPDX-License-Identifier: GPL-3.0-or-later
// The end screen's entrance holds the input lock from the last answer until the restart button is in.

#include <gtest/gtest.h>

#include <string>

#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::DriverHarness;

// Gives the right answer to the current question (a tap, or the number typed) without waiting for its feedback.
void TapRightAnswer(DriverHarness& h) {
  const GameController& g = h.Game();
  const int asked = g.currentElement->AtomicNumber;
  if (g.currentGameFormat == &GameController::textInputGameFormat) {
    h.Ok({{"cmd", "type"}, {"text", std::to_string(asked)}});
    h.Ok({{"cmd", "key"}, {"key", "Return"}});
    return;
  }
  if (g.currentGameFormat == &GameController::periodicTableGameFormat) {
    const std::string cell = testing::CellName(g, asked);
    ASSERT_EQ(h.Ok({{"cmd", "tap"}, {"name", cell}, {"within", "q_quizTableParent"}})["hit"], cell);
    return;
  }
  for (std::size_t i = 0; i < g.multipleChoiceOptions.size(); ++i) {
    const Element* offered = g.multipleChoiceOptions[i].Element;
    if (offered == nullptr || offered->AtomicNumber != asked) continue;
    const std::string box = "q_Option_" + std::to_string(i + 1);
    ASSERT_EQ(h.Ok({{"cmd", "tap"}, {"name", box}})["hit"], box);
    return;
  }
  FAIL() << "the asked element is not among the options";
}

TEST(EndEntranceLock, BackKeyAndSharedButtonsWaitForTheWholeEntrance) {
  for (GameFormat* format : {&GameController::multipleChoiceGameFormat, &GameController::periodicTableGameFormat,
                             &GameController::textInputGameFormat}) {
    SCOPED_TRACE(format->abbreviation);
    DriverHarness h({"--dt", "0.05", "--seed", "3", "--platform", "android"});
    GameController& g = h.Game();
    h.Ok({{"cmd", "advance"}, {"seconds", 3}});
    g.currentGameMode = "Standard Mode";
    g.currentGameFormat = format;
    g.currentGameType = &GameController::nameToAtomicNumber;
    g.currentLevel = &GameController::level1;
    h.App().Tasks().Start(g.ShowMenu(0, GameController::ButtonTransition::None, nullptr, false));
    testing::SettleInput(h);
    for (int q = 1; q < g.numOfQuestions; ++q) {
      if (format == &GameController::periodicTableGameFormat) {
        testing::AnswerPeriodicTable(h, true);
      } else if (format == &GameController::multipleChoiceGameFormat) {
        testing::AnswerMultipleChoice(h, true);
      } else {
        TapRightAnswer(h);
        for (int frames = 0; frames < 200 && !(g.canStartQuiz && g.correctVal == q); ++frames) {
          h.Ok({{"cmd", "frames"}, {"n", 1}});
        }
      }
    }
    ASSERT_EQ(g.correctVal, g.numOfQuestions - 1);

    TapRightAnswer(h);
    for (int frames = 0; frames < 200 && g.currentMenu != 6; ++frames) h.Ok({{"cmd", "frames"}, {"n", 1}});
    ASSERT_EQ(g.currentMenu, 6);
    const double arrived = h.App().Tasks().Clock().time;
    Sounds(h);

    // Every frame of the entrance's first 1.5 s (it takes about 2): the back key, and taps where the shared
    // buttons stand once they fade in.
    while (h.App().Tasks().Clock().time - arrived < 1.5) {
      h.Ok({{"cmd", "key"}, {"key", "Escape"}});
      for (const char* button : {"pastResultsButton", "settingsButton", "backButton"}) {
        h.Ok({{"cmd", "tap"}, {"name", button}});
      }
      h.Ok({{"cmd", "frames"}, {"n", 1}});
      const double into = h.App().Tasks().Clock().time - arrived;
      ASSERT_EQ(g.currentMenu, 6) << "left the end screen " << into << " s into its entrance";
      ASSERT_FALSE(g.canClickButtons) << "unlocked " << into << " s into the entrance";
    }
    EXPECT_TRUE(Sounds(h).empty()) << "a refused press makes no sound";
    for (int frames = 0; frames < 100 && !g.canClickButtons; ++frames) h.Ok({{"cmd", "frames"}, {"n", 1}});
    ASSERT_TRUE(g.canClickButtons);

    // The entrance has ended with the end screen's buttons shown at full size.
    EXPECT_TRUE(g.hasShownEndScoreTransition);
    for (const char* shown : {"backButton", "settingsButton", "pastResultsButton", "e_Restart"}) {
      const json button = Get(h, shown);
      EXPECT_EQ(button["activeInHierarchy"], true) << shown;
    }
    EXPECT_EQ(Get(h, "e_Restart")["localScale"][0], 1.0);

    // Now the same key is taken: the presses above reached the game and were refused by the lock.
    h.Ok({{"cmd", "key"}, {"key", "Escape"}});
    h.Ok({{"cmd", "advance"}, {"seconds", 2}});
    EXPECT_EQ(g.currentMenu, 4);
    EXPECT_EQ(Get(h, "settingsButton")["activeInHierarchy"], true);
    EXPECT_EQ(Get(h, "pastResultsButton")["activeInHierarchy"], true);
  }
}

// Back during an answer's feedback waits for the feedback in every format: the quiz is not left
// half-way, and after the last answer nothing of a left run can follow (its end screen, its count).
TEST(EndEntranceLock, BackDuringAnAnswersFeedbackIsRefusedInEveryFormat) {
  for (GameFormat* format : {&GameController::multipleChoiceGameFormat, &GameController::periodicTableGameFormat,
                             &GameController::textInputGameFormat}) {
    SCOPED_TRACE(format->abbreviation);
    DriverHarness h({"--dt", "0.05", "--seed", "3"});
    GameController& g = h.Game();
    testing::StartQuiz(h, *format, GameController::nameToAtomicNumber, GameController::level1);
    testing::SettleInput(h);
    const auto answerLocked = [&] {
      return format == &GameController::textInputGameFormat ? !g.canStartQuiz : !g.canClickButtons;
    };
    // Presses back by the button, the key and the mouse's back button on every frame of the feedback.
    const auto pressBackThroughTheFeedback = [&](int answered) {
      for (int frames = 0; frames < 300 && g.currentMenu == 0 && (answerLocked() || g.correctVal < answered);
           ++frames) {
        const json tap = h.Ok({{"cmd", "tap"}, {"name", "backButton"}});
        if (!tap["hit"].is_null()) {
          EXPECT_EQ(tap["taken"], false) << tap;
        }
        h.Ok({{"cmd", "key"}, {"key", "Escape"}});
        h.Ok({{"cmd", "key"}, {"key", "Back"}});
        h.Ok({{"cmd", "frames"}, {"n", 1}});
        ASSERT_NE(g.currentMenu, 4) << "left the quiz during the feedback of answer " << answered;
      }
    };
    TapRightAnswer(h);
    h.Ok({{"cmd", "frames"}, {"n", 1}});
    ASSERT_TRUE(answerLocked());
    pressBackThroughTheFeedback(1);
    EXPECT_EQ(g.currentMenu, 0);
    EXPECT_EQ(g.currentQuestionNum, 2);
    for (int q = 2; q < g.numOfQuestions; ++q) {
      TapRightAnswer(h);
      for (int frames = 0; frames < 300 && (answerLocked() || g.correctVal < q); ++frames) {
        h.Ok({{"cmd", "frames"}, {"n", 1}});
      }
    }
    TapRightAnswer(h);
    h.Ok({{"cmd", "frames"}, {"n", 1}});
    pressBackThroughTheFeedback(g.numOfQuestions);
    for (int frames = 0; frames < 200 && g.currentMenu != 6; ++frames) h.Ok({{"cmd", "frames"}, {"n", 1}});
    EXPECT_EQ(g.currentMenu, 6);
    EXPECT_EQ(g.correctVal, g.numOfQuestions);
    EXPECT_EQ(h.Ok({{"cmd", "prefs"}})["prefs"]["NumOfGamesPlayed"]["value"], 1);
  }
}

// The driver answers what became of a tap: taken, refused by the lock, or reaching nothing that takes one.
TEST(EndEntranceLock, ATapTheLockRefusesIsAnsweredAsNotTaken) {
  DriverHarness h({"--dt", "0.05", "--seed", "3"});
  GameController& g = h.Game();
  testing::StartQuiz(h, GameController::multipleChoiceGameFormat, GameController::nameToAtomicNumber,
                     GameController::level1);
  testing::SettleInput(h);
  for (int q = 1; q < g.numOfQuestions; ++q) testing::AnswerMultipleChoice(h, true);
  TapRightAnswer(h);
  for (int frames = 0; frames < 200 && g.currentMenu != 6; ++frames) h.Ok({{"cmd", "frames"}, {"n", 1}});
  ASSERT_EQ(g.currentMenu, 6);
  // The restart button is shown while its fade-in, the entrance's last step, still holds the lock.
  for (int frames = 0; frames < 200 && !Get(h, "e_Restart")["activeInHierarchy"].get<bool>(); ++frames) {
    h.Ok({{"cmd", "frames"}, {"n", 1}});
  }
  ASSERT_FALSE(g.canClickButtons);

  const json locked = h.Ok({{"cmd", "tap"}, {"name", "e_Restart"}});
  EXPECT_EQ(locked["hit"], "e_Restart");
  EXPECT_EQ(locked["taken"], false) << locked;
  EXPECT_EQ(locked["why"], "input locked");
  EXPECT_EQ(g.currentMenu, 6);

  for (int frames = 0; frames < 200 && !g.canClickButtons; ++frames) h.Ok({{"cmd", "frames"}, {"n", 1}});
  ASSERT_TRUE(g.canClickButtons);
  // The score label takes no tap: nothing there does.
  const json nothing = h.Ok({{"cmd", "tap"}, {"x", 960}, {"y", 1075}});
  EXPECT_EQ(nothing["hit"], nullptr) << nothing;
  EXPECT_EQ(nothing["taken"], false);
  EXPECT_EQ(nothing["why"], "nothing there takes a tap");

  const json taken = h.Ok({{"cmd", "tap"}, {"name", "e_Restart"}});
  EXPECT_EQ(taken["hit"], "e_Restart");
  EXPECT_EQ(taken["taken"], true) << taken;
  EXPECT_FALSE(taken.contains("why")) << taken;
  h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  EXPECT_EQ(g.currentMenu, 0) << "the taken tap restarted the quiz";
}

// The falling squares' names and numbers, faded out behind the quiz, come back with the end screen: they
// are laid out in the last answer's frames, not all in the end screen's first.
TEST(EndScreenArrival, TheSquaresTextsAreLaidOutDuringTheLastAnswerNotInTheEndScreensFirstFrame) {
  // Behind the typed quiz of names the squares show numbers, their symbols coming back with the end screen.
  for (GameFormat* format : {&GameController::multipleChoiceGameFormat, &GameController::periodicTableGameFormat,
                             &GameController::textInputGameFormat}) {
    SCOPED_TRACE(format->abbreviation);
    DriverHarness h({"--dt", "0.0166667", "--seed", "3"});
    GameController& g = h.Game();
    const bool typed = format == &GameController::textInputGameFormat;
    testing::StartQuiz(h, *format, typed ? GameController::atomicNumberToName : GameController::nameToAtomicNumber,
                       GameController::level1);
    testing::SettleInput(h);
    for (int q = 1; q < g.numOfQuestions; ++q) {
      if (format == &GameController::periodicTableGameFormat) {
        testing::AnswerPeriodicTable(h, true);
      } else if (!typed) {
        testing::AnswerMultipleChoice(h, true);
      } else {
        TapRightAnswer(h);  // the number typed for a name: a wrong answer, which counts the same here
        for (int frames = 0; frames < 400 && !(g.canStartQuiz && g.correctVal + g.incorrectVal == q); ++frames) {
          h.Ok({{"cmd", "frames"}, {"n", 1}});
        }
      }
    }
    ASSERT_EQ(g.correctVal + g.incorrectVal, g.numOfQuestions - 1);
    TapRightAnswer(h);
    std::uint64_t before = h.DrawFrame().TextRenderCount();
    for (int frames = 0; frames < 600; ++frames) {
      h.Ok({{"cmd", "advance"}, {"seconds", 0.0166}});
      if (g.currentMenu == 6) break;
      before = h.DrawFrame().TextRenderCount();
    }
    ASSERT_EQ(g.currentMenu, 6);
    const std::uint64_t first = h.DrawFrame().TextRenderCount() - before;
    // 48 squares, each with a name and a number (and, behind the typed quiz, a symbol again).
    EXPECT_LT(first, 40u) << "labels laid out in the end screen's first frame";
  }
}

}  // namespace
}  // namespace valence
