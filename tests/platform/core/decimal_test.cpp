// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/decimal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valence::platform {
namespace {

// Checks a decimal number type stored as a 64-bit integer coefficient and a count of decimal
// places, so 72.630 is 72630 with scale 3. The tests cover reading and printing, building from
// parts, comparing by value, and conversion to double or to rounded text. Most of them build
// values through this helper, which records a failure on unreadable text and carries on with a
// default value rather than reading an empty optional.
Decimal D(std::string_view text) {
  const auto d = Decimal::Parse(text);
  EXPECT_TRUE(d.has_value()) << text;
  return d.value_or(Decimal{});
}

TEST(Decimal, ParseKeepsDigitsAndScale) {
  struct Case {
    std::string_view text;
    std::int64_t coefficient;
    int scale;
  };
  const std::vector<Case> cases = {
      {"72.630", 72630, 3}, {"0", 0, 0},         {"207.2", 2072, 1},          {"-0.50", -50, 2},
      {"007", 7, 0},        {"0.000", 0, 3},     {"9223372036854775807", 9223372036854775807, 0},
      {"-9223372036854775807", -9223372036854775807, 0}, {"0.000000000000000001", 1, 18},
  };
  for (const Case& c : cases) {
    const auto d = Decimal::Parse(c.text);
    ASSERT_TRUE(d.has_value()) << c.text;
    EXPECT_EQ(d->Coefficient(), c.coefficient) << c.text;
    EXPECT_EQ(d->Scale(), c.scale) << c.text;
  }
  EXPECT_EQ(D("72.630").ToString(), "72.630");
  EXPECT_EQ(D("-0.50").ToString(), "-0.50");
  EXPECT_EQ(D("0.05").ToString(), "0.05");
  EXPECT_EQ(D("007").ToString(), "7");
  EXPECT_EQ(D("-0.0").ToString(), "0.0");  // no negative zero
}

// The two 64-bit edge cases show a symmetric range: 9223372036854775807 parses with either sign,
// while a magnitude one higher fails with both. Nineteen decimal places fail too, although the
// coefficient would be just 1.
TEST(Decimal, ParseRejectsMalformedText) {
  for (const std::string_view text :
       {"", "-", ".", "-.", ".5", "5.", "1.2.3", "1,5", " 1", "1 ", "+1", "--1", "1e3", "0x10", "1_000", "abc",
        "1-", "9223372036854775808", "-9223372036854775808", "99999999999999999999", "0.0000000000000000001",
        "١٢"}) {
    EXPECT_FALSE(Decimal::Parse(text).has_value()) << '"' << text << '"';
  }
  // The explicit length 3 keeps the NUL and the digit after it in the view. The literal is split
  // because "\02" would be read as a single octal escape.
  EXPECT_FALSE(Decimal::Parse(std::string_view("1\0" "2", 3)).has_value());
}

TEST(Decimal, FromPartsRejectsWhatItCannotHold) {
  EXPECT_FALSE(Decimal::FromParts(1, -1).has_value());
  EXPECT_FALSE(Decimal::FromParts(1, Decimal::kMaxScale + 1).has_value());
  // The minimum int64 has no positive counterpart, so it is refused here just as Parse refuses its
  // text.
  EXPECT_FALSE(Decimal::FromParts(std::numeric_limits<std::int64_t>::min(), 0).has_value());
  ASSERT_TRUE(Decimal::FromParts(72630, 3).has_value());
  EXPECT_EQ(*Decimal::FromParts(72630, 3), D("72.63"));
}

TEST(Decimal, EqualityIgnoresScale) {
  EXPECT_EQ(D("72.630"), D("72.63"));
  EXPECT_EQ(D("0"), D("0.000"));
  EXPECT_EQ(D("-0.0"), D("0"));
  EXPECT_EQ(D("162.500"), D("162.5"));
  EXPECT_EQ(D("1.000000000000000000"), D("1"));
  EXPECT_NE(D("72.631"), D("72.63"));
  // Dropping the zeros after the point would make both of these 18, so the position of a zero has
  // to count.
  EXPECT_NE(D("1.008"), D("1.08"));
  EXPECT_NE(D("-1"), D("1"));
  EXPECT_TRUE(D("0.000").IsZero());
  EXPECT_FALSE(D("0.001").IsZero());
}

TEST(Decimal, OrdersByValue) {
  // Ascending; neighbours differ in scale, sign or in digits that a naive comparison would mix up.
  const std::vector<std::string_view> ascending = {
      "-9223372036854775807", "-100", "-99.99", "-1.5", "-0.000000000000000001", "0", "0.000000000000000001",
      "0.09", "0.1", "1.008", "1.08", "9.99", "10", "10.00000000000000001", "72.63", "72.6300001",
      "922337203685477580.7", "9223372036854775807"};
  // Each pair is tried in both orders and against itself. Coefficients alone cannot decide: 1.008
  // holds 1008 and 1.08 holds 108, and the last two entries share one coefficient at scales 1 and
  // 0.
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      const Decimal a = D(ascending[i]);
      const Decimal b = D(ascending[j]);
      EXPECT_EQ(a < b, i < j) << ascending[i] << " < " << ascending[j];
      EXPECT_EQ(a == b, i == j) << ascending[i] << " == " << ascending[j];
    }
  }
}

// The comparison is exact, so a result one unit off in the last place fails.
TEST(Decimal, ToDoubleIsTheNearestDouble) {
  EXPECT_EQ(D("72.630").ToDouble(), 72.63);
  EXPECT_EQ(D("18.998403163").ToDouble(), 18.998403163);
  EXPECT_EQ(D("-0.1").ToDouble(), -0.1);
  EXPECT_EQ(D("0").ToDouble(), 0.0);
}

// Ties round away from zero: 28.085 to 4 digits gives 28.09 and 1250 to 2 gives 1300, where
// half-to-even would give 28.08 and 1200. Trailing zeros after the point go, so 9.995 to 3 digits
// carries to 10. A digit count of 0 means no rounding. Going through double would break
// 9.4999999999999999, which becomes 9.5 there and would round to 10 instead of 9.
TEST(Decimal, GeneralStringRoundsToSignificantDigits) {
  struct Case {
    std::string_view value;
    int digits;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"1.008", 4, "1.008"},        {"4.002602", 4, "4.003"}, {"15.999", 4, "16"},     {"28.085", 4, "28.09"},
      {"39.0983", 4, "39.1"},       {"55.845", 4, "55.85"},   {"107.8682", 4, "107.9"}, {"238.02891", 4, "238"},
      {"72.630", 4, "72.63"},       {"72.630", 5, "72.63"},   {"162.500", 6, "162.5"}, {"207.2", 3, "207"},
      {"1.008", 3, "1.01"},         {"1.008", 2, "1"},        {"9.995", 3, "10"},      {"99.96", 3, "100"},
      {"0.0012345", 3, "0.00123"},  {"0.00125", 2, "0.0013"}, {"-28.085", 4, "-28.09"}, {"-0.0004", 1, "-0.0004"},
      {"238.02891", 2, "240"},      {"1250", 2, "1300"},      {"0.000", 4, "0"},       {"12.50", 0, "12.5"},
      {"9223372036854775807", 1, "9000000000000000000"},  {"9.223372036854775807", 19, "9.223372036854775807"},
      {"8.999999999999999999", 1, "9"}, {"9.5", 1, "10"}, {"9.4999999999999999", 1, "9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(D(c.value).ToGeneralString(c.digits), c.expected) << c.value << " with " << c.digits;
  }
}

}  // namespace
}  // namespace valence::platform
