// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lines said on a worker during start-up, for a log that only one thread may write: kept in order until
// the log is attached (from the thread that owns it), then written there, and from then on passed
// straight through.
//
//   auto relay = std::make_shared<LogRelay>();
//   std::async(std::launch::async, [relay] { ...relay->Say("...")... });  // a worker
//   relay->Attach(log);  // once the worker is joined: what it said is in the log

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace valence::app {

class LogRelay {
 public:
  void Say(std::string_view line) {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (log_) {
      log_->Write(line);
    } else {
      kept_.emplace_back(line);
    }
  }

  void Attach(platform::Log& log) {
    const std::lock_guard<std::mutex> hold(mutex_);
    for (const std::string& line : std::exchange(kept_, {})) log.Write(line);
    log_ = &log;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> kept_;
  platform::Log* log_ = nullptr;
};

}  // namespace valence::app
