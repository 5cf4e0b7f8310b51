// SPDX-License-Identifier: GPL-3.0-or-later
// Still screens let the frame loop sleep until a task is due; moving ones keep the display's pace.

#include <gtest/gtest.h>

#include <limits>

#include "app/frame_pacing.h"
#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence {
namespace {

using testing::DriverHarness;

constexpr double kPeriod = 1.0 / 60;
constexpr double kNever = std::numeric_limits<double>::infinity();

TEST(FramePacing, SleepsOnlyWhenNothingMovedAndNoTaskIsDueByTheNextRefresh) {
  struct Case {
    bool changed;
    double due;
    double wait;
    bool sleeping;
  };
  const Case cases[] = {
      {true, kNever, kPeriod, false},   // something moved
      {false, 0, kPeriod, false},       // a task waits for the next frame
      {false, kPeriod / 2, kPeriod, false},
      {false, 0.4, 0.4, true},          // until the task is due
      {false, kNever, app::kLongestSleep, true},
      {false, 30, app::kLongestSleep, true},
  };
  for (const Case& c : cases) {
    const app::FramePace pace = app::PaceAfterFrame(c.changed, c.due, kPeriod);
    EXPECT_DOUBLE_EQ(pace.waitSeconds, c.wait) << c.changed << " " << c.due;
    EXPECT_EQ(pace.sleeping, c.sleeping) << c.changed << " " << c.due;
  }
}

TEST(FramePacing, TheFrameAfterASleepCoversAllOfItAndAStallIsCapped) {
  const app::FramePace moving = app::PaceAfterFrame(true, kNever, kPeriod);
  EXPECT_DOUBLE_EQ(app::NextFrameTime(kPeriod, moving), kPeriod);
  EXPECT_DOUBLE_EQ(app::NextFrameTime(2.0, moving), app::kLongestStep) << "a stall does not leap animations";
  const app::FramePace asleep = app::PaceAfterFrame(false, 0.7, kPeriod);
  EXPECT_DOUBLE_EQ(app::NextFrameTime(0.7, asleep), 0.7) << "the timer that ended the sleep is due";
  EXPECT_DOUBLE_EQ(app::NextFrameTime(0.2, asleep), 0.2) << "input woke it early";
  EXPECT_DOUBLE_EQ(app::NextFrameTime(5.0, asleep), 0.7 + app::kLongestStep);
  EXPECT_DOUBLE_EQ(app::NextFrameTime(-1, asleep), 0);
}

// A question shown and not answered changes once a second (its clock): nothing may ask for every frame.
TEST(StillScreens, AQuestionWaitsForItsClockNotForEachFrame) {
  DriverHarness h({"--dt", "0.0166667"});
  testing::StartQuiz(h, GameController::multipleChoiceGameFormat, GameController::atomicWeightToName,
                     GameController::level1);
  h.Ok({{"cmd", "advance"}, {"seconds", 2.5}});
  const auto clock = [&] { return h.Game().timer->label()->text; };
  const std::string shown = clock();
  const double due = h.App().Tasks().SecondsUntilDue();
  EXPECT_GT(due, 0.1) << "a task polls every frame";
  EXPECT_LE(due, 1.0);
  // The clock still moves on when its second is over.
  h.Ok({{"cmd", "advance"}, {"seconds", due + 0.02}});
  EXPECT_NE(clock(), shown);
}

// The title's squares fall every frame.
TEST(StillScreens, TheTitleKeepsThePace) {
  DriverHarness h;
  h.Ok({{"cmd", "advance"}, {"seconds", testing::kSettle}});
  EXPECT_EQ(h.App().Tasks().SecondsUntilDue(), 0);
}

}  // namespace
}  // namespace valence
