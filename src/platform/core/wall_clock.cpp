// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/wall_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace valence::platform {

// Tells the time and the local day from a fixed start or the system clock, depending on whether
// fixed_ holds a value. Now adds moved_ in both cases, while the day and offset methods work on
// the moment passed to them.
WallClock WallClock::Fixed(double secondsSinceEpoch, int utcOffsetSeconds) {
  WallClock clock;
  clock.fixed_ = secondsSinceEpoch;
  clock.fixedOffset_ = utcOffsetSeconds;
  return clock;
}

double WallClock::Now() const {
  if (fixed_) return *fixed_ + moved_;
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count() + moved_;
}

int WallClock::UtcOffsetAt(double secondsSinceEpoch) const {
  if (fixed_) return fixedOffset_;
  const std::time_t t = static_cast<std::time_t>(std::floor(secondsSinceEpoch));
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

std::int64_t WallClock::LocalDay(double secondsSinceEpoch) const {
  const double local = secondsSinceEpoch + UtcOffsetAt(secondsSinceEpoch);
  // floor, not truncation, keeps moments before 1970 in their own day: at offset 0, -1 second is
  // day -1.
  return static_cast<std::int64_t>(std::floor(local / kSecondsPerDay));
}

// At a steady offset of 3600, day 1 has its UTC midnight at 86400 and begins at 82800.
double WallClock::LocalDayStart(std::int64_t day) const {
  const double utcMidnight = static_cast<double>(day) * kSecondsPerDay;
  // The offset at the day's start, found from a guess taken at UTC midnight.
  return utcMidnight - UtcOffsetAt(utcMidnight - UtcOffsetAt(utcMidnight));
}

void WallClock::MoveForward(double seconds) {
  if (std::isfinite(seconds) && seconds > 0) moved_ += seconds;
}

}  // namespace valence::platform
