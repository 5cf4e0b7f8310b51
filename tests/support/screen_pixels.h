// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a player sees of a drawn frame: pixel boxes taken from the driver's `worldRect`, counts of the
// pixels in them, and the contrast of colours by the common accessibility formula (1:1 to 21:1).

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/draw/compositor.h"
#include "platform/core/geometry.h"

namespace valence::testing {

// Screen pixels, origin top left, ends exclusive.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int Area() const { return x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0; }
};

// The box of a driver `worldRect` [x, top, width, height], shrunk by `inset` pixels on every side.
PixelBox BoxOf(const nlohmann::json& worldRect, int inset = 0);

int CountPixels(const platform::Compositor& frame, PixelBox box, const std::function<bool(platform::Pixel)>& test);

double RelativeLuminance(platform::Color c);
double RelativeLuminance(platform::Pixel p);
double ContrastRatio(double luminanceA, double luminanceB);
double ContrastRatio(platform::Color a, platform::Color b);
// `top` drawn at its own opacity over the opaque `under`.
platform::Color Over(platform::Color top, platform::Color under);

}  // namespace valence::testing
