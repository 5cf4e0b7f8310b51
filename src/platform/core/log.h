// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The diagnostic log: one line per event, kept until the automation driver takes it, and echoed to stderr
// (--verbose) or appended to a log file. One object is created at start-up and passed to whoever writes;
// it is not a global.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace valence::platform {

class LogFile;

class Log {
 public:
  explicit Log(bool echoToStderr = true);
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Write(std::string_view line);
  // A line the player should see: on stderr as "valence: <line>" when the log is not echoed (and then
  // nowhere else: the line that gave rise to it is in the log), else written as any line.
  void Notice(std::string_view line);
  // The lines written since the previous call, oldest first.
  std::vector<std::string> TakeNew();

  void SetEchoToStderr(bool echo) { echoToStderr_ = echo; }
  // Lines are appended to `file` from now on (none: no file).
  void SetFile(std::unique_ptr<LogFile> file);
  // Lines dropped because nobody took them while the backlog was full.
  std::size_t DroppedCount() const { return dropped_; }

  // A run without a driver never takes its lines; the backlog keeps only the newest ones.
  static constexpr std::size_t kMaxPendingLines = 10000;

 private:
  bool echoToStderr_;
  std::unique_ptr<LogFile> file_;
  std::deque<std::string> pending_;
  std::size_t dropped_ = 0;
};

}  // namespace valence::platform
