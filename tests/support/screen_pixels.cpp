// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/screen_pixels.h"

#include <algorithm>
#include <cmath>

namespace valence::testing {

// Rounds inwards, so pixels the rectangle covers in part are left out. For [10.2, 5, 20, 4.5] and
// inset 1, x runs from 11 + 1 = 12 to 30 - 1 = 29 and y from 6 to 8.
PixelBox BoxOf(const nlohmann::json& worldRect, int inset) {
  const double x = worldRect[0], y = worldRect[1], w = worldRect[2], h = worldRect[3];
  return {static_cast<int>(std::ceil(x)) + inset, static_cast<int>(std::ceil(y)) + inset,
          static_cast<int>(std::floor(x + w)) - inset, static_cast<int>(std::floor(y + h)) - inset};
}

int CountPixels(const platform::Compositor& frame, PixelBox box, const std::function<bool(platform::Pixel)>& test) {
  int count = 0;
  // Clipped to the frame, so a box partly or wholly outside it reads no pixel there.
  for (int y = std::max(0, box.y0); y < std::min(frame.Height(), box.y1); ++y) {
    for (int x = std::max(0, box.x0); x < std::min(frame.Width(), box.x1); ++x) count += test(frame.PixelAt(x, y)) ? 1 : 0;
  }
  return count;
}

namespace {
// Undoes the sRGB transfer curve for a channel from 0 to 1; luminance weights apply to linear
// light.
double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
}  // namespace

double RelativeLuminance(platform::Color c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double RelativeLuminance(platform::Pixel p) {
  return RelativeLuminance(platform::Color{p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, 1});
}

double ContrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

double ContrastRatio(platform::Color a, platform::Color b) {
  return ContrastRatio(RelativeLuminance(a), RelativeLuminance(b));
}

platform::Color Over(platform::Color top, platform::Color under) {
  const auto mix = [&](float t, float u) { return t * top.a + u * (1 - top.a); };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 1};
}

}  // namespace valence::testing
