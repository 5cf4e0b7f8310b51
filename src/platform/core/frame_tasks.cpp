// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/frame_tasks.h"

#include <algorithm>
#include <limits>

namespace valence::platform {

namespace {
// Frame times accumulate in floating point; a wait that lands within this of its end is over.
constexpr double kTimeTolerance = 1e-9;
}  // namespace

// One started task and what it waits for. `wait` decides which other fields count: waitFrame for
// Frame and Seconds, waitUntil and unscaled for Seconds, waitTask for Task. An Ended entry keeps
// its coroutine until Compact, so a task can be stopped from within its own step.
struct TaskScheduler::Entry {
  enum class Wait { Running, Frame, Seconds, Task, Ended };
  std::uint64_t id = 0;
  Task::Handle handle;
  Wait wait = Wait::Running;
  std::uint64_t waitFrame = 0;  // the frame in which the wait began
  double waitUntil = 0;
  bool unscaled = false;  // waitUntil is on the unscaled clock
  std::uint64_t waitTask = 0;
};

Task& Task::operator=(Task&& other) noexcept {
  // Without this test, assigning a task to itself would destroy the coroutine it is about to keep.
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();  // never started
}

bool Task::Awaiter::await_suspend(Handle parent) {
  TaskScheduler& scheduler = *parent.promise().scheduler;
  // The child runs its first step before the parent is recorded as waiting. If it ends within that
  // step, WaitTask returns false and the parent carries on without suspending.
  started = scheduler.StartHandle(child);
  return scheduler.WaitTask(parent.promise().id, started);
}

void NextFrame::await_suspend(Task::Handle h) const { h.promise().scheduler->WaitFrame(h.promise().id); }

void WaitForSeconds::await_suspend(Task::Handle h) const {
  h.promise().scheduler->WaitSeconds(h.promise().id, seconds);
}

void WaitForUnscaledSeconds::await_suspend(Task::Handle h) const {
  h.promise().scheduler->WaitSeconds(h.promise().id, seconds, true);
}

bool CurrentClock::await_suspend(Task::Handle h) {
  // The pointer leads to the scheduler's live clock, so a reference kept across a wait shows the
  // later frame's values.
  clock = &h.promise().scheduler->Clock();
  return false;
}

bool TaskAwaiter::await_suspend(Task::Handle h) const {
  return h.promise().scheduler->WaitTask(h.promise().id, task);
}

TaskScheduler::TaskScheduler() = default;

TaskScheduler::~TaskScheduler() {
  for (auto& e : entries_) {
    if (e->handle) e->handle.destroy();
  }
}

TaskScheduler::Entry* TaskScheduler::Find(std::uint64_t id) const {
  // Entries are in start order, so ids ascend.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const std::unique_ptr<Entry>& e, std::uint64_t v) { return e->id < v; });
  return it != entries_.end() && (*it)->id == id ? it->get() : nullptr;
}

// Release empties the Task, so its destructor leaves the coroutine to the scheduler.
TaskHandle TaskScheduler::Start(Task task) { return StartHandle(task.Release()); }

TaskHandle TaskScheduler::StartHandle(Task::Handle handle) {
  // An empty task gives id 0, which is never issued because ids start at 1.
  if (!handle) return {};
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->handle = handle;
  // The awaiters reach the scheduler and their own entry through the promise, so both must be set
  // before the first resume.
  handle.promise().scheduler = this;
  handle.promise().id = entry->id;
  Entry& e = *entry;
  entries_.push_back(std::move(entry));
  const TaskHandle started{e.id};
  Resume(e);
  return started;
}

void TaskScheduler::Resume(Entry& entry) {
  // Set before resuming, because the step records its next wait in this field; setting it
  // afterwards would wipe that out.
  entry.wait = Entry::Wait::Running;
  const std::uint64_t id = entry.id;
  entry.handle.resume();
  // Resuming may start tasks and so move the entries; find this one again.
  if (Entry* e = Find(id); e && e->handle.done()) Finish(*e);
}

void TaskScheduler::Finish(Entry& entry) {
  entry.wait = Entry::Wait::Ended;
  const std::uint64_t id = entry.id;
  // Waiters resume now, in start order; collect ids first because resuming changes the list.
  std::vector<std::uint64_t> waiters;
  for (const auto& e : entries_) {
    if (e->wait == Entry::Wait::Task && e->waitTask == id) waiters.push_back(e->id);
  }
  for (std::uint64_t w : waiters) {
    // Checked again because a waiter resumed earlier in this loop may have stopped this one.
    if (Entry* e = Find(w); e && e->wait == Entry::Wait::Task && e->waitTask == id) Resume(*e);
  }
}

// Only marks the task: one stopped in its own step still runs on to its next suspension. A child
// it was awaiting is not stopped. Its waiters move to a frame wait begun in the current frame, so
// they resume in the next one.
void TaskScheduler::Stop(TaskHandle task) {
  Entry* entry = Find(task.id);
  if (!entry || entry->wait == Entry::Wait::Ended) return;
  entry->wait = Entry::Wait::Ended;
  for (const auto& e : entries_) {
    if (e->wait == Entry::Wait::Task && e->waitTask == task.id) {
      e->wait = Entry::Wait::Frame;
      e->waitFrame = clock_.frameCount;
    }
  }
}

bool TaskScheduler::IsRunning(TaskHandle task) const {
  const Entry* e = Find(task.id);
  return e && e->wait != Entry::Wait::Ended;
}

std::size_t TaskScheduler::RunningCount() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                [](const auto& e) { return e->wait != Entry::Wait::Ended; }));
}

