// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How long the window's frame loop waits after a frame. A frame that changed what is shown, or a task
// due by the next refresh, keeps the display's pace; otherwise the loop sleeps until the next task is
// due, at most kLongestSleep (input arriving wakes it sooner). The frame after a sleep advances time by
// all of it, since nothing moved meanwhile; after an unplanned stall, by kLongestStep at most.

namespace valence::app {

inline constexpr double kLongestSleep = 1.0;
inline constexpr double kLongestStep = 0.1;

struct FramePace {
  double waitSeconds = 0;  // from the start of the frame
  bool sleeping = false;   // waiting past the next refresh
};

FramePace PaceAfterFrame(bool frameChanged, double secondsUntilDue, double framePeriod);
// The time the next frame advances by, `elapsed` seconds after the one that chose `last`.
double NextFrameTime(double elapsed, const FramePace& last);

}  // namespace valence::app
