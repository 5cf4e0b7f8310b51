/*
 * Resamples a bitmap through a transform once and hands the same copy back while the transform
 * holds. Get first looks in seen_, keyed without the phase, to learn whether the linear part was
 * also asked for lately, and only then in entries_, keyed with the phase, to find or build the
 * copy. Both maps are stamped with frame_, which EndFrame advances, so the steadiness test and the
 * freeing of old entries depend on one EndFrame per frame.
 */
#include "platform/transformed_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <utility>

namespace valence::platform {

std::size_t TransformedCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<const void*>{}(k.source);
  for (const float f : {k.a, k.b, k.c, k.d}) h = h * 1000003u ^ std::bit_cast<std::uint32_t>(f);
  return h * 31u + static_cast<std::size_t>(k.phaseX * kPhases + k.phaseY);
}

std::optional<TransformedCache::Placed> TransformedCache::Get(cairo_surface_t* source, const Affine& m) {
  if (source == nullptr) return std::nullopt;
  const Key linear{source, m.a, m.b, m.c, m.d, 0, 0};
  auto [seen, first] = seen_.try_emplace(linear, frame_);
  // A gap of 1 means the previous frame and 0 a repeated call within this one; both count as
  // steady.
  const bool steady = !first && frame_ - seen->second <= 1;
  // Stamped before the early return, or a transform could never become steady on the next frame.
  seen->second = frame_;
  if (!steady) return std::nullopt;

  // Rounding comes before the floor so that the phase stays in 0 to 3: 10.9 rounds to 11.0 and
  // gives whole 11, phase 0. Flooring also suits negatives: -0.3 rounds to -0.25 and gives whole
  // -1, phase 3.
  const double qx = std::round(static_cast<double>(m.tx) * kPhases) / kPhases;
  const double qy = std::round(static_cast<double>(m.ty) * kPhases) / kPhases;
  const double wholeX = std::floor(qx), wholeY = std::floor(qy);
  const double fracX = qx - wholeX, fracY = qy - wholeY;
  const Key key{source, m.a, m.b, m.c, m.d, static_cast<int>(std::lround(fracX * kPhases)),
                static_cast<int>(std::lround(fracY * kPhases))};
  Entry& entry = entries_[key];
  entry.lastUsed = frame_;
  if (!entry.surface) {
    // The copy covers the bitmap's corners under the linear part, shifted by the phase.
    const double w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& [cx, cy] : {std::pair{w, 0.0}, std::pair{0.0, h}, std::pair{w, h}}) {
      const double x = m.a * cx + m.c * cy + fracX, y = m.b * cx + m.d * cy + fracY;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
    x0 = std::min(x0, fracX);
    y0 = std::min(y0, fracY);
    // One spare pixel on each side leaves room for filtered edges. An unscaled bitmap 10 wide at
    // phase 1 spans 0 to 10.25, so left is -1 and the width 13.
    entry.left = static_cast<int>(std::floor(x0)) - 1;
    entry.top = static_cast<int>(std::floor(y0)) - 1;
    const int width = static_cast<int>(std::ceil(x1)) + 1 - entry.left;
    const int height = static_cast<int>(std::ceil(y1)) + 1 - entry.top;
    entry.source.reset(cairo_surface_reference(source));
    entry.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1)));
    const ContextHandle cr(cairo_create(entry.surface.get()));
    cairo_matrix_t matrix;
    // Taking off left and top puts the copy's corner at its pixel (0, 0); the returned position
    // adds them back.
    cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, fracX - entry.left, fracY - entry.top);
    cairo_set_matrix(cr.get(), &matrix);
    cairo_set_source_surface(cr.get(), source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_paint(cr.get());
    cairo_surface_flush(entry.surface.get());
    ++resampleCount_;
  }
  return Placed{entry.surface.get(), static_cast<int>(wholeX) + entry.left, static_cast<int>(wholeY) + entry.top};
}

void TransformedCache::EndFrame() {
  ++frame_;
  // Sweeping every tenth frame lets an entry outlive kKeepFrames a little: last used in frame 10,
  // it survives the sweep at 30 and goes at 40.
  if (frame_ % 10 != 0) return;
  std::erase_if(entries_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
  std::erase_if(seen_, [&](const auto& kv) { return frame_ - kv.second > kKeepFrames; });
}

}  // namespace valence::platform
