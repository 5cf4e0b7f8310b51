// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How reference units of the UI tree meet screen pixels: the root's canvas scaler gives the pixels per
// unit, the root is sized to the screen in units, and world y (up) becomes pixel y (down).

#include "platform/core/geometry.h"
#include "platform/scene/ui_node.h"

namespace valence::platform {

struct ScreenMapping {
  float scale = 1;          // pixels per reference unit
  float screenHeight = 0;   // pixels

  Vector2 WorldToPixel(Vector2 world) const { return {world.x * scale, screenHeight - world.y * scale}; }
  Vector2 PixelToWorld(Vector2 pixel) const { return {pixel.x / scale, (screenHeight - pixel.y) / scale}; }
  // The affine map from world space to pixels.
  Affine WorldToPixelMatrix() const { return {scale, 0, 0, -scale, 0, screenHeight}; }
};

// Sizes the root to the screen in reference units with the root's canvas scaler (without one, a unit
// is a pixel) and returns the mapping. A screen with a side of 0 or less maps at scale 1.
ScreenMapping FitRootToScreen(UiNode& root, Vector2 screenPixels);

}  // namespace valence::platform
