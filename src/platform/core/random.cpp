// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/random.h"

namespace valence::platform {
namespace {

// Joins two random_device draws into a 64-bit seed when none is given, and maps engine words onto
// integer ranges.
std::uint64_t SeedFromSystem() {
  std::random_device device;
  const std::uint64_t high = device();
  const std::uint64_t low = device();
  return (high << 32) ^ low;
}

}  // namespace

Random::Random() : Random(SeedFromSystem()) {}

Random::Random(std::uint64_t seed) : seed_(seed), engine_(seed) {}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  // Widened first because b - a can overflow int: from -2147483648 to 2147483647 the span is
  // 4294967295.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  const std::uint64_t offset = UniformBelow(span, [this] { return static_cast<std::uint64_t>(engine_()); });
  return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(offset));
}

}  // namespace valence::platform
