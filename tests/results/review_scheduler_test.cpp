// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/review_scheduler.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace valence::review {
namespace {

constexpr double kDay = kSecondsPerDay;
constexpr double kNow = 1.8e9;

// The published default parameters give these first memories.
TEST(ReviewScheduler, FirstAnswersTakeTheModelsDefaultMemories) {
  const MemoryState right = FirstAnswer(true, kNow);
  EXPECT_NEAR(right.stability, 3.7145, 1e-9);
  EXPECT_NEAR(right.difficulty, 5.1618, 1e-9);
  EXPECT_EQ(right.lastAnswer, kNow);
  const MemoryState wrong = FirstAnswer(false, kNow);
  EXPECT_NEAR(wrong.stability, 0.4872, 1e-9);
  EXPECT_NEAR(wrong.difficulty, 5.1618 + 2 * 1.2298, 1e-9);
  // Stability is the interval at which the chance falls to the target.
  for (const double s : {0.5, 3.7, 40.0}) {
    EXPECT_NEAR(Retrievability(s, s), 0.9, 1e-12) << s;
    EXPECT_NEAR(IntervalDays(s), s, 1e-9) << s;
    EXPECT_NEAR(DueAt({s, 5, kNow}), kNow + s * kDay, 1e-3) << s;
  }
  EXPECT_GT(Retrievability(1, 10), Retrievability(5, 10));
}

TEST(ReviewScheduler, ARightAnswerLengthensTheIntervalAndAWrongOneShortensIt) {
  const struct Case {
    const char* what;
    MemoryState state;  // last answered at kNow
    double elapsedDays;
  } cases[] = {
      {"new, on time", {3.7145, 5.1618, kNow}, 3.7},
      {"mature, on time", {60, 3, kNow}, 60},
      {"hard, early", {2, 9, kNow}, 1},
      {"easy, late", {5, 1.5, kNow}, 30},
      {"weak, late", {1.5, 7.6, kNow}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double at = kNow + c.elapsedDays * kDay;
    const MemoryState right = NextAnswer(c.state, true, at);
    const MemoryState wrong = NextAnswer(c.state, false, at);
    EXPECT_GT(IntervalDays(right.stability), IntervalDays(c.state.stability));
    EXPECT_LT(IntervalDays(wrong.stability), IntervalDays(c.state.stability));
    EXPECT_GT(wrong.difficulty, c.state.difficulty);
    EXPECT_LE(right.difficulty, std::max(c.state.difficulty, 5.1618));
    EXPECT_EQ(right.lastAnswer, at);
    EXPECT_GT(DueAt(right), DueAt(wrong));
  }
}

// A right answer a minute after the last one barely changes the memory (nothing had been forgotten),
// and the difficulty stays within its range however many wrong answers come.
TEST(ReviewScheduler, RepeatsOnTheSameDayAndLongRunsStayInRange) {
  const MemoryState m{10, 5, kNow};
  EXPECT_NEAR(NextAnswer(m, true, kNow + 60).stability, 10, 0.01);
  MemoryState bad = FirstAnswer(false, kNow);
  MemoryState good = FirstAnswer(true, kNow);
  for (int i = 1; i <= 50; ++i) {
    bad = NextAnswer(bad, false, DueAt(bad));
    good = NextAnswer(good, true, DueAt(good));
  }
  EXPECT_LE(bad.difficulty, 10);
  EXPECT_GE(bad.stability, 0.01);
  EXPECT_LE(good.stability, 36500);
  EXPECT_GE(good.difficulty, 1);
  // A clock that went back keeps the newer answer time.
  EXPECT_EQ(NextAnswer(m, true, kNow - kDay).lastAnswer, kNow);
}

TEST(ReviewScheduler, DueItemsComeMostForgottenFirst) {
  const std::vector<Item> items{
      {1, {10, 5, kNow - 11 * kDay}},   // due a day ago, long memory: barely below 90 %
      {2, {1, 5, kNow - 3 * kDay}},     // due two days ago, short memory: far below
      {3, {30, 5, kNow - 1 * kDay}},    // not due
      {4, {1, 7, kNow - 3 * kDay}},     // as 2, same chance: the atomic number breaks the tie
      {5, {0.5, 5, kNow - 1.5 * kDay}}, // same chance as 2 and 4 with a shorter memory
      {6, {5, 5, kNow - 5 * kDay - 60}},  // due a minute ago
  };
  const struct Case {
    std::size_t limit;
    std::vector<int> due;
  } cases[] = {{20, {5, 2, 4, 1, 6}}, {2, {5, 2}}, {0, {}}};
  for (const Case& c : cases) EXPECT_EQ(DueOrder(items, kNow, c.limit), c.due) << c.limit;
  EXPECT_EQ(WeakestOrder(items, kNow, 10), (std::vector<int>{5, 2, 4, 1, 6, 3}));
  EXPECT_NEAR(*NextDue(items), kNow - 2 * kDay, 1e-3);  // items 2 and 4
  EXPECT_FALSE(NextDue(std::vector<Item>{}).has_value());
  EXPECT_TRUE(DueOrder(std::vector<Item>{{3, {30, 5, kNow}}}, kNow, 20).empty());
}

TEST(ReviewScheduler, AHistoryOfTenAnswersSeedsAStateThatIsDueNow) {
  const auto seeded = [](const char* history) { return SeedFromHistory(history, kNow); };
  EXPECT_FALSE(seeded("").has_value());
  EXPECT_FALSE(seeded("x:2:").has_value());
  const auto allRight = seeded("1:1:1:1:1:1:1:1:1:1:");
  const auto allWrong = seeded("0:0:0:0:0:0:0:0:0:0:");
  const auto mostlyRight = seeded("1:1:1:0:1:1:1:1:1:1:");
  const auto lastWrong = seeded("0:1:1:1:1:1:1:1:1:1:");
  ASSERT_TRUE(allRight && allWrong && mostlyRight && lastWrong);
  EXPECT_GT(allRight->stability, mostlyRight->stability);
  EXPECT_GT(mostlyRight->stability, lastWrong->stability);
  EXPECT_GT(lastWrong->stability, allWrong->stability);
  EXPECT_LT(allRight->difficulty, allWrong->difficulty);
  for (const auto& s : {allRight, allWrong, mostlyRight, lastWrong}) {
    EXPECT_NEAR(DueAt(*s), kNow, 1e-3);
    EXPECT_NEAR(RetrievabilityAt(*s, kNow), 0.9, 1e-9);
  }
  // Order counts: the newest answer weighs most. Pieces that are no answers are left out.
  EXPECT_GT(seeded("1:0:")->stability, seeded("0:1:")->stability);
  EXPECT_EQ(FormatState(*seeded("1:x:0:")), FormatState(*seeded("1:0:")));
  // One answer seeds what a first answer gives.
  EXPECT_NEAR(seeded("1:")->stability, FirstAnswer(true, 0).stability, 1e-12);
}

TEST(ReviewScheduler, StatesAreStoredAsPlainIntegers) {
  const MemoryState m{3.7146, 5.1618, 1798765432.9};
  EXPECT_EQ(FormatState(m), "3715:5162:1798765432");
  const auto back = ParseState("3715:5162:1798765432");
  ASSERT_TRUE(back);
  EXPECT_DOUBLE_EQ(back->stability, 3.715);
  EXPECT_DOUBLE_EQ(back->difficulty, 5.162);
  EXPECT_DOUBLE_EQ(back->lastAnswer, 1798765432);
  for (const char* damaged : {"", "1:2", "3715:5162:1798765432:", "3715:5162:-1", "03715:5162:1", "3715:999:1",
                              "3715:10001:1", "9:5000:1", "36500001:5000:1", "a:b:c", " 3715:5162:1",
                              "99999999999999:5000:1"}) {
    EXPECT_FALSE(ParseState(damaged).has_value()) << damaged;
  }
}

}  // namespace
}  // namespace valence::review
