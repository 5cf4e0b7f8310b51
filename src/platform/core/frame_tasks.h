// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Frame tasks: routines that run across frames, on C++20 coroutines.
//
//   Task Blink(UiNode* node) {
//     node->SetActive(false);
//     co_await WaitForSeconds{0.5};
//     node->SetActive(true);
//   }
//   scheduler.Start(Blink(node));   // the first step (up to the first wait) runs inside Start
//
// Inside a task: `co_await NextFrame{}` waits one frame, `co_await WaitForSeconds{s}` waits s seconds of
// the clock (`WaitForUnscaledSeconds{s}` of the unscaled clock), `co_await OtherTask(...)` starts another task and waits for its end, `co_await handle` waits
// for a task already started, and `co_await CurrentClock{}` gives the frame clock without waiting.
// Each frame the scheduler runs the per-frame steps first, then resumes the tasks whose wait is over in
// the order they were started. A task whose awaited task ends resumes at once, in the same frame.
// Task coroutines take their parameters by value: a reference dangles once the caller's frame is gone.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace valence::platform {

struct FrameClock {
  double time = 0;          // seconds since start-up, the sum of all frame times
  float deltaTime = 0;      // the current frame's elapsed time
  double unscaledTime = 0;  // wall clock in a window, equal to `time` when headless
  std::uint64_t frameCount = 0;
};

class TaskScheduler;

// Identifies a started task; stays valid (and reports not running) after the task ends.
struct TaskHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(TaskHandle, TaskHandle) = default;
};

class [[nodiscard]] Task {
 public:
  struct promise_type {
    TaskScheduler* scheduler = nullptr;
    std::uint64_t id = 0;
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { throw; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  // Awaited inside another task: starts this one and waits for its end.
  struct Awaiter {
    Handle child;
    TaskHandle started;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() && { return Awaiter{Release(), {}}; }

  Handle Release() { return std::exchange(handle_, nullptr); }

 private:
  explicit Task(Handle h) : handle_(h) {}
  Handle handle_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForUnscaledSeconds {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

struct CurrentClock {
  const FrameClock* clock = nullptr;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Task::Handle h);  // never suspends
  const FrameClock& await_resume() const noexcept { return *clock; }
};

// Awaiting a handle waits for a task that was started elsewhere.
struct TaskAwaiter {
  TaskHandle task;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};
inline TaskAwaiter operator co_await(TaskHandle handle) { return TaskAwaiter{handle}; }

class TaskScheduler {
 public:
  TaskScheduler();
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Runs the task's first step now, then once per frame until it ends or is stopped.
  TaskHandle Start(Task task);
  // The task never resumes again; tasks waiting for it resume in the next frame.
  void Stop(TaskHandle task);
  bool IsRunning(TaskHandle task) const;
  std::size_t RunningCount() const;

  // Per-frame steps run every frame, before the tasks, in the order they were added.
  int AddFrameStep(std::function<void()> step);
  void RemoveFrameStep(int id);

  // The clock's elapsed time before the first frame (the first steps of start-up tasks see it).
  void SetInitialDeltaTime(float dt) { clock_.deltaTime = dt; }
  // One frame: advances the clock by dt (and the unscaled clock by unscaledDt, or dt when negative).
  void RunFrame(float dt, double unscaledDt = -1);
  const FrameClock& Clock() const { return clock_; }
  // Seconds of the clock until a task is due to resume: 0 when one waits for the next frame, infinity
  // when none waits for a frame or for time. Per-frame steps are not counted.
  double SecondsUntilDue() const;

 private:
  friend struct Task::Awaiter;
  friend struct NextFrame;
  friend struct WaitForSeconds;
  friend struct WaitForUnscaledSeconds;
  friend struct TaskAwaiter;
  struct Entry;

  Entry* Find(std::uint64_t id) const;
  TaskHandle StartHandle(Task::Handle handle);
  void Resume(Entry& entry);
  void Finish(Entry& entry);
  void WaitFrame(std::uint64_t id);
  void WaitSeconds(std::uint64_t id, double seconds, bool unscaled = false);
  bool WaitTask(std::uint64_t id, TaskHandle task);  // false when that task is not running
  void Compact();

  FrameClock clock_;
  std::uint64_t nextId_ = 1;
  std::vector<std::unique_ptr<Entry>> entries_;  // in start order
  struct Step {
    int id;
    std::function<void()> run;
  };
  std::vector<Step> steps_;
  int nextStepId_ = 1;
};

}  // namespace valence::platform
