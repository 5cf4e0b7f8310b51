// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/safe_area_fitter.h"

#include <algorithm>
#include <cmath>

namespace valence {

SafeEdges SafeEdgesInUnits(const platform::ScreenInsets& pixels, float pixelsPerUnit) {
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return {};
  const auto units = [pixelsPerUnit](float px) { return std::isfinite(px) ? std::max(px, 0.0f) / pixelsPerUnit : 0.0f; };
  return {units(pixels.left), units(pixels.top), units(pixels.right), units(pixels.bottom)};
}

platform::Vector2 PinShift(platform::Vector2 anchor, float bandInset, const SafeEdges& safe) {
  // The safe rectangle's corner less the band's, plus the anchor's share of the difference in size.
  return {safe.left - anchor.x * (safe.left + safe.right),
          safe.bottom - bandInset + anchor.y * (2 * bandInset - safe.bottom - safe.top)};
}

void SafeAreaFitter::Fit(float bandInset, const SafeEdges& safe) const {
  for (platform::UiNode* canvas : canvases_) {
    canvas->Stretch();
    canvas->SetOffsetMin({safe.left, safe.bottom});
    canvas->SetOffsetMax({-safe.right, -safe.top});
  }
  for (const EdgeObject& edge : edgeObjects_) {
    edge.node->SetOffsetMin(edge.offsetMin + PinShift(edge.node->anchorMin, bandInset, safe));
    edge.node->SetOffsetMax(edge.offsetMax + PinShift(edge.node->anchorMax, bandInset, safe));
  }
}

}  // namespace valence
