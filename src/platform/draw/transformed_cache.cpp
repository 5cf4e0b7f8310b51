// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/transformed_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <utility>

namespace valence::platform {

// Keeps bitmaps already drawn through a scale, rotation or skew, so that a picture shown the same
// way frame after frame is placed at whole pixels instead of being resampled. Get and GetDrawn
// both lead to Find, which answers nothing until the same linear part has been asked for before,
// in this frame or the last, and then has Resample make a missing copy. EndFrame must close each
// frame: it advances the counter that this test and the ages rely on, and frees copies, keeping
// the byte total in step.
std::size_t TransformedCache::LinearHash::operator()(const Linear& k) const {
  std::size_t h = std::hash<Identity>{}(k.source);
  for (const float f : {k.a, k.b, k.c, k.d}) h = h * 1000003u ^ std::bit_cast<std::uint32_t>(f);
  return h;
}

// Four bytes a pixel: 1920 x 1080 gives 8,294,400 bytes for each of budgetFrames. A smaller budget
// frees nothing until the next EndFrame.
void TransformedCache::SetFrameSize(int width, int height) {
  budgetBytes_ = limits_.budgetFrames * 4 * static_cast<std::size_t>(std::max(width, 1)) *
                 static_cast<std::size_t>(std::max(height, 1));
}

std::size_t TransformedCache::EntryCount() const {
  std::size_t n = 0;
  for (const auto& [key, source] : sources_) n += source.copies.size();
  return n;
}

std::optional<TransformedCache::Placed> TransformedCache::Get(cairo_surface_t* source, const Affine& m) {
  if (source == nullptr) return std::nullopt;
  const Drawing paint = [source](cairo_t* cr) {
    cairo_set_source_surface(cr, source, 0, 0);
    // The filter belongs to the source pattern, so it has to follow the call that sets the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
  };
  return Find(reinterpret_cast<std::uintptr_t>(source), source, cairo_image_surface_get_width(source),
              cairo_image_surface_get_height(source), m, paint, CAIRO_FORMAT_ARGB32);
}

// A copy found under the key is returned without calling draw or comparing size and format, so a
// changed drawing needs another key.
std::optional<TransformedCache::Placed> TransformedCache::GetDrawn(std::uint64_t key, double width, double height,
                                                                    const Affine& m, const Drawing& draw,
                                                                    cairo_format_t format) {
  return Find(key | kDrawn, nullptr, width, height, m, draw, format);
}

std::optional<TransformedCache::Placed> TransformedCache::Find(Identity source, cairo_surface_t* pin, double width,
                                                               double height, const Affine& m, const Drawing& paint,
                                                               cairo_format_t format) {
  auto [seen, first] = seen_.try_emplace(Linear{source, m.a, m.b, m.c, m.d}, frame_);
  // The translation is not in the key, so a sliding picture stays steady while a turning one does
  // not. Seen in frame 10, it is steady in 11; next asked for in 13, it starts over.
  const bool steady = !first && frame_ - seen->second <= 1;
  seen->second = frame_;
  if (!steady) return std::nullopt;

  const double qx = std::round(static_cast<double>(m.tx) * kPhases) / kPhases;
  const double qy = std::round(static_cast<double>(m.ty) * kPhases) / kPhases;
  // Floor keeps the fraction in [0, 1) for negative positions too. Were kPhases 4, a tx of -0.3
  // would round to -0.25, giving whole -1, fraction 0.75 and phase 3.
  const double wholeX = std::floor(qx), wholeY = std::floor(qy);
  const double fracX = qx - wholeX, fracY = qy - wholeY;
  const int phaseX = static_cast<int>(std::lround(fracX * kPhases));
  const int phaseY = static_cast<int>(std::lround(fracY * kPhases));
  Source& kept = sources_[source];
  // The reference keeps the bitmap's address from being reused by another while copies are filed
  // under it.
  if (!kept.pin && pin != nullptr) kept.pin.reset(cairo_surface_reference(pin));
  const auto found = std::find_if(kept.copies.begin(), kept.copies.end(), [&](const Copy& c) {
    return c.a == m.a && c.b == m.b && c.c == m.c && c.d == m.d && c.phaseX == phaseX && c.phaseY == phaseY;
  });
  Copy* copy = found != kept.copies.end() ? &*found : nullptr;
  if (copy == nullptr) {
    copy = &kept.copies.emplace_back();
    copy->a = m.a;
    copy->b = m.b;
    copy->c = m.c;
    copy->d = m.d;
    copy->phaseX = phaseX;
    copy->phaseY = phaseY;
    Resample(width, height, m, fracX, fracY, *copy, paint, format);
  }
  copy->lastUsed = frame_;
  return Placed{copy->surface.get(), static_cast<int>(wholeX) + copy->left, static_cast<int>(wholeY) + copy->top};
}

void TransformedCache::Resample(double w, double h, const Affine& m, double fracX, double fracY, Copy& copy,
                                const Drawing& paint, cairo_format_t format) {
  // The copy covers the source's corners under the linear part, shifted by the phase.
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
  // One spare pixel on each side leaves room for filtered edges. A width of 10 unscaled at
  // fraction 0.25 spans 0 to 10.25, so left is -1 and the copy is 13 wide.
  copy.left = static_cast<int>(std::floor(x0)) - 1;
  copy.top = static_cast<int>(std::floor(y0)) - 1;
  const int width = std::max(static_cast<int>(std::ceil(x1)) + 1 - copy.left, 1);
  const int height = std::max(static_cast<int>(std::ceil(y1)) + 1 - copy.top, 1);
  copy.surface.reset(cairo_image_surface_create(format, width, height));
  const ContextHandle cr(cairo_create(copy.surface.get()));
  cairo_matrix_t matrix;
  // Subtracting left and top moves the copy's corner to the surface's (0, 0); Find adds them back
  // when placing it.
  cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, fracX - copy.left, fracY - copy.top);
  cairo_set_matrix(cr.get(), &matrix);
  paint(cr.get());
  cairo_surface_flush(copy.surface.get());
  copy.bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(copy.surface.get())) * static_cast<std::size_t>(height);
  bytes_ += copy.bytes;
  ++resampleCount_;
}

