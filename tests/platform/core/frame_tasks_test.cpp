// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/frame_tasks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valence::platform {
namespace {

// Runs one coroutine through the scheduler's basic life: the first step happens inside Start, then
// one step in each frame until it ends.
Task Record(std::vector<std::string>* log, std::string name, int frames) {
  log->push_back(name + ":start");
  for (int i = 0; i < frames; ++i) {
    co_await NextFrame{};
    log->push_back(name + ":" + std::to_string(i + 1));
  }
}

TEST(FrameTasks, FirstStepRunsInsideStart) {
  TaskScheduler s;
  std::vector<std::string> log;
  const TaskHandle h = s.Start(Record(&log, "a", 2));
  EXPECT_EQ(log, std::vector<std::string>{"a:start"});
  EXPECT_TRUE(s.IsRunning(h));
  s.RunFrame(0.1f);
  s.RunFrame(0.1f);
  // Two waits take two frames, and the task counts as finished within the second, with no extra
  // frame needed.
  EXPECT_FALSE(s.IsRunning(h));
  EXPECT_EQ(log, (std::vector<std::string>{"a:start", "a:1", "a:2"}));
}

}  // namespace
}  // namespace valence::platform
