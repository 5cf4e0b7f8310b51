// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/frame_tasks.h"

namespace valence::platform {
namespace {

// Pins down when and in what order the coroutine scheduler resumes its tasks. The fixture's small
// coroutines append "name@frame" to a shared log as they run, and the tests start them, advance
// the scheduler in steps of this length and compare the whole log, so a wrong order fails as
// surely as a wrong frame. Other tests cover stopping, release of coroutine state, the clock a
// task sees and the time until the next task is due.
constexpr float kFrame = 0.1f;

class FrameTaskSemantics : public ::testing::Test {
 protected:
  // "name@frame" for every step a task runs.
  void Mark(const std::string& name) { log.push_back(name + "@" + std::to_string(scheduler.Clock().frameCount)); }

  // Logs frames + 1 times: once in its first step and once after each wait. With 0 frames it ends
  // without suspending. The name is taken by value so that it lives in the coroutine frame; a
  // reference to a temporary would dangle after the first wait.
  Task Ticker(std::string name, int frames) {
    Mark(name);
    for (int i = 0; i < frames; ++i) {
      co_await NextFrame{};
      Mark(name);
    }
  }
  // Has no end of its own, so it runs until it is stopped or its scheduler is destroyed.
  Task Forever(std::string name) {
    for (;;) {
      Mark(name);
      co_await NextFrame{};
    }
  }
  Task Sleeper(std::string name, double seconds) {
    co_await WaitForSeconds{seconds};
    Mark(name);
  }
  Task UnscaledSleeper(std::string name, double seconds) {
    co_await WaitForUnscaledSeconds{seconds};
    Mark(name);
  }
  // The handle comes by pointer and is read when the body runs, so what counts is its value at
  // that moment, not when the task was made.
  Task AwaitHandle(std::string name, const TaskHandle* other) {
    co_await *other;
    Mark(name);
  }
  // The child is awaited directly, without a call to Start; its first step runs as soon as the
  // parent reaches the await.
  Task AwaitChild(std::string name, int childFrames) {
    co_await Ticker(name + ".child", childFrames);
    Mark(name);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scheduler.RunFrame(kFrame);
  }

