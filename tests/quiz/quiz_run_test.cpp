// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/game_fixture.h"

namespace valence {
namespace {

using testing::GameFixture;

// Follows a quiz run from its shuffled question list through the question labels to the scoring of
// an answer, and checks the clock text and the shuffle on their own. Several tests write the run's
// state by hand instead of playing up to it. For an answer, currentQuestionNum counts from one and
// currentElement must be the element at that place in questionListShuffled. Answer then starts the
// answer flow and steps frames until the score and list can be read.
TEST(QuizRun, ClockText) {
  GameFixture f;
  f.Start();
  // Minutes are neither padded nor carried into hours, while seconds always take two digits: 6059
  // is 100 times 60 plus 59, so it reads 100:59.
  const std::pair<int, const char*> cases[] = {{0, "0:00"},     {9, "0:09"},      {59, "0:59"},
                                               {60, "1:00"},    {65, "1:05"},     {3600, "60:00"},
                                               {6000, "100:00"}, {6059, "100:59"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(f.game->ConvertSecToMinSec(seconds), text) << seconds;
  f.game->currentLanguage = f.game->arabic.get();
  // The Arabic text keeps the order and the colon of 1:05 and changes only the digits, to the
  // Arabic-Indic 1, 0 and 5.
  EXPECT_EQ(f.game->ConvertSecToMinSec(65), "\u0661:\u0660\u0665");
}

TEST(QuizRun, ShuffleIsForwardFisherYatesOnTheSharedGenerator) {
  // The seed is repeated below for a fresh generator, so the comparison holds only as long as
  // Start takes no draws from the game's own.
  GameFixture f({}, 99);
  f.Start();
  std::vector<int> nums{1, 2, 3, 4, 5, 6, 7, 8};
  f.game->ShuffleNumbers(nums);
  // The same draws by hand: j from [i, n) for every i, the last one swapping with itself.
  platform::Random again(99);
  std::vector<int> expected{1, 2, 3, 4, 5, 6, 7, 8};
  // Each step makes one draw from the places not yet settled: i = 0 picks from 0 to 7, i = 6 from
  // 6 or 7. Drawing from the full range each time would give a different order for the same seed.
  for (int i = 0; i < 8; ++i) std::swap(expected[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(again.Range(i, 8))]);
  EXPECT_EQ(nums, expected);
  std::vector<int> empty;
  EXPECT_TRUE(f.game->ShuffleNumbers(empty).empty());
}

TEST(QuizRun, EveryLevelAsksEachElementOnceAndRandomTwentyAsksTwenty) {
  // A repeated element might appear with one seed and not another, so several are tried.
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    GameFixture f({}, seed);
    f.Start();
    GameController& g = *f.game;
    g.currentGameFormat = &GameController::multipleChoiceGameFormat;
    g.currentGameType = &GameController::nameToAtomicNumber;
    // Page 0 is left out. The same game serves all the other pages, so each initialization must
    // fully replace the list of the page before.
    for (std::size_t page = 1; page < g.levels.size(); ++page) {
      g.currentLevel = g.levels[page];
      g.InitializeQuestionParameters();
      // A set drops duplicates, so it is smaller than the list as soon as one element is asked
      // twice.
      const std::set<int> asked(g.questionListShuffled.begin(), g.questionListShuffled.end());
      EXPECT_EQ(asked.size(), g.questionListShuffled.size()) << "an element asked twice on page " << page;
      if (g.currentLevel == &GameController::level26) {
        EXPECT_EQ(g.numOfQuestions, 20);
      } else {
        // Comparing sets ignores the shuffled order. Together with the size check above, equality
        // means each of the level's elements is asked exactly once.
        EXPECT_EQ(asked, std::set<int>(g.currentLevel->questions.begin(), g.currentLevel->questions.end())) << page;
        EXPECT_EQ(g.numOfQuestions, static_cast<int>(g.currentLevel->questions.size()));
      }
      EXPECT_EQ(g.currentQuestionNum, 1);
      EXPECT_EQ(g.currentElement->AtomicNumber, g.questionListShuffled.front());
      EXPECT_EQ(g.correctVal + g.incorrectVal, 0);
    }
  }
}

TEST(QuizRun, QuestionLabelsPerType) {
  GameFixture f;
  f.Start();
  GameController& g = *f.game;
  g.currentGameFormat = &GameController::multipleChoiceGameFormat;
  g.currentLevel = &GameController::level1;
  struct Case {
    GameType* type;
    const char *primary, *secondary;
    bool caption;
  };
  // Iron, asked in English.
  g.currentLanguage = g.english.get();
  // Name questions put the name in the second label and the symbol in the first, except when the
  // symbol is the answer and the first label stays empty. Only a bare number or weight gets the
  // caption.
  const Case cases[] = {
      {&GameController::nameToAtomicNumber, "Fe", "Iron", false},
      {&GameController::nameToAtomicSymbol, "", "Iron", false},
      {&GameController::nameToAtomicWeight, "Fe", "Iron", false},
      {&GameController::atomicNumberToName, "26", "", true},
      {&GameController::atomicSymbolToName, "Fe", "", false},
      {&GameController::atomicWeightToName, "55.85", "", true},
  };
  for (const Case& c : cases) {
    g.currentGameType = c.type;
    g.InitializeQuestionElement();
    g.questionListShuffled = {26};
    g.numOfQuestions = 1;
    // NewQuestion moves on before it loads an element, so starting from 0 makes it take the first
    // and only entry, 26.
    g.currentQuestionNum = 0;
    g.NewQuestion();
    const auto labels = g.QuestionLabels();
    EXPECT_EQ(labels[0]->label()->text, c.primary) << c.type->abbreviation;
    EXPECT_EQ(labels[1]->label()->text, c.secondary) << c.type->abbreviation;
    EXPECT_EQ(labels[2]->ActiveSelf(), c.caption) << c.type->abbreviation;
  }
  // The loop leaves its last type selected, so this size belongs to the question by atomic weight.
  EXPECT_FLOAT_EQ(g.QuestionLabels()[0]->label()->fontSizeMax, 60);  // WN
  EXPECT_FLOAT_EQ(g.questionElement->LocalPosition().y, 272);
  g.currentGameFormat = &GameController::textInputGameFormat;
  g.InitializeQuestionElement();
  EXPECT_EQ(g.questionElement->Size(), (platform::Vector2{225, 223}));
  EXPECT_FLOAT_EQ(g.questionElement->LocalPosition().y, 295);
}

// Runs the answer flow to its end with the feedback of the chosen format.
void Answer(GameFixture& f, const Element* chosen) {
  f.tasks.Start(f.game->AnswerTransition(chosen));
  // A hundred frames of 0.05 add up to 5, which has to outlast the feedback of the chosen format.
  f.Frames(100, 0.05f);
}

TEST(QuizRun, SameWeightCountsOnlyOnTheTableWithWeightQuestions) {
  struct Case {
    GameFormat* format;
    GameType* type;
    int asked, tapped;
    bool right;
  };
  // The first three pairs share a weight and are accepted, and 108 with 109 do not. The last two
  // rows repeat 108 and 107 but change only the question type or only the format, and either
  // change alone makes the answer wrong.
  const Case cases[] = {
      {&GameController::periodicTableGameFormat, &GameController::atomicWeightToName, 108, 107, true},
      {&GameController::periodicTableGameFormat, &GameController::atomicWeightToName, 96, 97, true},
      {&GameController::periodicTableGameFormat, &GameController::atomicWeightToName, 118, 117, true},
      {&GameController::periodicTableGameFormat, &GameController::atomicWeightToName, 108, 109, false},
      {&GameController::periodicTableGameFormat, &GameController::atomicNumberToName, 108, 107, false},
      {&GameController::multipleChoiceGameFormat, &GameController::atomicWeightToName, 108, 107, false},
  };
  for (const Case& c : cases) {
    // Each case gets a new game, so scores and the remembered wrong answers cannot carry over.
    GameFixture f;
    f.Start();
    GameController& g = *f.game;
    g.currentGameFormat = c.format;
    g.currentGameType = c.type;
    g.currentLevel = &GameController::level13;  // period 7
    // The tapped element stands third, with others around it, so an exchange shows: 108, 90, 107,
    // 100 becomes 107, 90, 108, 100.
    g.questionListShuffled = {c.asked, 90, c.tapped, 100};
    g.numOfQuestions = 4;
    g.currentQuestionNum = 1;
    g.currentElement = &g.periodicTable.Elements[static_cast<std::size_t>(c.asked - 1)];
    Answer(f, &g.periodicTable.Elements[static_cast<std::size_t>(c.tapped - 1)]);
    EXPECT_EQ(g.correctVal, c.right ? 1 : 0) << c.asked << " / " << c.tapped;
    EXPECT_EQ(g.incorrectVal, c.right ? 0 : 1);
    if (c.right) {
      // The tapped element now stands in the current place, the asked one where the tapped one was.
      EXPECT_EQ(g.questionListShuffled, (std::vector<int>{c.tapped, 90, c.asked, 100}));
    } else {
      // A wrong answer is remembered on the element that was asked, not on the one that was
      // tapped.
      EXPECT_EQ(g.periodicTable.Elements[static_cast<std::size_t>(c.asked - 1)].MostRecentIncorrectAnswer->AtomicNumber,
                c.tapped);
    }
  }
}

TEST(QuizRun, SameWeightOutsideTheRunTakesOnlyTheCurrentPlace) {
  GameFixture f;
  f.Start();
  GameController& g = *f.game;
  g.currentGameFormat = &GameController::periodicTableGameFormat;
  g.currentGameType = &GameController::atomicWeightToName;
  g.currentLevel = &GameController::level26;
  // 107 is not in this list, so there is no second place to exchange with: 108 drops out of the
  // run and 5 and 30 stay where they are.
  g.questionListShuffled = {5, 108, 30};
  g.numOfQuestions = 3;
  g.currentQuestionNum = 2;
  g.currentElement = &g.periodicTable.Elements[107];
  Answer(f, &g.periodicTable.Elements[106]);  // bohrium, not among the run's questions
  EXPECT_EQ(g.correctVal, 1);
  EXPECT_EQ(g.questionListShuffled, (std::vector<int>{5, 107, 30}));
}

TEST(QuizRun, ScoreTextAndLocks) {
  GameFixture f;
  f.Start();
  GameController& g = *f.game;
  g.correctVal = 12;
  g.incorrectVal = 3;
  // The call both returns the text and writes it to the label, which the next line reads.
  EXPECT_EQ(g.UpdateScoreText(), "<sprite=0>12   <sprite=1>3");
  EXPECT_EQ(g.score->label()->text, "<sprite=0>12   <sprite=1>3");
  g.UpdateScore(false);
  EXPECT_EQ(g.score->label()->text, "<sprite=0>12   <sprite=1>4");

  // The answer flow holds the format's lock until its feedback has ended.
  g.currentGameFormat = &GameController::textInputGameFormat;
  g.currentGameType = &GameController::nameToAtomicNumber;
  g.currentLevel = &GameController::level1;
  // This also sets the scores back to zero, which is why one right answer ends at 1 below and not
  // at 13.
  g.InitializeQuestionParameters();
  // Set beforehand so that the check after the start can tell that the text format's lock is
  // canStartQuiz and that this flag is left alone.
  g.canClickButtons = true;
  f.tasks.Start(g.AnswerTransition(g.currentElement));
  // No frame has run yet, so the lock must be taken as soon as the flow starts, before its first
  // wait.
  EXPECT_FALSE(g.canStartQuiz);
  EXPECT_TRUE(g.canClickButtons);
  f.Frames(100, 0.05f);
  EXPECT_TRUE(g.canStartQuiz);
  EXPECT_EQ(g.correctVal, 1);
}

}  // namespace
}  // namespace valence
