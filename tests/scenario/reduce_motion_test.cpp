// SPDX-License-Identifier: GPL-3.0-or-later
// Less motion, as the settings screen's switch asks: kept in the store across starts, and then the title's
// squares stand still and the answer boxes come upright, without a tilt.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence::testing {
namespace {

// Plays the game twice through the driver, once with full motion and once with the setting tapped
// on, and compares what moves and tilts. Each pass has its own store, written by one harness and
// read by a second. LowestSquare reduces the background to its smallest y, so two readings a
// second apart show whether the squares moved; with no live square it returns 1e9 both times,
// which would fail the full-motion pass.
float LowestSquare(GameController& g) {
  float y = 1e9f;
  for (const GameController::BackgroundElement& square : g.backgroundElements) {
    if (square.Object) y = std::min(y, square.Object->WorldBounds().y);
  }
  return y;
}

TEST(ReduceMotion, TheSwitchIsKeptAndStillsTheSquaresAndTheTilts) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduced" : "full motion");
    const std::string prefs = TempPath(reduce ? "reduced.sqlite" : "full.sqlite");
    {
      // The inner scope ends this first game before the second opens the same store, so the value
      // checked there has to come from the file.
      DriverHarness h({"--dt", "0.05", "--prefs", prefs});
      h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
      h.Ok({{"cmd", "tap"}, {"name", "settingsButton"}});
      h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
      if (reduce) {
        EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "m8_ReduceMotion"}})["hit"], "m8_ReduceMotion");
      }
      h.Ok({{"cmd", "advance"}, {"seconds", 1}});
      EXPECT_EQ(h.Game().reduceMotion, reduce);
    }
    DriverHarness h({"--dt", "0.05", "--seed", "2", "--prefs", prefs});
    GameController& g = h.Game();
    EXPECT_EQ(g.reduceMotion, reduce) << "kept in the store";
    h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
    const float before = LowestSquare(g);
    h.Ok({{"cmd", "advance"}, {"seconds", 1}});
    EXPECT_EQ(LowestSquare(g) != before, !reduce) << "the title's squares fall only with full motion";
    StartQuiz(h, GameController::multipleChoiceGameFormat, GameController::nameToAtomicNumber, GameController::level1);
    int tilted = 0;
    for (int i = 1; i <= 6; ++i) {
      const nlohmann::json frame = Get(h, "q_OptionFrame_" + std::to_string(i));
      // Half a degree separates a tilt from rounding; one tilted frame of the six satisfies full
      // motion, while reduced motion allows none.
      if (std::fabs(frame["rotation"].get<float>()) > 0.5f) ++tilted;
    }
    EXPECT_EQ(tilted > 0, !reduce);
  }
}

}  // namespace
}  // namespace valence::testing