  TaskScheduler scheduler;
  std::vector<std::string> log;
  using Log = std::vector<std::string>;
};

TEST_F(FrameTaskSemantics, FirstStepRunsInsideStart) {
  const TaskHandle h = scheduler.Start(Ticker("a", 1));
  EXPECT_EQ(log, Log{"a@0"});
  EXPECT_TRUE(scheduler.IsRunning(h));
  // A task without waits ends inside Start.
  EXPECT_FALSE(scheduler.IsRunning(scheduler.Start(Ticker("b", 0))));
  EXPECT_EQ(log, (Log{"a@0", "b@0"}));
  EXPECT_EQ(scheduler.RunningCount(), 1u);
}

// Task a ends in frame 1 and leaves a gap between c and b. Task d, started afterwards, must resume
// behind b and not take over that gap.
TEST_F(FrameTaskSemantics, TasksResumeInStartOrder) {
  scheduler.Start(Ticker("c", 3));
  scheduler.Start(Ticker("a", 1));
  scheduler.Start(Ticker("b", 3));
  Frames(1);
  scheduler.Start(Ticker("d", 2));  // started later, resumes last
  log.clear();
  Frames(2);
  EXPECT_EQ(log, (Log{"c@2", "b@2", "d@2", "c@3", "b@3", "d@3"}));
}

// The log shows step@1 ahead of task@1, so the frame count has already advanced when frame steps
// run. After removal there is no step@2.
TEST_F(FrameTaskSemantics, FrameStepsRunBeforeTasks) {
  scheduler.Start(Ticker("task", 2));
  const int step = scheduler.AddFrameStep([this] { Mark("step"); });
  Frames(1);
  scheduler.RemoveFrameStep(step);
  Frames(1);
  EXPECT_EQ(log, (Log{"task@0", "step@1", "task@1", "task@2"}));
}

TEST_F(FrameTaskSemantics, ATaskStartedInAFrameStepDoesNotRunAgainThatFrame) {
  const int step = scheduler.AddFrameStep([this] { scheduler.Start(Ticker("late", 1)); });
  Frames(1);
  // Without the removal, frame 2 would start a second task and log late@2 twice.
  scheduler.RemoveFrameStep(step);
  Frames(1);
  EXPECT_EQ(log, (Log{"late@1", "late@2"}));
}

// Owns the child until it moves it into Start. The child's body does not run when the Task is
// made, which is why its first mark is child@1 and not child@0.
Task Spawner(TaskScheduler* scheduler, Task child) {
  co_await NextFrame{};
  scheduler->Start(std::move(child));
}

TEST_F(FrameTaskSemantics, ATaskStartedByATaskDoesNotRunAgainThatFrame) {
  scheduler.Start(Spawner(&scheduler, Ticker("child", 2)));
  Frames(3);
  EXPECT_EQ(log, (Log{"child@1", "child@2", "child@3"}));
}

struct WaitCase {
  double seconds;
  int startFrame;   // frames run before the task starts
  int resumeFrame;  // the first frame whose time reaches start + seconds
};

// With frames of 0.1, a wait of 0.25 passes over frame 2 (0.2) and ends in frame 3. A wait of 0
// still suspends until the next frame. Each case gets its own scheduler so that its frame count
// starts at zero.
TEST_F(FrameTaskSemantics, WaitForSecondsResumesAtTheFirstFrameThatReachesTheTarget) {
  const WaitCase cases[] = {
      {0.3, 0, 3}, {0.25, 0, 3}, {0.3, 1, 4}, {0.1, 0, 1}, {0.05, 0, 1}, {0, 0, 1}, {1.0, 0, 10}, {0.7, 5, 12},
  };
  for (const WaitCase& c : cases) {
    TaskScheduler s;
    for (int i = 0; i < c.startFrame; ++i) s.RunFrame(kFrame);
    std::uint64_t resumedAt = 0;
    // Everything is passed as a parameter because parameters are copied into the coroutine frame,
    // while captures would stay in the lambda object.
    auto sleeper = [](TaskScheduler* sch, double seconds, std::uint64_t* at) -> Task {
      co_await WaitForSeconds{seconds};
      *at = sch->Clock().frameCount;
    };
    const TaskHandle h = s.Start(sleeper(&s, c.seconds, &resumedAt));
    // The bound of 20 keeps a sleeper that never wakes from hanging the test; resumedAt then stays
    // 0, which no case expects.
    for (int i = 0; i < 20 && s.IsRunning(h); ++i) s.RunFrame(kFrame);
    EXPECT_EQ(resumedAt, static_cast<std::uint64_t>(c.resumeFrame)) << c.seconds << " from frame " << c.startFrame;
  }
}

TEST_F(FrameTaskSemantics, AWaiterResumesInTheFrameTheAwaitedTaskEnds) {
  TaskHandle early;
  TaskHandle late;
  // One waiter started before the task it waits for, one after it.
  scheduler.Start(AwaitHandle("before", &late));  // `late` is still empty: nothing to wait for
  early = scheduler.Start(Ticker("early", 2));
  late = scheduler.Start(Ticker("late", 2));
  scheduler.Start(AwaitHandle("afterEarly", &early));
  scheduler.Start(AwaitChild("parent", 1));
  // In frame 2 afterEarly logs before late, although late was started first: a waiter runs right
  // where the awaited task ends, not at its own place in the start order. The parent likewise
  // follows its child within frame 1.
  Frames(3);
  EXPECT_EQ(log, (Log{"before@0", "early@0", "late@0", "parent.child@0", "early@1", "late@1", "parent.child@1",
                      "parent@1", "early@2", "afterEarly@2", "late@2"}));
}

TEST_F(FrameTaskSemantics, AwaitingAFinishedTaskGoesOnAtOnce) {
  const TaskHandle done = scheduler.Start(Ticker("done", 0));
  scheduler.Start(AwaitHandle("waiter", &done));
  scheduler.Start(AwaitChild("parent", 0));
  EXPECT_EQ(log, (Log{"done@0", "waiter@0", "parent.child@0", "parent@0"}));
}

// Stop does not run the waiter itself. It is called after frame 1, and the waiter logs in frame 2.
TEST_F(FrameTaskSemantics, StopEndsATaskAndWakesItsWaitersNextFrame) {
  const TaskHandle forever = scheduler.Start(Forever("f"));
  scheduler.Start(AwaitHandle("waiter", &forever));
  Frames(1);
  scheduler.Stop(forever);
  EXPECT_FALSE(scheduler.IsRunning(forever));
  Frames(2);
  EXPECT_EQ(log, (Log{"f@0", "f@1", "waiter@2"}));
  scheduler.Stop(forever);  // stopping again, or after it is gone, is harmless
  scheduler.Stop(TaskHandle{});
  EXPECT_EQ(scheduler.RunningCount(), 0u);
}

// The victim's handle is read only after the first wait, so a test may fill it in after starting
// this task.
Task Stopper(TaskScheduler* scheduler, const TaskHandle* victim, std::vector<std::string>* log) {
  co_await NextFrame{};
  scheduler->Stop(*victim);
  log->push_back("stop");
}

TEST_F(FrameTaskSemantics, StoppingFromInsideAnotherTask) {
  TaskHandle later, earlier;
  earlier = scheduler.Start(Forever("earlier"));
  const TaskHandle stopsLater = scheduler.Start(Stopper(&scheduler, &later, &log));
  const TaskHandle stopsEarlier = scheduler.Start(Stopper(&scheduler, &earlier, &log));
  later = scheduler.Start(Forever("later"));
  scheduler.Start(AwaitHandle("waiter", &later));
  log.clear();
  Frames(3);
  // `later` is stopped before its turn in frame 1; `earlier` had its turn already.
  EXPECT_EQ(log, (Log{"earlier@1", "stop", "stop", "waiter@2"}));
  EXPECT_FALSE(scheduler.IsRunning(stopsLater));
  EXPECT_FALSE(scheduler.IsRunning(stopsEarlier));
}

// The first wait is needed because the caller's handle is assigned only once Start has returned.
// After Stop the coroutine still uses its log parameter, so its frame has to live until the step
// reaches the next wait.
Task StopSelf(TaskScheduler* scheduler, const TaskHandle* self, std::vector<std::string>* log) {
  co_await NextFrame{};
  scheduler->Stop(*self);
  log->push_back("rest of the step");
  co_await NextFrame{};
  log->push_back("never");
}

TEST_F(FrameTaskSemantics, ATaskThatStopsItselfFinishesItsStepOnly) {
  TaskHandle self;
  self = scheduler.Start(StopSelf(&scheduler, &self, &log));
  Frames(3);
  EXPECT_EQ(log, Log{"rest of the step"});
  EXPECT_FALSE(scheduler.IsRunning(self));
}

Task Holder([[maybe_unused]] std::shared_ptr<int> held) {
  for (;;) co_await NextFrame{};
}

// The use count tells how many coroutine frames still hold the pointer: 1 here plus 2 tasks makes
// 3, stopping one leaves 2, and destroying the scheduler frees the other.
TEST_F(FrameTaskSemantics, StoppedAndPendingTasksReleaseTheirState) {
  auto held = std::make_shared<int>(0);
  {
    TaskScheduler local;
    const TaskHandle stopped = local.Start(Holder(held));
    local.Start(Holder(held));
    EXPECT_EQ(held.use_count(), 3);
    local.Stop(stopped);
    // The count is checked only after a frame has run, so the test does not demand that Stop
    // itself frees the state.
    local.RunFrame(kFrame);
    EXPECT_EQ(held.use_count(), 2);
  }
  EXPECT_EQ(held.use_count(), 1);
  // A task made but never started is freed with its Task object.
  { Task unused = Holder(held); }
  EXPECT_EQ(held.use_count(), 1);
}

TEST_F(FrameTaskSemantics, CurrentClockGivesTheRunningFrame) {
  std::vector<float> seen;
  auto reader = [](std::vector<float>* out) -> Task {
    for (int i = 0; i < 3; ++i) {
      out->push_back((co_await CurrentClock{}).deltaTime);
      co_await NextFrame{};
    }
  };
  // Sets the delta seen by a step that runs in Start before any frame. All three deltas are exact
  // binary fractions, so the vectors can be compared for equality.
  scheduler.SetInitialDeltaTime(0.5f);
  scheduler.Start(reader(&seen));
  scheduler.RunFrame(0.25f);
  scheduler.RunFrame(0.125f);
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.25f, 0.125f}));
}

