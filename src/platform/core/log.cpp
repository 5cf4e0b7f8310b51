// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/log.h"

#include <cstdio>
#include <iterator>
#include <utility>

#include "platform/core/log_file.h"

namespace valence::platform {

// Each line goes to the log file if one is set, then to stderr when echoing, and last into a
// bounded backlog that TakeNew hands over and empties.
Log::Log(bool echoToStderr) : echoToStderr_(echoToStderr) {}
Log::~Log() = default;

void Log::SetFile(std::unique_ptr<LogFile> file) { file_ = std::move(file); }

void Log::Notice(std::string_view line) {
  if (echoToStderr_) {
    Write(line);
    return;
  }
  std::fprintf(stderr, "valence: %.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

void Log::Write(std::string_view line) {
  if (file_) file_->Append(line);
  if (echoToStderr_) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  // Room is made before the line is added, so the backlog never exceeds kMaxPendingLines: with
  // 10000 waiting, the oldest goes. TakeNew leaves dropped_ alone, so the count covers the whole
  // run.
  if (pending_.size() >= kMaxPendingLines) {
    pending_.pop_front();
    ++dropped_;
  }
  pending_.emplace_back(line);
}

std::vector<std::string> Log::TakeNew() {
  std::vector<std::string> lines(std::make_move_iterator(pending_.begin()),
                                 std::make_move_iterator(pending_.end()));
  pending_.clear();
  return lines;
}

}  // namespace valence::platform
