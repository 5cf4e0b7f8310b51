// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "support/driver_harness.h"
#include "support/game_fixture.h"

namespace valence {
namespace {

using platform::UiNode;
using testing::GameFixture;

// Checks the element squares that fall behind the title: their link to the element data, their
// speed, their wrap at the bottom, their glide to rest and the text they show behind a quiz. Most
// tests call the controller directly and step frames of this length, so full speed, 50 units a
// second, is 5 units a frame. StopMovingElementsDown takes the squares into quiz mode and
// MoveBackgroundElementsDown brings them back to the menus. The last test runs the whole game
// through the driver instead, because there the device's memory decides whether the squares move.
constexpr float kDt = 0.1f;

// Throws on a missing node or label, so that the test fails with a message instead of following a
// null pointer.
platform::TextLabel& Rich(UiNode* node) {
  platform::TextLabel* label = node ? node->richLabel() : nullptr;
  if (!label) throw std::logic_error("no rich label");
  return *label;
}

float Y(const UiNode* node) { return node->LocalPosition().y; }

// The game's own scene; the squares are found by the element they show.
struct TitleBackground : ::testing::Test {
  void SetUp() override { f.Start(); }
  GameController& g() { return *f.game; }
  // Gives a reference into the controller's own list, to be looked up again after
  // InitializeBackgroundElements has run.
  GameController::BackgroundElement& Square(const std::string& name) {
    for (auto& square : g().backgroundElements) {
      if (square.Object->Name() == name) return square;
    }
    throw std::logic_error("no square " + name);
  }
  GameFixture f;
};

TEST_F(TitleBackground, SquaresAreLinkedToTheElementTheyShow) {
  ASSERT_EQ(g().backgroundElements.size(), g().backgroundElementsObjects.size());
  ASSERT_GE(g().backgroundElements.size(), 24u);
  for (std::size_t i = 0; i < g().backgroundElements.size(); ++i) {
    const auto& square = g().backgroundElements[i];
    EXPECT_EQ(square.Object, g().backgroundElementsObjects[i]) << "in scene order";
    ASSERT_NE(square.Element, nullptr) << square.Object->Name();
    // Every square of the scene is named after the element its number label shows.
    EXPECT_EQ(square.Object->Name(),
              "bgElement_" + std::to_string(square.Element->AtomicNumber) + "_" + square.Element->AtomicSymbol);
    EXPECT_EQ(Rich(square.PrimaryText).text, square.Element->AtomicSymbol);
    EXPECT_EQ(square.SecondaryText->Name(), "Name");
    EXPECT_EQ(square.AtomicNumberText->Name(), "Number");
  }
}

TEST_F(TitleBackground, AccelerateToFullSpeedThenFallSteadily) {
  ASSERT_TRUE(g().moveBackgroundElementsDown);
  UiNode* fe = Square("bgElement_26_Fe").Object;
  std::vector<float> steps;
  for (int frame = 0; frame < 90; ++frame) {
    const float before = Y(fe);
    f.Frames(1, kDt);
    steps.push_back(before - Y(fe));
  }
  // The slack of 1e-4 is for float rounding. Fe falls about 244 units in these 90 frames and must
  // not reach the bottom edge meanwhile: the jump to the top would count as a large negative step
  // and fail here.
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i], steps[i - 1] - 1e-4f) << i;
  // The speed grows by 0.6 per frame, so it reaches 50 units a second in the 84th frame.
  EXPECT_LT(steps[82], 50 * kDt - 0.01f);
  EXPECT_NEAR(steps[85], 50 * kDt, 1e-3f);
  EXPECT_NEAR(steps[89], 50 * kDt, 1e-3f);
}

