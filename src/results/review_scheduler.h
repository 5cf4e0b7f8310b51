// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// When an element is due again, from the answers given for it: the memory model of FSRS 4.5 (Free Spaced
// Repetition Scheduler, J. Ye et al., published formulas with its default parameters). A memory has a
// stability S (days until the chance of a right answer falls to 90 %) and a difficulty D in [1, 10].
// A right answer counts as the grade "good", a wrong one as "again": the quiz knows no other grades.
//
//   MemoryState m = FirstAnswer(true, now);         // S 3.7 days, D 5.16
//   m = NextAnswer(m, false, now + 4 * 86400);      // a lapse: S falls below a day
//   DueAt(m);                                       // last answer + S days
//
// Times are seconds since the epoch; intervals are days. Every function is pure.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace valence::review {

struct MemoryState {
  double stability = 0;   // days
  double difficulty = 0;  // 1 (easy) .. 10 (hard)
  double lastAnswer = 0;  // seconds since the epoch
};

// The chance of a right answer the interval aims at.
inline constexpr double kTargetRetention = 0.9;
inline constexpr double kSecondsPerDay = 86400;

// The chance of a right answer `elapsedDays` after the last one.
double Retrievability(double elapsedDays, double stability);
// Days after the last answer until the chance falls to `retention`.
double IntervalDays(double stability, double retention = kTargetRetention);
double DueAt(const MemoryState& state);
// The chance of a right answer at `now`.
double RetrievabilityAt(const MemoryState& state, double now);

MemoryState FirstAnswer(bool right, double now);
MemoryState NextAnswer(const MemoryState& state, bool right, double now);

// The state a history of answers (newest first, "1:" right, "0:" wrong; other pieces ignored) leads to,
// taking each answer as given on schedule and the last one a whole interval before `now`, so that a
// history from before the scheduler is due at once. None for a history without answers.
std::optional<MemoryState> SeedFromHistory(std::string_view history, double now);

// Stored as "stability:difficulty:lastAnswer", the first two in thousandths, the time in whole seconds,
// all plain decimal integers.
std::string FormatState(const MemoryState& state);
// None unless the text is exactly in that form with values the model can hold.
std::optional<MemoryState> ParseState(std::string_view stored);

struct Item {
  int atomicNumber = 0;
  MemoryState state;
};
// The items due at `now`, the one whose chance has fallen furthest first (ties: the lower stability,
// then the lower atomic number), at most `limit`.
std::vector<int> DueOrder(std::span<const Item> items, double now, std::size_t limit);
// All items in the same order, due or not: the weakest first.
std::vector<int> WeakestOrder(std::span<const Item> items, double now, std::size_t limit);
// The earliest due time among the items; none when there are none.
std::optional<double> NextDue(std::span<const Item> items);

}  // namespace valence::review
