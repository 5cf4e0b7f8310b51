// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Autoplay as the command line asks for it: started once the title screen has settled, watched frame by
// frame until the script ends or stops making progress.

#include <tuple>

#include "app/command_line.h"
#include "app/game_app.h"

namespace valence::app {

class AutoplayRun {
 public:
  AutoplayRun(GameApp& app, const Options& options);

  // Call after every frame of `dt` seconds.
  void AfterFrame(float dt);

  bool Requested() const { return mode_ != AutoplayMode::None; }
  bool Ended() const;
  // The script has shown no progress for a long while (a scripted tap that found nothing to tap).
  bool Stalled() const { return stalled_; }

 private:
  GameApp& app_;
  AutoplayMode mode_;
  bool started_ = false;
  bool stalled_ = false;
  double waited_ = 0;  // seconds waited for the start, then seconds without progress
  std::tuple<int, int, int> progress_{};
};

}  // namespace valence::app