void TaskScheduler::WaitFrame(std::uint64_t id) {
  if (Entry* e = Find(id)) {
    if (e->wait == Entry::Wait::Ended) return;  // stopped while running its step
    e->wait = Entry::Wait::Frame;
    e->waitFrame = clock_.frameCount;
  }
}

// The deadline is fixed now on the chosen clock. waitFrame is kept too, so a wait of zero or
// negative seconds still lasts until the next frame.
void TaskScheduler::WaitSeconds(std::uint64_t id, double seconds, bool unscaled) {
  if (Entry* e = Find(id)) {
    if (e->wait == Entry::Wait::Ended) return;
    e->wait = Entry::Wait::Seconds;
    e->waitFrame = clock_.frameCount;
    e->unscaled = unscaled;
    e->waitUntil = (unscaled ? clock_.unscaledTime : clock_.time) + seconds;
  }
}

bool TaskScheduler::WaitTask(std::uint64_t id, TaskHandle task) {
  // False tells the awaiter not to suspend; otherwise it would wait for an end that has already
  // passed.
  if (!IsRunning(task)) return false;
  if (Entry* e = Find(id)) {
    if (e->wait == Entry::Wait::Ended) return true;  // stopped: suspend for good
    e->wait = Entry::Wait::Task;
    e->waitTask = task.id;
  }
  return true;
}

int TaskScheduler::AddFrameStep(std::function<void()> step) {
  steps_.push_back({nextStepId_, std::move(step)});
  return nextStepId_++;
}

void TaskScheduler::RemoveFrameStep(int id) {
  std::erase_if(steps_, [id](const Step& s) { return s.id == id; });
}

void TaskScheduler::RunFrame(float dt, double unscaledDt) {
  // The clock moves before steps and tasks run, so both see the new frame's times.
  ++clock_.frameCount;
  clock_.deltaTime = dt;
  clock_.time += dt;
  clock_.unscaledTime += unscaledDt < 0 ? dt : unscaledDt;

  // Because of the copy, a step added now first runs next frame, and one removed now still runs in
  // this one.
  const auto steps = steps_;  // a step may add or remove steps
  for (const Step& s : steps) s.run();

  // Tasks started during this frame already ran their first step; they wait for the next frame.
  const std::uint64_t lastId = nextId_ - 1;
  // Indexed because a resumed task may append entries, which would invalidate iterators.
  for (std::size_t i = 0; i < entries_.size() && entries_[i]->id <= lastId; ++i) {
    Entry& e = *entries_[i];
    // A wait begun in frame 7 is first due in frame 8, so a task already resumed this frame by its
    // child's end does not step twice. A 0.5 second wait begun at time 2.0 is due once the time
    // reaches 2.5, within the tolerance.
    const bool due = (e.wait == Entry::Wait::Frame && e.waitFrame < clock_.frameCount) ||
                     (e.wait == Entry::Wait::Seconds && e.waitFrame < clock_.frameCount &&
                      (e.unscaled ? clock_.unscaledTime : clock_.time) + kTimeTolerance >= e.waitUntil);
    if (due) Resume(e);
  }
  // Comes after the loop, since erasing shifts the entries and would upset its index.
  Compact();
}

double TaskScheduler::SecondsUntilDue() const {
  double due = std::numeric_limits<double>::infinity();
  for (const auto& e : entries_) {
    if (e->wait == Entry::Wait::Frame) return 0;
    if (e->wait == Entry::Wait::Seconds) {
      const double now = e->unscaled ? clock_.unscaledTime : clock_.time;
      // Each wait is measured on its own clock, and an overdue one counts as 0. Tasks waiting for
      // other tasks add nothing, as they depend on those tasks' waits.
      due = std::min(due, std::max(0.0, e->waitUntil - now));
    }
  }
  return due;
}

void TaskScheduler::Compact() {
  // Erasing keeps the remaining entries in order, which the binary search in Find relies on.
  // Destroying a stopped coroutine also runs the destructors of its live locals.
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
    if (e->wait != Entry::Wait::Ended) return false;
    e->handle.destroy();
    return true;
  });
}

}  // namespace valence::platform
