// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/autoplay_run.h"

namespace valence::app {

namespace {

// The start-up animation unlocks input when it ends; autoplay starts then, or after this long anyway.
constexpr double kLongestStartWait = 10;
// The longest scripted pause between two steps is a few seconds; this much stillness means a stuck run.
constexpr double kLongestStill = 120;

}  // namespace

AutoplayRun::AutoplayRun(GameApp& app, const Options& options) : app_(app), mode_(options.autoplay) {
  app_.Game().autoPlayLanguageLimit = options.autoplayLanguages;
}

bool AutoplayRun::Ended() const { return started_ && app_.Game().AutoPlayHasEnded(); }

void AutoplayRun::AfterFrame(float dt) {
  if (!Requested() || stalled_ || Ended()) return;
  GameController& game = app_.Game();
  waited_ += dt;
  if (!started_) {
    if (!game.canClickButtons && waited_ < kLongestStartWait) return;
    started_ = true;
    waited_ = 0;
    game.ClickAutoPlay(mode_ == AutoplayMode::Screenshots);
    return;
  }
  const std::tuple<int, int, int> now{game.autoPlayLanguageNum, game.autoPlayGameNum, game.autoPlayQuestionNum};
  if (now != progress_) {
    progress_ = now;
    waited_ = 0;
  } else if (waited_ > kLongestStill) {
    stalled_ = true;
    app_.Log().Write("autoplay: no progress for " + std::to_string(static_cast<int>(kLongestStill)) +
                     " s; stopping");
  }
}

}  // namespace valence::app
