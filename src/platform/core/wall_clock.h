// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The calendar the game lives in: seconds since 1970-01-01 UTC and the local day they fall on. Game code
// reads it through GameServices, never the system directly, so that tests and the automation driver can
// set it and move it days forward.
//
//   platform::WallClock clock = platform::WallClock::Fixed(1.8e9);  // stands still until moved
//   double t = clock.Now();
//   clock.MoveForward(3 * platform::WallClock::kSecondsPerDay);
//   clock.LocalDay(clock.Now());  // days since 1970-01-01 of the local date
//
// The system clock follows real time plus every move; a fixed clock shows its start plus every move. A
// fixed clock's local time is `utcOffsetSeconds` east of UTC; the system clock asks the time zone.

#include <cstdint>
#include <optional>

namespace valence::platform {

class WallClock {
 public:
  static constexpr double kSecondsPerDay = 86400;

  // The system's clock.
  WallClock() = default;
  static WallClock Fixed(double secondsSinceEpoch, int utcOffsetSeconds = 0);

  double Now() const;
  // Days since 1970-01-01 of the local date at `secondsSinceEpoch` (negative before it).
  std::int64_t LocalDay(double secondsSinceEpoch) const;
  // Seconds since the epoch at which local day `day` begins.
  double LocalDayStart(std::int64_t day) const;
  // Moves are forward only: a negative or non-finite amount is ignored.
  void MoveForward(double seconds);
  double MovedBy() const { return moved_; }
  // Local time's distance east of UTC at that moment, in seconds.
  int UtcOffsetAt(double secondsSinceEpoch) const;

 private:
  std::optional<double> fixed_;
  int fixedOffset_ = 0;
  double moved_ = 0;
};

}  // namespace valence::platform
