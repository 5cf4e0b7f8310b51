// SPDX-License-Identifier: GPL-3.0-or-later
// The end screen: its list sets each column in one size (every question, and every answer, at the same
// size, the largest at which all of that column fits), and the new-best badge is pinned to the score's
// band rather than floating beside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence {
namespace {

using testing::DriverHarness;

TEST(EndColumnsLook, EveryRowOfAColumnIsSetInOneSize) {
  DriverHarness h({"--dt", "0.05", "--seed", "4"});
  testing::StartQuiz(h, GameController::multipleChoiceGameFormat, GameController::atomicNumberToName, GameController::level2);
  GameController& g = h.Game();
  // Wrong answers, so that the answers pair names of many lengths.
  while (g.currentMenu == 0 && g.correctVal + g.incorrectVal < g.numOfQuestions) {
    ASSERT_TRUE(testing::AnswerMultipleChoice(h, (g.correctVal + g.incorrectVal) % 4 == 3));
  }
  h.Ok({{"cmd", "advance"}, {"seconds", 6}});
  ASSERT_EQ(g.currentMenu, 6);
  ASSERT_TRUE(g.services.fittedFontSize);
  std::set<int> answers, questions;
  int rows = 0;
  for (const Element& e : g.periodicTable.Elements) {
    const EndResult& row = e.EndResult;
    if (!row.RowObject || !row.RowObject->ActiveSelf()) continue;
    ++rows;
    // Sizes as drawn, to a tenth of a unit.
    answers.insert(static_cast<int>(10 * g.services.fittedFontSize(*row.Answer, row.AnswerRect->Size()) + 0.5f));
    questions.insert(
        static_cast<int>(10 * g.services.fittedFontSize(*row.Question, row.QuestionBackFadeRect->Child(0)->Size()) + 0.5f));
  }
  EXPECT_EQ(rows, g.numOfQuestions);
  EXPECT_EQ(answers.size(), 1u) << "answers in " << answers.size() << " sizes";
  EXPECT_EQ(questions.size(), 1u) << "questions in " << questions.size() << " sizes";

  // The first result of its kind is a new best.
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  const platform::UiNode* badge = g.sceneRoot->Find("e_newHighScore");
  const platform::UiNode* band = g.sceneRoot->Find("e_WhiteFade");
  ASSERT_TRUE(badge && band);
  ASSERT_TRUE(badge->ActiveInHierarchy());
  const platform::Rect b = badge->WorldBounds(), s = band->WorldBounds();
  const float overlap = std::min(b.x + b.width, s.x + s.width) - std::max(b.x, s.x);
  EXPECT_GT(overlap, 10) << "the badge stands off the band";
}

}  // namespace
}  // namespace valence
