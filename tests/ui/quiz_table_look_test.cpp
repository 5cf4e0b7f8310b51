// SPDX-License-Identifier: GPL-3.0-or-later
// The quiz table during play: its plate fills the gaps where the rounded cells meet, whatever lies
// behind, and a wrong tap turns the tapped cell the wrong colour for a moment.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "results/result_colours.h"
#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::DriverHarness;

struct Level {
  const char* title;
  const PeriodicTableSpecs* level;
};

void PrintTo(const Level& l, std::ostream* out) { *out << l.title; }

class QuizTablePlate : public ::testing::TestWithParam<Level> {};

TEST_P(QuizTablePlate, WhereFourCellsMeetThePlateShows) {
  DriverHarness h({"--seed", "3"});
  testing::StartQuiz(h, GameController::periodicTableGameFormat, GameController::nameToAtomicNumber, *GetParam().level);
  GameController& g = h.Game();
  // The corner that iron, cobalt, ruthenium and rhodium share, in screen pixels (y down).
  const json fe = h.Ok({{"cmd", "get"}, {"name", testing::CellName(g, 26)}, {"within", "q_quizTableParent"}});
  const double x = fe["worldRect"][0].get<double>() + fe["worldRect"][2].get<double>();
  const double y = fe["worldRect"][1].get<double>() + fe["worldRect"][3].get<double>();
  const platform::Compositor& frame = h.DrawFrame();
  const platform::Pixel p = frame.PixelAt(static_cast<int>(std::lround(x)) - 1, static_cast<int>(std::lround(y)) - 1);
  // The plate is pale and cool; the squares behind are warm or coloured, the cells' rims darker.
  EXPECT_GE(p.r, 0xD0) << "r";
  EXPECT_GE(p.b, p.r) << "not the plate's cool grey: " << int(p.r) << "," << int(p.g) << "," << int(p.b);
  // One plate, under the lowest grid shown, so that the background's cells are not hidden under it.
  const bool background = g.periodicTable.QuizTableBackground->ActiveSelf();
  const platform::Image* tablePlate = g.periodicTable.QuizTable->Child(0)->image();
  const platform::Image* backgroundPlate = g.periodicTable.QuizTableBackground->Child(0)->image();
  ASSERT_NE(tablePlate, nullptr);
  EXPECT_EQ(tablePlate->enabled, !background);
  EXPECT_EQ(backgroundPlate != nullptr && backgroundPlate->enabled, background);
}

INSTANTIATE_TEST_SUITE_P(Levels, QuizTablePlate,
                         ::testing::Values(Level{"TenElements", &GameController::level1},
                                           Level{"WholeTable", &GameController::level8}),
                         [](const ::testing::TestParamInfo<Level>& param) { return std::string(param.param.title); });

TEST(QuizTableLook, AWrongTapTurnsTheTappedCellTheWrongColourForAMoment) {
  for (const bool colourBlind : {false, true}) {
    DriverHarness h({"--seed", "3"});
    GameController& g = h.Game();
    g.colourBlindColours = colourBlind;
    testing::StartQuiz(h, GameController::periodicTableGameFormat, GameController::nameToAtomicNumber, GameController::level1);
    const int asked = g.currentElement->AtomicNumber;
    const int other = asked == 1 ? 2 : 1;
    const platform::Color own = g.periodicTable.Elements[static_cast<std::size_t>(other - 1)].QuizElement_Image->color;
    h.Ok({{"cmd", "tap"}, {"name", testing::CellName(g, other)}, {"within", "q_quizTableParent"}});
    // Past the answer's flight to the right cell, into the flash.
    for (int i = 0; i < 60 && g.periodicTable.Elements[static_cast<std::size_t>(other - 1)].QuizElement_Image->color == own; ++i) {
      h.Ok({{"cmd", "frames"}, {"n", 1}});
    }
    h.Ok({{"cmd", "advance"}, {"seconds", 0.15}});
    const platform::Color shown = g.periodicTable.Elements[static_cast<std::size_t>(other - 1)].QuizElement_Image->color;
    const platform::Color wrong = WrongColour(colourBlind);
    EXPECT_NEAR(shown.r, wrong.r, 0.02) << colourBlind;
    EXPECT_NEAR(shown.g, wrong.g, 0.02) << colourBlind;
    EXPECT_NEAR(shown.b, wrong.b, 0.02) << colourBlind;
    h.Ok({{"cmd", "advance"}, {"seconds", 2}});
    const platform::Color after = g.periodicTable.Elements[static_cast<std::size_t>(other - 1)].QuizElement_Image->color;
    EXPECT_NEAR(after.r, own.r, 1e-3) << "back to its own";
    EXPECT_NEAR(after.b, own.b, 1e-3) << "back to its own";
  }
}

}  // namespace
}  // namespace valence