TEST_F(TitleBackground, ASquareBelowTheBottomReappearsAtTheTop) {
  f.Frames(100, kDt);  // full speed
  UiNode* fe = Square("bgElement_26_Fe").Object;
  const platform::Vector3 p = fe->LocalPosition();
  fe->SetLocalPosition({p.x, -700.5f, p.z});
  f.Frames(1, kDt);
  // The move to 700 and the fall of 5 units happen in the same frame, so the square is seen at
  // 695, not at 700. The half unit below the edge is not carried over.
  EXPECT_NEAR(Y(fe), 700 - 50 * kDt, 1e-3f);
  EXPECT_FLOAT_EQ(fe->LocalPosition().x, p.x);
  // Exactly at the bottom edge is not below it yet.
  fe->SetLocalPosition({p.x, -700, p.z});
  f.Frames(1, kDt);
  EXPECT_NEAR(Y(fe), -700 - 50 * kDt, 1e-3f);
}

TEST_F(TitleBackground, StoppedSquaresGlideToRestWithinFiftyFrames) {
  f.Frames(100, kDt);
  const std::size_t tasksWhileFalling = f.tasks.RunningCount();
  g().StopMovingElementsDown();
  UiNode* fe = Square("bgElement_26_Fe").Object;
  int movingFrames = 0;
  // 80 frames outlast the longest glide allowed, so the count also shows that the square stays at
  // rest afterwards.
  for (int frame = 0; frame < 80; ++frame) {
    const float before = Y(fe);
    f.Frames(1, kDt);
    if (Y(fe) != before) ++movingFrames;
  }
  EXPECT_GE(movingFrames, 45);
  EXPECT_LE(movingFrames, 50);
  // Compared with the count taken before the stop, since other tasks of the game may still be
  // running.
  EXPECT_LT(f.tasks.RunningCount(), tasksWhileFalling) << "the falling tasks end once at rest";
  // Only the primary labels stay visible behind the quiz, slid down to their resting place.
  for (const auto& square : g().backgroundElements) {
    EXPECT_FLOAT_EQ(Rich(square.SecondaryText).color.a, 0);
    EXPECT_FLOAT_EQ(Rich(square.AtomicNumberText).color.a, 0);
    EXPECT_FLOAT_EQ(square.PrimaryText->LocalPosition().x, 8);
    EXPECT_FLOAT_EQ(square.PrimaryText->LocalPosition().y, 20);
  }
  // Back on a menu they fall again and show their values.
  const float rest = Y(fe);
  g().MoveBackgroundElementsDown(false);
  f.Frames(30, kDt);
  EXPECT_LT(Y(fe), rest);
  EXPECT_FLOAT_EQ(Rich(Square("bgElement_26_Fe").SecondaryText).color.a, 1);
  EXPECT_FLOAT_EQ(Rich(Square("bgElement_26_Fe").AtomicNumberText).color.a, 1);
  // The primary label rests at 25 on the menus and at 20 behind a quiz, where the other two labels
  // are hidden.
  EXPECT_FLOAT_EQ(Square("bgElement_26_Fe").PrimaryText->LocalPosition().y, 25);
}

// The number takes the symbol's place when the symbol is the answer and in the three types that
// ask for a name; it stays away when the number or the weight is the answer. The text is read with
// no frame in between, so the swap happens inside the call.
TEST_F(TitleBackground, TypedAnswerQuizzesNeverShowWhatIsAsked) {
  struct Case {
    GameType* type;
    const char* iron;  // what Fe's square shows behind the quiz
  } cases[] = {
      {&GameController::nameToAtomicNumber, "Fe"}, {&GameController::nameToAtomicSymbol, "26"},
      {&GameController::nameToAtomicWeight, "Fe"}, {&GameController::atomicNumberToName, "26"},
      {&GameController::atomicSymbolToName, "26"}, {&GameController::atomicWeightToName, "26"},
  };
  for (const Case& c : cases) {
    // Format and type have to be set before the stop, which picks the text from them.
    g().currentGameFormat = &GameController::textInputGameFormat;
    g().currentGameType = c.type;
    g().StopMovingElementsDown();
    EXPECT_EQ(Rich(Square("bgElement_26_Fe").PrimaryText).text, c.iron) << c.type->abbreviation;
    // A second square follows the same choice with its own values. The std::string is needed to
    // compare the text rather than two pointers.
    EXPECT_EQ(Rich(Square("bgElement_79_Au").PrimaryText).text, std::string(c.iron) == "Fe" ? "Au" : "79");
    g().MoveBackgroundElementsDown(false);
    EXPECT_EQ(Rich(Square("bgElement_26_Fe").PrimaryText).text, "Fe") << "the symbol returns on the menus";
    f.Frames(60, kDt);
  }
  // Other formats leave the symbols in place.
  g().currentGameFormat = &GameController::multipleChoiceGameFormat;
  // The same type gave "26" with typed answers, so here the format alone keeps the symbol.
  g().currentGameType = &GameController::nameToAtomicSymbol;
  g().StopMovingElementsDown();
  EXPECT_EQ(Rich(Square("bgElement_26_Fe").PrimaryText).text, "Fe");
}

