/*
 * Queues each line in memory, after an optional flushed echo to stderr, and hands the whole queue
 * over by moving its strings out.
 */
#include "platform/log.h"

#include <cstdio>
#include <iterator>

namespace valence::platform {

void Log::Write(std::string_view line) {
  if (echoToStderr_) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  if (pending_.size() >= kMaxPendingLines) {
    pending_.pop_front();
    ++dropped_;
  }
  pending_.emplace_back(line);
}

std::vector<std::string> Log::TakeNew() {
  std::vector<std::string> lines(std::make_move_iterator(pending_.begin()),
                                 std::make_move_iterator(pending_.end()));
  // Moved-from strings are still elements, so without this the next call would return them again.
  pending_.clear();
  return lines;
}

}  // namespace valence::platform
