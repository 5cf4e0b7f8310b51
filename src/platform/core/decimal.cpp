// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/decimal.h"

#include <charconv>
#include <cstdlib>

namespace valence::platform {
namespace {

constexpr std::uint64_t PowerOfTen(int exponent) {
  std::uint64_t p = 1;
  for (int i = 0; i < exponent; ++i) p *= 10;
  return p;
}

std::uint64_t Magnitude(std::int64_t value) {
  // The coefficient never holds the most negative value, so negating is safe.
  return static_cast<std::uint64_t>(value < 0 ? -value : value);
}

// -1, 0 or 1 for the order of two non-negative values m1 / 10^s1 and m2 / 10^s2.
int CompareMagnitudes(std::uint64_t m1, int s1, std::uint64_t m2, int s2) {
  const std::uint64_t p1 = PowerOfTen(s1);
  const std::uint64_t p2 = PowerOfTen(s2);
  const std::uint64_t whole1 = m1 / p1;
  const std::uint64_t whole2 = m2 / p2;
  // Whole parts go first because scaling full coefficients could overflow: 9000000000000000000 at
  // scale 0 against a value at scale 18 would need another factor of 10^18.
  if (whole1 != whole2) return whole1 < whole2 ? -1 : 1;
  // Both fractions are below one; brought to the larger scale they stay below 10^18.
  const int s = s1 > s2 ? s1 : s2;
  const std::uint64_t f1 = (m1 % p1) * PowerOfTen(s - s1);
  const std::uint64_t f2 = (m2 % p2) * PowerOfTen(s - s2);
  if (f1 != f2) return f1 < f2 ? -1 : 1;
  return 0;
}

// Digits of `magnitude` times 10^exponent in plain notation, with trailing fraction zeros removed.
std::string PlainDigits(std::uint64_t magnitude, int exponent) {
  while (exponent < 0 && magnitude % 10 == 0 && magnitude != 0) {
    magnitude /= 10;
    ++exponent;
  }
  std::string digits = std::to_string(magnitude);
  if (magnitude == 0) return "0";
  if (exponent >= 0) return digits + std::string(static_cast<std::size_t>(exponent), '0');
  const auto fractionDigits = static_cast<std::size_t>(-exponent);
  // Pads so that a digit stands before the point: 5 with exponent -3 becomes "0005", then "0.005".
  if (digits.size() <= fractionDigits) digits.insert(0, fractionDigits + 1 - digits.size(), '0');
  digits.insert(digits.size() - fractionDigits, 1, '.');
  return digits;
}

}  // namespace

int Decimal::Compare(const Decimal& a, const Decimal& b) {
  const int signA = (a.coefficient_ > 0) - (a.coefficient_ < 0);
  const int signB = (b.coefficient_ > 0) - (b.coefficient_ < 0);
  // Zero has sign 0 at any scale, so only values of the same sign reach the magnitudes.
  if (signA != signB) return signA < signB ? -1 : 1;
  const int byMagnitude = CompareMagnitudes(Magnitude(a.coefficient_), a.scale_, Magnitude(b.coefficient_), b.scale_);
  return signA < 0 ? -byMagnitude : byMagnitude;
}

double Decimal::ToDouble() const {
  const std::string text = ToString();
  double value = 0;
  // Parsing the text rounds once; converting a large coefficient and then dividing could round
  // twice.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string Decimal::ToString() const {
  std::string digits = std::to_string(Magnitude(coefficient_));
  const auto scale = static_cast<std::size_t>(scale_);
  if (scale > 0) {
    if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
    digits.insert(digits.size() - scale, 1, '.');
  }
  return coefficient_ < 0 ? "-" + digits : digits;
}

std::string Decimal::ToGeneralString(int significantDigits) const {
  std::uint64_t magnitude = Magnitude(coefficient_);
  int exponent = -scale_;
  int digitCount = 0;
  for (std::uint64_t m = magnitude; m != 0; m /= 10) ++digitCount;
  // 15.999 with 4 digits: 15999 drops one digit, the rest 9 is at least 5, so 1599 becomes 1600
  // with exponent -2, printed as "16".
  if (significantDigits > 0 && digitCount > significantDigits) {
    const int dropped = digitCount - significantDigits;
    const std::uint64_t unit = PowerOfTen(dropped);
    const std::uint64_t rest = magnitude % unit;
    magnitude /= unit;
    // A carry into a new digit needs no extra step: 99.99 with 3 digits gives 1000 with exponent
    // -1, which is "100".
    if (rest >= unit / 2) ++magnitude;  // halves away from zero
    exponent += dropped;
  }
  const std::string plain = PlainDigits(magnitude, exponent);
  return coefficient_ < 0 && magnitude != 0 ? "-" + plain : plain;
}

}  // namespace valence::platform
