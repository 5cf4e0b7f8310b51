// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/review_scheduler.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "results/stored_values.h"

namespace valence::review {
namespace {

// FSRS 4.5's default parameters w0 .. w16.
constexpr std::array<double, 17> w{0.4872, 1.4003, 3.7145, 13.8206, 5.1618, 1.2298, 0.8975, 0.031, 1.6474,
                                   0.1367, 1.0461, 2.1072, 0.0793, 0.3246, 1.587,  0.2272, 2.8755};
// Together with kFactor this fixes the meaning of stability: after S days the base is 1 + 19/81 =
// 100/81, and its power -0.5 is 9/10. The two must change together.
constexpr double kDecay = -0.5;
constexpr double kFactor = 19.0 / 81.0;  // makes the chance 90 % after exactly S days
// Grades are also positions: FirstAnswer takes w[grade - 1] as the first stability, so a wrong
// answer starts at 0.4872 days and a right one at 3.7145.
constexpr int kAgain = 1;
constexpr int kGood = 3;
// Above zero because stability is a divisor in Retrievability. ParseState refuses values outside
// the same two bounds.
constexpr double kMinStability = 0.01;
constexpr double kMaxStability = 36500;

int Grade(bool right) { return right ? kGood : kAgain; }

double ClampDifficulty(double d) { return std::clamp(d, 1.0, 10.0); }
double ClampStability(double s) { return std::clamp(s, kMinStability, kMaxStability); }

// A right first answer gives w[4] = 5.1618 unchanged; a wrong one gives 5.1618 + 2 * 1.2298 =
// 7.6214.
double InitialDifficulty(int grade) { return ClampDifficulty(w[4] - (grade - 3) * w[5]); }

// A right answer moves nothing by itself, and a wrong one adds 2 * 0.8975 = 1.795. The result is
// then drawn 3.1 % of the way to 5.1618: from 5.1618, a wrong answer leads to about 6.90.
double NextDifficulty(double d, int grade) {
  const double moved = d - w[6] * (grade - 3);
  // Mean reversion towards the difficulty of a first "good".
  return ClampDifficulty(w[7] * w[4] + (1 - w[7]) * moved);
}

// The gain grows as r falls and is nothing at r = 1, so answering again at once does not lengthen
// the interval. For example d = 5.1618, s = 3.7145 and r = 0.9 give about 14.1 days.
double RecallStability(double d, double s, double r) {
  return s * (1 + std::exp(w[8]) * (11 - d) * std::pow(s, -w[9]) * (std::exp(w[10] * (1 - r)) - 1));
}

double ForgetStability(double d, double s, double r) {
  const double next = w[11] * std::pow(d, -w[12]) * (std::pow(s + 1, w[13]) - 1) * std::exp(w[14] * (1 - r));
  // A lapse never lengthens the interval (the model's later versions say so explicitly).
  return std::min(next, s);
}

bool Before(const Item& a, const Item& b, double now) {
  const double ra = RetrievabilityAt(a.state, now), rb = RetrievabilityAt(b.state, now);
  if (ra != rb) return ra < rb;
  if (a.state.stability != b.state.stability) return a.state.stability < b.state.stability;
  // std::sort does not keep equal items in place; the atomic number makes the order repeatable.
  return a.atomicNumber < b.atomicNumber;
}

std::vector<int> Ordered(std::span<const Item> items, double now, std::size_t limit, bool dueOnly) {
  std::vector<Item> chosen;
  for (const Item& item : items) {
    if (!dueOnly || DueAt(item.state) <= now) chosen.push_back(item);
  }
  // Sorted before the cut below, so a limit drops the strongest items and not the last of the
  // table.
  std::sort(chosen.begin(), chosen.end(), [now](const Item& a, const Item& b) { return Before(a, b, now); });
  std::vector<int> out;
  for (const Item& item : chosen) {
    if (out.size() == limit) break;
    out.push_back(item.atomicNumber);
  }
  return out;
}

}  // namespace

double Retrievability(double elapsedDays, double stability) {
  // A time before the last answer counts as no time passed, which gives a chance of 1.
  return std::pow(1 + kFactor * std::max(elapsedDays, 0.0) / stability, kDecay);
}

// Retrievability solved for the time. At 0.9 the power is 1/0.81, less 1 is 19/81, and the
// interval equals the stability.
double IntervalDays(double stability, double retention) {
  return stability / kFactor * (std::pow(retention, 1 / kDecay) - 1);
}

double DueAt(const MemoryState& state) { return state.lastAnswer + IntervalDays(state.stability) * kSecondsPerDay; }

double RetrievabilityAt(const MemoryState& state, double now) {
  return Retrievability((now - state.lastAnswer) / kSecondsPerDay, state.stability);
}

MemoryState FirstAnswer(bool right, double now) {
  const int grade = Grade(right);
  return {w[static_cast<std::size_t>(grade - 1)], InitialDifficulty(grade), now};
}

MemoryState NextAnswer(const MemoryState& state, bool right, double now) {
  const int grade = Grade(right);
  // The chance just before this answer, taken from the old state; both stability formulas depend
  // on it.
  const double r = RetrievabilityAt(state, now);
  const double s = right ? RecallStability(state.difficulty, state.stability, r)
                         : ForgetStability(state.difficulty, state.stability, r);
  // A clock set back leaves the last answer where it was.
  return {ClampStability(s), NextDifficulty(state.difficulty, grade), std::max(now, state.lastAnswer)};
}

std::optional<MemoryState> SeedFromHistory(std::string_view history, double now) {
  std::vector<bool> answers;  // newest first
  for (const std::string_view piece : SplitAtColons(history)) {
    if (IsHistoryEntry(piece)) answers.push_back(piece == "1");
  }
  if (answers.empty()) return std::nullopt;
  // The last element is the oldest answer. Time 0 is only a starting point, as just the gaps
  // between answers matter and the final time is replaced below.
  MemoryState state = FirstAnswer(answers.back(), 0);
  for (auto it = answers.rbegin() + 1; it != answers.rend(); ++it) {
    // Answering exactly when due makes the chance 0.9 at each replayed step.
    state = NextAnswer(state, *it, DueAt(state));
  }
  // Sets the last answer back by one whole interval, so that DueAt gives `now`.
  state.lastAnswer = now - IntervalDays(state.stability) * kSecondsPerDay;
  return state;
}

// A first wrong answer at 1000.7 is stored as "487:7621:1000". The time is rounded down so that it
// never lies after the answer.
std::string FormatState(const MemoryState& state) {
  const auto thousandths = [](double v) { return std::to_string(std::llround(v * 1000)); };
  return thousandths(state.stability) + ":" + thousandths(state.difficulty) + ":" +
         std::to_string(std::llround(std::floor(state.lastAnswer)));
}

std::optional<MemoryState> ParseState(std::string_view stored) {
  const std::vector<std::string_view> pieces = SplitAtColons(stored);
  if (pieces.size() != 3) return std::nullopt;
  std::array<long long, 3> values{};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string_view p = pieces[i];
    // Twelve digits at most cannot overflow a long long. A leading zero is refused except in "0"
    // itself, and the digit check below refuses signs and spaces.
    if (p.empty() || p.size() > 12 || (p.size() > 1 && p[0] == '0')) return std::nullopt;
    long long v = 0;
    for (const char c : p) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + (c - '0');
    }
    values[i] = v;
  }
  MemoryState state{static_cast<double>(values[0]) / 1000, static_cast<double>(values[1]) / 1000,
                    static_cast<double>(values[2])};
  // Checked after scaling back: a stored stability of 5 means 0.005 days and is refused.
  if (state.stability < kMinStability || state.stability > kMaxStability) return std::nullopt;
  if (state.difficulty < 1 || state.difficulty > 10) return std::nullopt;
  return state;
}

std::vector<int> DueOrder(std::span<const Item> items, double now, std::size_t limit) {
  return Ordered(items, now, limit, true);
}

std::vector<int> WeakestOrder(std::span<const Item> items, double now, std::size_t limit) {
  return Ordered(items, now, limit, false);
}

std::optional<double> NextDue(std::span<const Item> items) {
  std::optional<double> next;
  for (const Item& item : items) {
    const double due = DueAt(item.state);
    // Times already past count too, so the result can lie before the present.
    if (!next || due < *next) next = due;
  }
  return next;
}

}  // namespace valence::review