TEST(TitleBackgroundScene, ASquareWithoutAnAtomicNumberIsKeptButLinksNoElement) {
  GameFixture f;
  UiNode* iron = f.scene->Find("bgElement_26_Fe");
  // The whole text has to be a number from 1 to 118: 0 and 119 lie just outside, and "26 " fails
  // for its trailing space.
  for (const char* text : {"x", "", "0", "119", "26 "}) {
    Rich(iron->Find("Number")).text = text;
    f.game->InitializeBackgroundElements();
    ASSERT_EQ(f.game->backgroundElements.size(), f.game->backgroundElementsObjects.size());
    for (const auto& square : f.game->backgroundElements) {
      if (square.Object == iron) {
        EXPECT_EQ(square.Element, nullptr) << '"' << text << '"';
      }
    }
  }
  // The label still holds "26 " from the last round. With no element to take a number from, Fe
  // keeps its symbol, while Au, still linked, changes to 79.
  f.Start();
  f.game->currentGameFormat = &GameController::textInputGameFormat;
  f.game->currentGameType = &GameController::nameToAtomicSymbol;
  f.game->StopMovingElementsDown();
  EXPECT_EQ(Rich(iron->Find("Symbol")).text, "Fe");
  EXPECT_EQ(Rich(f.scene->Find("bgElement_79_Au")->Find("Symbol")).text, "79");
}

// The whole game: squares fall on the title of a normal device, stay put on a low-quality one.
TEST(TitleBackgroundDevice, LowQualityDevicesKeepTheSquaresStill) {
  // 1024 MB still counts as low quality, 1025 no longer does.
  for (const auto& [memory, still] : {std::pair{"1024", true}, {"1025", false}}) {
    testing::DriverHarness h({"--dt", "0.05", "--memory-mb", memory});
    auto get = [&](const char* name, const char* within) {
      // Each square has children called Symbol, Name and Number, so a lookup has to be narrowed to
      // one square.
      return h.Ok({{"cmd", "get"}, {"name", name}, {"within", within}});
    };
    const auto before = get("bgElement_26_Fe", "backgroundElementsObjects")["localPosition"];
    const auto symbolBefore = get("Symbol", "bgElement_26_Fe")["localPosition"];
    h.Ok({{"cmd", "advance"}, {"seconds", 3}});
    EXPECT_EQ(h.Ok({{"cmd", "state"}})["state"]["isLowQualityDevice"], still) << memory;
    const auto after = get("bgElement_26_Fe", "backgroundElementsObjects")["localPosition"];
    const auto symbolAfter = get("Symbol", "bgElement_26_Fe")["localPosition"];
    if (still) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(symbolAfter, symbolBefore) << "the primary label does not slide";
    } else {
      // From standstill, 60 frames of 0.05 s with 0.6 more speed in each cover 0.03 x 1830 = 54.9
      // units, only a little over the 50 required.
      EXPECT_LT(after[1].get<double>(), before[1].get<double>() - 50);
      EXPECT_NEAR(symbolAfter[1].get<double>(), 25, 1e-3);
    }
    // The labels fade in either way.
    EXPECT_DOUBLE_EQ(get("Name", "bgElement_26_Fe")["label"]["color"][3].get<double>(), 1.0) << memory;
    EXPECT_DOUBLE_EQ(get("Number", "bgElement_26_Fe")["label"]["color"][3].get<double>(), 1.0) << memory;
  }
}

}  // namespace
}  // namespace valence
