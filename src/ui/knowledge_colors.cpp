// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/knowledge_colors.h"

#include <algorithm>
#include <array>

#include "results/result_colours.h"

namespace valence {
namespace {

constexpr platform::Color kNeverAnswered{0.925f, 0.937f, 0.953f, 1};
// Light red, light yellow, light green.
constexpr std::array<platform::Color, 3> kStops{{{0.953f, 0.639f, 0.604f, 1},
                                                 {0.965f, 0.851f, 0.541f, 1},
                                                 {0.620f, 0.847f, 0.627f, 1}}};
// A week ahead, a chance of 40 % or less is plainly not known and 95 % or more plainly is.
constexpr float kLow = 0.40f;
constexpr float kHigh = 0.95f;

platform::Color Ramp(float t, bool colourBlind) {
  if (colourBlind) return ColourBlindPercentColour(std::clamp(t, 0.0f, 1.0f));
  t = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(kStops.size() - 1);
  const auto i = std::min(static_cast<std::size_t>(t), kStops.size() - 2);
  const float f = t - static_cast<float>(i);
  const platform::Color& a = kStops[i];
  const platform::Color& b = kStops[i + 1];
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1};
}

}  // namespace

platform::Color KnowledgeColor(float known, bool colourBlind) {
  if (known < 0) return kNeverAnswered;
  return Ramp((known - kLow) / (kHigh - kLow), colourBlind);
}

platform::Color KnowledgeKeyColor(int step, int steps, bool colourBlind) {
  return Ramp(steps > 1 ? static_cast<float>(step) / static_cast<float>(steps - 1) : 1.0f, colourBlind);
}

}  // namespace valence