TEST_F(FrameTaskSemantics, TheSchedulerTellsHowLongUntilATaskIsDue) {
  EXPECT_EQ(scheduler.SecondsUntilDue(), std::numeric_limits<double>::infinity()) << "nothing waits";
  scheduler.Start(Sleeper("late", 1.5));
  scheduler.Start(Sleeper("soon", 0.5));
  EXPECT_DOUBLE_EQ(scheduler.SecondsUntilDue(), 0.5);
  Frames(2);
  EXPECT_NEAR(scheduler.SecondsUntilDue(), 0.3, 1e-6) << "the clock moved on";
  Frames(3);
  EXPECT_EQ(log, Log{"soon@5"});
  EXPECT_NEAR(scheduler.SecondsUntilDue(), 1.0, 1e-6) << "the next sleeper";
  const TaskHandle ticking = scheduler.Start(Ticker("tick", 2));
  EXPECT_EQ(scheduler.SecondsUntilDue(), 0) << "a task waits for the next frame";
  Frames(2);
  EXPECT_FALSE(scheduler.IsRunning(ticking));
  EXPECT_NEAR(scheduler.SecondsUntilDue(), 0.8, 1e-6);
  // A wait on the unscaled clock (the wall clock of a window whose frame times are capped).
  scheduler.Start(UnscaledSleeper("wall", 0.5));
  // The second argument advances the unscaled clock by itself. Afterwards the scaled sleeper has
  // 0.7 left and the unscaled one 0.25, so the latter decides.
  scheduler.RunFrame(kFrame, 0.25);
  EXPECT_NEAR(scheduler.SecondsUntilDue(), 0.25, 1e-6);
  scheduler.RunFrame(kFrame, 0.25);
  EXPECT_EQ(log.back(), "wall@9") << "half a second of the unscaled clock, a fifth of the scaled one";
  // A task waiting for one that is stopped resumes in the next frame.
  const TaskHandle sleeper = scheduler.Start(Sleeper("stopped", 30));
  scheduler.Start(AwaitHandle("waiter", &sleeper));
  scheduler.Stop(sleeper);
  EXPECT_EQ(scheduler.SecondsUntilDue(), 0);
}

}  // namespace
}  // namespace valence::platform
