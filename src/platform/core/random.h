// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The shared random generator. Unseeded it draws its seed from the system; with an explicit seed (the
// command line's --seed) every run on every machine gives the same sequence, because both the engine and
// the range reduction are fully specified here rather than left to the standard library.

#include <cstdint>
#include <random>

namespace valence::platform {

// A uniform value in [0, span) from a source of uniform 64-bit words, by rejection: words below
// 2^64 mod span would make the low results more likely, so they are drawn again. span must be > 0.
template <typename NextWord>
std::uint64_t UniformBelow(std::uint64_t span, NextWord&& next) {
  const std::uint64_t threshold = (0 - span) % span;  // 2^64 mod span
  for (;;) {
    const std::uint64_t word = next();
    if (word >= threshold) return word % span;
  }
}

class Random {
 public:
  Random();  // seeded from std::random_device
  explicit Random(std::uint64_t seed);

  // A uniform integer in [a, b); a when b <= a (and then nothing is drawn).
  int Range(int a, int b);

  std::uint64_t Seed() const { return seed_; }

 private:
  std::uint64_t seed_;
  std::mt19937_64 engine_;
};

}  // namespace valence::platform