template <typename Drop>
void TransformedCache::FreeCopies(Drop drop) {
  for (auto it = sources_.begin(); it != sources_.end();) {
    std::erase_if(it->second.copies, [&](const Copy& c) {
      if (!drop(c)) return false;
      bytes_ -= c.bytes;
      return true;
    });
    it = it->second.copies.empty() ? sources_.erase(it) : std::next(it);
  }
}

void TransformedCache::EndFrame() {
  for (auto it = sources_.begin(); it != sources_.end();) {
    // Only the pin left: its owner has freed the bitmap.
    if (!it->second.pin || cairo_surface_get_reference_count(it->second.pin.get()) > 1) {
      ++it;
      continue;
    }
    for (const Copy& c : it->second.copies) bytes_ -= c.bytes;
    it = sources_.erase(it);
  }
  if (bytes_ > budgetBytes_) {
    std::vector<Copy*> idle;
    for (auto& [key, source] : sources_) {
      for (Copy& c : source.copies) {
        if (c.lastUsed != frame_) idle.push_back(&c);
      }
    }
    // Longest unused go first, and copies used this frame stay even over budget.
    std::sort(idle.begin(), idle.end(), [](const Copy* p, const Copy* q) { return p->lastUsed < q->lastUsed; });
    std::size_t kept = bytes_;
    for (Copy* c : idle) {
      if (kept <= budgetBytes_) break;
      kept -= c->bytes;
      // Only the surface is released here: erasing would shift the vectors that idle points into.
      // FreeCopies then removes the emptied copies and corrects bytes_.
      c->surface.reset();
    }
    FreeCopies([](const Copy& c) { return !c.surface; });
  }
  ++frame_;
  if (frame_ % 4 != 0) return;
  FreeCopies([&](const Copy& c) { return frame_ - c.lastUsed > limits_.keepFrames; });
  std::erase_if(seen_, [&](const auto& kv) { return frame_ - kv.second > limits_.keepFrames; });
}

}  // namespace valence::platform
