// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/safe_area_fitter.h"

#include <algorithm>
#include <cmath>

namespace valence {

// An inset of 90 pixels at 1.5 pixels per unit becomes 60 units. A scale that is zero, negative,
// infinite or not a number yields no insets at all.
SafeEdges SafeEdgesInUnits(const platform::ScreenInsets& pixels, float pixelsPerUnit) {
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return {};
  const auto units = [pixelsPerUnit](float px) { return std::isfinite(px) ? std::max(px, 0.0f) / pixelsPerUnit : 0.0f; };
  return {units(pixels.left), units(pixels.top), units(pixels.right), units(pixels.bottom)};
}

// With a left inset of 60 and no right one, anchor x 0 moves by 60, 0.5 by 30 and 1 by 0. With a
// band inset of 100, a bottom inset of 20 and no top one, anchor y 0 moves by -80 and 1 by 100,
// out of the band to the safe edges.
platform::Vector2 PinShift(platform::Vector2 anchor, float bandInset, const SafeEdges& safe) {
  // The safe rectangle's corner less the band's, plus the anchor's share of the difference in size.
  return {safe.left - anchor.x * (safe.left + safe.right),
          safe.bottom - bandInset + anchor.y * (2 * bandInset - safe.bottom - safe.top)};
}

namespace {

// The distance between two rectangles, 0 when they touch or overlap.
float Distance(platform::Rect a, platform::Rect b) {
  // At most one of the two differences is positive; when neither is, the rectangles overlap on
  // this axis and it adds nothing.
  const float dx = std::max({0.0f, a.x - (b.x + b.width), b.x - (a.x + a.width)});
  const float dy = std::max({0.0f, a.y - (b.y + b.height), b.y - (a.y + a.height)});
  return std::hypot(dx, dy);
}

platform::Rect ScaledAbout(platform::Rect r, platform::Vector2 pivot, float k) {
  return {pivot.x + (r.x - pivot.x) * k, pivot.y + (r.y - pivot.y) * k, r.width * k, r.height * k};
}

}  // namespace

float ClearScale(platform::Rect area, platform::Vector2 pivot, std::span<const HudPlacement> hud, float least) {
  const auto clear = [&](float k) {
    const platform::Rect scaled = ScaledAbout(area, pivot, k);
    for (const HudPlacement& h : hud) {
      const float bare = Distance(h.bare, area);
      // An object 100 away when bare must keep 48, one that was 20 away only 20.
      if (bare > 0 && Distance(h.now, scaled) < std::min(kHudClearGap, bare)) return false;
    }
    return true;
  };
  if (clear(1)) return 1;
  // Even the smallest scale leaves an object too near; the limit is returned although the gap is
  // not reached.
  if (!clear(least)) return least;
  // The area shrinks into itself (the pivot is inside it), so the distances only grow as it does.
  float lo = least, hi = 1;
  // `lo` stays clear and `hi` stays not clear, so returning `lo` gives a scale that passed the
  // test. From a range of 0.5, 24 halvings leave about 0.00000003.
  for (int i = 0; i < 24; ++i) {
    const float mid = (lo + hi) / 2;
    (clear(mid) ? lo : hi) = mid;
  }
  return lo;
}

void SafeAreaFitter::Fit(float bandInset, const SafeEdges& safe) const {
  if (clearContent_.empty()) {
    Place(bandInset, safe);
    return;
  }
  // Where the HUD would stand without insets, then where it stands.
  Place(bandInset, {});
  // Indexed like clearContent_ and its hud lists. It must be filled before the second Place moves
  // the objects.
  std::vector<std::vector<platform::Rect>> bare;
  for (const ClearContent& c : clearContent_) {
    bare.emplace_back();
    for (const platform::UiNode* node : c.hud) bare.back().push_back(node->WorldBounds());
  }
  Place(bandInset, safe);
  for (std::size_t i = 0; i < clearContent_.size(); ++i) {
    const ClearContent& c = clearContent_[i];
    // Undoes the shrink of an earlier Fit, so the area is measured at full size and can grow back.
    c.node->localScale = {1, 1, c.node->localScale.z};
    const platform::Affine m = c.node->WorldMatrix();
    const platform::Vector2 lo = m.Apply(c.area.Min()), hi = m.Apply(c.area.Max());
    const platform::Rect area{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
    std::vector<HudPlacement> hud;
    for (std::size_t j = 0; j < c.hud.size(); ++j) hud.push_back({bare[i][j], c.hud[j]->WorldBounds()});
    // The node's own origin is its pivot, so mapping {0, 0} gives the fixed point of the scaling.
    const float k = ClearScale(area, m.Apply({0, 0}), hud);
    c.node->localScale = {k, k, c.node->localScale.z};
  }
}

void SafeAreaFitter::Place(float bandInset, const SafeEdges& safe) const {
  for (platform::UiNode* canvas : canvases_) {
    canvas->Stretch();
    canvas->SetOffsetMin({safe.left, safe.bottom});
    canvas->SetOffsetMax({-safe.right, -safe.top});
  }
  for (const EdgeObject& edge : edgeObjects_) {
    // Starts from the recorded offsets, not the current ones, so repeated calls do not add up.
    // Each corner shifts by its own anchor, so a stretched object changes size with the safe
    // rectangle.
    edge.node->SetOffsetMin(edge.offsetMin + PinShift(edge.node->anchorMin, bandInset, safe));
    edge.node->SetOffsetMax(edge.offsetMax + PinShift(edge.node->anchorMax, bandInset, safe));
  }
}

}  // namespace valence
