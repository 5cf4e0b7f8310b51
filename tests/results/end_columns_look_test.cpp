// SPDX-License-Identifier: GPL-3.0-or-later
// The end screen: its list sets each column in one size (every question, and every answer, at the same
// size, the largest at which all of that column fits), the new-best badge sits on the score's band
// rather than floating beside it, and the list's panel hugs a list shorter than its room.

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

// A run of `questions` elements, `right` of them answered right, shown on the end screen at rest.
void BadgeEndRun(DriverHarness& h, int questions, int right) {
  GameController& g = h.Game();
  g.currentGameMode = "Standard Mode";
  g.currentGameFormat = &GameController::multipleChoiceGameFormat;
  g.currentGameType = &GameController::nameToAtomicSymbol;
  g.currentLevel = &GameController::level5;
  g.questionListShuffled.clear();
  for (int z = 1; z <= questions; ++z) {
    g.questionListShuffled.push_back(z);
    g.periodicTable.Elements[static_cast<std::size_t>(z - 1)].IsMostRecentlyCorrect = z <= right;
  }
  g.numOfQuestions = questions;
  g.correctVal = right;
  g.incorrectVal = questions - right;
  g.DisplayEndScreen();
  h.Ok({{"cmd", "advance"}, {"seconds", 6}});
  ASSERT_EQ(g.currentMenu, 6);
}

bool LiesInside(const platform::Rect& inner, const platform::Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

TEST(EndColumnsLook, TheBadgeSitsOnTheBandAndTheScoreMakesRoomForIt) {
  DriverHarness h({"--dt", "0.05"});
  GameController& g = h.Game();
  const platform::UiNode* badge = g.sceneRoot->Find("e_newHighScore");
  const platform::UiNode* band = g.sceneRoot->Find("e_WhiteFade");
  const platform::UiNode* score = g.sceneRoot->Find("e_score");
  ASSERT_TRUE(badge && band && score);
  const float authoredBand = band->Width();
  const platform::Vector3 authoredScore = score->LocalPosition();

  BadgeEndRun(h, 18, 12);  // the first result of its kind is a new best
  ASSERT_TRUE(badge->ActiveInHierarchy());
  const platform::Rect b = badge->WorldBounds(), s = band->WorldBounds(), t = score->WorldBounds();
  EXPECT_TRUE(LiesInside(b, s)) << "the badge, tilted, lies within the band";
  EXPECT_LE(t.x + t.width, b.x) << "the score's box ends before the badge";
  EXPECT_NEAR(s.x + s.width / 2, 960, 0.5) << "the band stays centred";

  BadgeEndRun(h, 18, 6);  // no new best: the band is the score's alone again
  ASSERT_FALSE(badge->ActiveInHierarchy());
  EXPECT_FLOAT_EQ(band->Width(), authoredBand);
  EXPECT_FLOAT_EQ(score->LocalPosition().x, authoredScore.x);
}

TEST(EndColumnsLook, InALanguageReadFromTheRightTheBadgeSitsAtTheBandsLeftEnd) {
  DriverHarness h({"--dt", "0.05", "--lang", "Arabic"});
  GameController& g = h.Game();
  ASSERT_EQ(g.currentLanguage, g.arabic.get());
  const platform::UiNode* badge = g.sceneRoot->Find("e_newHighScore");
  const platform::UiNode* band = g.sceneRoot->Find("e_WhiteFade");
  const platform::UiNode* score = g.sceneRoot->Find("e_score");
  ASSERT_TRUE(badge && band && score);
  BadgeEndRun(h, 18, 12);
  ASSERT_TRUE(badge->ActiveInHierarchy());
  const platform::Rect b = badge->WorldBounds(), s = band->WorldBounds(), t = score->WorldBounds();
  EXPECT_TRUE(LiesInside(b, s));
  EXPECT_GE(t.x, b.x + b.width) << "the score's box starts after the badge";
  EXPECT_GT(badge->LocalRotation(), 0) << "tilted the other way, as in a mirror";
}

TEST(EndColumnsLook, TheListsPanelHugsAShortListAndKeepsItsRoomForALongOne) {
  struct Case {
    int questions;
    bool fullRoom;  // as tall as the room or taller (then it scrolls): the panel keeps all of it
  };
  const Case cases[] = {{4, false}, {18, false}, {24, true}, {30, true}, {118, true}};
  DriverHarness h({"--dt", "0.05"});
  GameController& g = h.Game();
  const platform::UiNode* panel = g.sceneRoot->Find("e_BackFade");
  const platform::UiNode* band = g.sceneRoot->Find("e_WhiteFade");
  const platform::UiNode* restart = g.sceneRoot->Find("e_Restart");
  const platform::UiNode* content = g.e_Scroll_Content;
  ASSERT_TRUE(panel && band && restart && content);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.questions);
    BadgeEndRun(h, c.questions, c.questions);
    const platform::Rect p = panel->WorldBounds(), l = content->WorldBounds();
    const platform::Rect top = band->WorldBounds(), bottom = restart->WorldBounds();
    // The room between the score's band and the restart button, less the gaps authored around it.
    const float roomTop = top.y - 20, roomBottom = bottom.y + bottom.height + 26;
    if (c.fullRoom) {
      EXPECT_NEAR(p.y + p.height, roomTop, 1) << "a long list keeps the whole room";
      EXPECT_NEAR(p.y, roomBottom, 1);
    } else {
      // As much white above the first row and below the last as between a row and the panel's side.
      EXPECT_NEAR(p.y + p.height - (l.y + l.height), 26, 1) << "above the list";
      EXPECT_NEAR(l.y - p.y, 26, 1) << "below the list";
      // Centred in the room.
      EXPECT_NEAR((p.y + p.y + p.height) / 2, (roomTop + roomBottom) / 2, 1);
    }
  }
}

}  // namespace
}  // namespace valence
