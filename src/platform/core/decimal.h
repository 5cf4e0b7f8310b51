// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An exact base-10 number: an integer coefficient and a power-of-ten scale. The scale keeps the
// digits a number was written with, trailing zeros included (72.630 is 72630 with scale 3), while
// equality and ordering go by value (72.630 == 72.63).

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace valence::platform {

class Decimal {
 public:
  // Ten to this power still fits the coefficient, which keeps every comparison exact.
  static constexpr int kMaxScale = 18;
  static constexpr std::int64_t kMaxCoefficient = std::numeric_limits<std::int64_t>::max();

  constexpr Decimal() = default;

  // Null when the coefficient's magnitude exceeds kMaxCoefficient or the scale is outside
  // 0..kMaxScale.
  static constexpr std::optional<Decimal> FromParts(std::int64_t coefficient, int scale) {
    if (coefficient < -kMaxCoefficient || scale < 0 || scale > kMaxScale) return std::nullopt;
    Decimal d;
    d.coefficient_ = coefficient;
    d.scale_ = scale;
    return d;
  }

  // Accepts an optional leading '-', then digits with at most one '.', which needs a digit on
  // each side ("12", "-0.50"). Null for anything else: blanks, signs other than a leading '-',
  // exponents, group separators, an empty string, or more digits than the coefficient holds.
  static constexpr std::optional<Decimal> Parse(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
      negative = true;
      text.remove_prefix(1);
    }
    std::int64_t magnitude = 0;
    int scale = 0;
    int integerDigits = 0;
    bool seenPoint = false;
    for (const char c : text) {
      if (c == '.') {
        if (seenPoint || integerDigits == 0) return std::nullopt;
        seenPoint = true;
        continue;
      }
      if (c < '0' || c > '9') return std::nullopt;
      const int digit = c - '0';
      if (magnitude > (kMaxCoefficient - digit) / 10) return std::nullopt;
      magnitude = magnitude * 10 + digit;
      if (seenPoint) {
        if (++scale > kMaxScale) return std::nullopt;
      } else {
        ++integerDigits;
      }
    }
    if (integerDigits == 0 || (seenPoint && scale == 0)) return std::nullopt;
    return FromParts(negative ? -magnitude : magnitude, scale);
  }

  constexpr std::int64_t Coefficient() const { return coefficient_; }
  constexpr int Scale() const { return scale_; }
  constexpr bool IsZero() const { return coefficient_ == 0; }
  constexpr bool IsNegative() const { return coefficient_ < 0; }

  // The nearest double to the exact value.
  double ToDouble() const;

  // The digits as stored: "72.630", "-0.5", "98".
  std::string ToString() const;

  // Rounded to `significantDigits` significant digits, halves away from zero, in plain decimal
  // notation with '.' and no group separators; trailing fraction zeros and a bare point are
  // dropped (15.999 with 4 digits is "16"). A count below 1 keeps every digit.
  std::string ToGeneralString(int significantDigits) const;

  friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
  friend std::weak_ordering operator<=>(const Decimal& a, const Decimal& b) {
    const int c = Compare(a, b);
    return c < 0 ? std::weak_ordering::less : c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
  }

 private:
  static int Compare(const Decimal& a, const Decimal& b);

  std::int64_t coefficient_ = 0;
  int scale_ = 0;
};

}  // namespace valence::platform
