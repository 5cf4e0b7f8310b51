// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence::testing {
namespace {

// Holds a running multiple-choice quiz, advances the driver's time, and checks that neither the
// timer nor the move to the next question progresses until the hold is released.
TEST(HeldGame, ClockAndAnimationsWaitWhileHeld) {
  DriverHarness h({"--dt", "0.05", "--seed", "1"});
  StartQuiz(h, GameController::multipleChoiceGameFormat, GameController::nameToAtomicSymbol, GameController::level2);
  h.Ok({{"cmd", "advance"}, {"seconds", 2}});
  const int start = State(h)["timerVal"];
  h.App().SetHeld(true);
  h.Ok({{"cmd", "advance"}, {"seconds", 30}});
  EXPECT_EQ(State(h)["timerVal"], start);
  // A tapped option's feedback waits too: the next question comes only once time moves again.
  const nlohmann::json state = State(h);
  const int asked = state["currentElement"];
  int box = 0;
  while (state["multipleChoiceOptions"][static_cast<std::size_t>(box)] != asked) ++box;
  // Option nodes are numbered from 1 but the state's array from 0, so a match at index 2 taps
  // q_Option_3.
  h.Ok({{"cmd", "tap"}, {"name", "q_Option_" + std::to_string(box + 1)}});
  h.Ok({{"cmd", "advance"}, {"seconds", 10}});
  EXPECT_EQ(State(h)["currentElement"], asked);
  h.App().SetHeld(false);
  h.Ok({{"cmd", "advance"}, {"seconds", 5}});
  // Only the 5 seconds after release count; had the held 30 and 10 run too, this would read start
  // + 45.
  EXPECT_EQ(State(h)["timerVal"], start + 5);
  EXPECT_NE(State(h)["currentElement"], asked);
}

}  // namespace
}  // namespace valence::testing
