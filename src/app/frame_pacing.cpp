// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frame_pacing.h"

#include <algorithm>

namespace valence::app {

// The two functions share a FramePace: the first picks the wait after a frame, the second uses it
// to bound the next time step.
FramePace PaceAfterFrame(bool frameChanged, double secondsUntilDue, double framePeriod) {
  // The negated comparison also sends a NaN due time down this branch.
  if (frameChanged || !(secondsUntilDue > framePeriod)) return {framePeriod, false};
  return {std::min(secondsUntilDue, kLongestSleep), true};
}

double NextFrameTime(double elapsed, const FramePace& last) {
  // After a 0.5 s sleep the step may reach 0.6 s; without one, 0.1 s.
  const double longest = last.sleeping ? last.waitSeconds + kLongestStep : kLongestStep;
  return std::clamp(elapsed, 0.0, longest);
}

}  // namespace valence::app
