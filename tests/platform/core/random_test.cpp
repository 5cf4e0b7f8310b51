// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <vector>

namespace valence::platform {
namespace {

std::vector<int> Draw(Random& random, int count, int a, int b) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(random.Range(a, b));
  return values;
}

TEST(Random, SeededSequenceIsFixedForever) {
  // Recorded once; a change here means replays with --seed no longer reproduce earlier runs.
  Random random(42);
  EXPECT_EQ(Draw(random, 12, 0, 100), (std::vector<int>{6, 24, 50, 62, 81, 28, 36, 44, 50, 57, 95, 62}));
}

TEST(Random, SameSeedSameSequenceAndSeedsDiffer) {
  Random first(7), second(7), other(8);
  const std::vector<int> a = Draw(first, 1000, -50, 50);
  EXPECT_EQ(a, Draw(second, 1000, -50, 50));
  EXPECT_NE(a, Draw(other, 1000, -50, 50));
  EXPECT_EQ(first.Seed(), 7u);
}

TEST(Random, UnseededGeneratorsDiffer) {
  Random first, second;
  EXPECT_NE(Draw(first, 64, 0, 1 << 30), Draw(second, 64, 0, 1 << 30));
}

TEST(Random, StaysInRangeAndReachesEveryValue) {
  struct Case {
    int a, b;
  };
  const Case cases[] = {{0, 1}, {0, 2}, {-5, 5}, {10, 13}, {INT_MAX - 3, INT_MAX}, {INT_MIN, INT_MIN + 3},
                        {INT_MIN, INT_MAX}, {-1, 0}};
  Random random(123);
  for (const Case& c : cases) {
    std::map<int, int> seen;
    for (int i = 0; i < 4000; ++i) {
      const int value = random.Range(c.a, c.b);
      ASSERT_GE(value, c.a) << c.a << ".." << c.b;
      ASSERT_LT(value, c.b) << c.a << ".." << c.b;
      ++seen[value];
    }
    const std::int64_t span = static_cast<std::int64_t>(c.b) - c.a;
    if (span <= 16) {
      EXPECT_EQ(static_cast<std::int64_t>(seen.size()), span) << c.a << ".." << c.b;
    }
  }
}

TEST(Random, EmptyOrReversedRangeGivesLowerBoundAndDrawsNothing) {
  Random random(5), fresh(5);
  EXPECT_EQ(random.Range(3, 3), 3);
  EXPECT_EQ(random.Range(7, 2), 7);
  EXPECT_EQ(random.Range(INT_MAX, INT_MIN), INT_MAX);
  EXPECT_EQ(Draw(random, 20, 0, 1000), Draw(fresh, 20, 0, 1000));
}

TEST(Random, CountsAreEven) {
  Random random(2024);
  int counts[6] = {};
  for (int i = 0; i < 60000; ++i) ++counts[random.Range(0, 6)];
  for (int count : counts) {
    EXPECT_GT(count, 9500);
    EXPECT_LT(count, 10500);
  }
}

// A fixed list of words stands in for the engine, to show which words are thrown away.
struct Words {
  std::vector<std::uint64_t> words;
  std::size_t next = 0;
  std::uint64_t operator()() { return words.at(next++); }
};

TEST(Random, ReductionRejectsTheBiasedWords) {
  struct Case {
    std::uint64_t span;
    std::vector<std::uint64_t> words;
    std::uint64_t expected;
    std::size_t used;
  };
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  const Case cases[] = {
      // 2^64 mod 3 = 1: the word 0 would make 0 one part in 2^64 likelier.
      {3, {0, 1}, 1, 2},
      {3, {2}, 2, 1},
      // 2^64 mod (2^63 + 1) = 2^63 - 1: almost half of all words are drawn again.
      {kHalf + 1, {5, kHalf - 2, kHalf + 3}, 2, 3},
      // A power of two divides 2^64: nothing is rejected.
      {16, {0}, 0, 1},
      {1, {12345}, 0, 1},
  };
  for (const Case& c : cases) {
    Words words{c.words};
    EXPECT_EQ(UniformBelow(c.span, words), c.expected) << c.span;
    EXPECT_EQ(words.next, c.used) << c.span;
  }
}

}  // namespace
}  // namespace valence::platform
