#pragma once

// The diagnostic log: one line per event, echoed to stderr and kept until the automation driver takes it.
// One object is created at start-up and passed to whoever writes; it is not a global.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace valence::platform {

class Log {
 public:
  explicit Log(bool echoToStderr = true) : echoToStderr_(echoToStderr) {}

  void Write(std::string_view line);
  // The lines written since the previous call, oldest first.
  std::vector<std::string> TakeNew();

  void SetEchoToStderr(bool echo) { echoToStderr_ = echo; }
  // Lines dropped because nobody took them while the backlog was full.
  std::size_t DroppedCount() const { return dropped_; }

  // A run without a driver never takes its lines; the backlog keeps only the newest ones.
  static constexpr std::size_t kMaxPendingLines = 10000;

 private:
  bool echoToStderr_;
  std::deque<std::string> pending_;
  std::size_t dropped_ = 0;
};

}  // namespace valence::platform
