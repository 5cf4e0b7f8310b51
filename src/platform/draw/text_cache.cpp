// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/text_cache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace valence::platform {
namespace {

bool SameScale(float a, float b) { return std::fabs(a - b) <= 1e-4f * std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

TextCache::Entry& TextCache::Find(const TextLabel& label, Vector2 size, float pixelsPerUnit) {
  auto [it, added] = entries_.try_emplace(&label);
  Entry& entry = it->second;
  entry.lastUsed = frame_;
  entry.label.color.a = label.color.a;  // opacity is applied when the bitmap is painted
  const bool sameLayout = !added && entry.size == size && entry.label == label;
  // Any step is a move: an eased scale creeps through its turns by far less than the bitmap's tolerance.
  const bool scaleMoving = pixelsPerUnit != entry.lastRequestedScale;
  const bool sameScale = SameScale(pixelsPerUnit, entry.result.pixelsPerUnit);
  entry.lastRequestedScale = pixelsPerUnit;
  // A moving scale reuses the last bitmap until it would show it more than twice its size: text growing
  // in from small is laid out afresh at each doubling, so it never blurs more than that on its way.
  const bool enlarged = pixelsPerUnit > entry.result.pixelsPerUnit * kMaxEnlargement;
  if (sameLayout && (sameScale || (scaleMoving && !exact_ && !enlarged))) return entry;
  Render(entry, label, size, pixelsPerUnit);
  return entry;
}

const CachedText& TextCache::Get(const TextLabel& label, Vector2 size, float pixelsPerUnit) {
  Entry& entry = Find(label, size, pixelsPerUnit);
  Rasterise(entry);
  return entry.result;
}

const CachedText& TextCache::GetDrawing(const TextLabel& label, Vector2 size, float pixelsPerUnit) {
  return Find(label, size, pixelsPerUnit).result;
}

bool TextCache::Prepare(const TextLabel& label, Vector2 size, float pixelsPerUnit) {
  if (label.text.empty() || !(pixelsPerUnit > 0)) return false;
  auto [it, added] = entries_.try_emplace(&label);
  Entry& entry = it->second;
  entry.lastUsed = frame_;
  entry.label.color.a = label.color.a;
  if (!added && entry.size == size && entry.label == label && SameScale(pixelsPerUnit, entry.result.pixelsPerUnit)) {
    return false;
  }
  // Taken as the scale last asked for, so that the first frame shown at another scale reuses it as a
  // moving one would.
  entry.lastRequestedScale = pixelsPerUnit;
  Render(entry, label, size, pixelsPerUnit);
  return true;
}

bool TextCache::PrepareAs(const TextLabel& label, const TextLabel& shown, Vector2 size, float pixelsPerUnit) {
  if (shown.text.empty() || !(pixelsPerUnit > 0)) return false;
  if (const auto it = entries_.find(&label); it != entries_.end()) {
    TextLabel kept = it->second.label;
    kept.color.a = shown.color.a;
    if (it->second.size == size && kept == shown && SameScale(pixelsPerUnit, it->second.result.pixelsPerUnit)) return false;
  }
  if (const auto it = spares_.find(&label); it != spares_.end()) {
    TextLabel kept = it->second.label;
    kept.color.a = shown.color.a;
    if (it->second.size == size && kept == shown && SameScale(pixelsPerUnit, it->second.result.pixelsPerUnit)) return false;
  }
  // Laid out in an entry of its own, which the label's takes over when it is drawn so.
  Entry made;
  Render(made, shown, size, pixelsPerUnit);
  Spare& spare = spares_[&label];
  spare.label = shown;
  spare.size = size;
  spare.drawing = std::move(made.drawing);
  spare.result = made.result;
  spare.made = frame_;
  return true;
}

bool TextCache::TakeSpare(Entry& entry, const TextLabel& label, Vector2 size, float pixelsPerUnit) {
  const auto it = spares_.find(&label);
  if (it == spares_.end()) return false;
  TextLabel kept = it->second.label;
  kept.color.a = label.color.a;
  const bool fits = it->second.size == size && kept == label && SameScale(pixelsPerUnit, it->second.result.pixelsPerUnit);
  if (!fits) return false;  // kept until the label shows what it holds, or until it is old
  if (entry.surface) entry.retiredSurface = std::move(entry.surface);
  if (entry.drawing) entry.retiredDrawing = std::move(entry.drawing);
  entry.label = label;
  entry.size = size;
  entry.bytes = 0;
  entry.drawing = std::move(it->second.drawing);
  entry.result = it->second.result;
  spares_.erase(it);
  return true;
}

void TextCache::Render(Entry& entry, const TextLabel& label, Vector2 size, float pixelsPerUnit) {
  if (TakeSpare(entry, label, size, pixelsPerUnit)) return;
  ++renderCount_;
  entry.label = label;
  entry.size = size;
  // A label painted in a frame is laid out again in it at most once (a first tile reuses the last
  // bitmap, the next lays out): one of each is kept.
  if (entry.surface) entry.retiredSurface = std::move(entry.surface);
  if (entry.drawing) entry.retiredDrawing = std::move(entry.drawing);
  entry.surface.reset();
  entry.drawing.reset();
  entry.bytes = 0;
  entry.result = CachedText{};
  entry.result.pixelsPerUnit = pixelsPerUnit;
  if (label.text.empty() || !(pixelsPerUnit > 0)) return;

  // Record first, then rasterise exactly the ink: text that overflows its box is kept whole, and a
  // label that shows nothing costs no bitmap.
  TextLabel opaque = label;
  opaque.color.a = 1;
  SurfaceHandle recording(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
  {
    const ContextHandle cr(cairo_create(recording.get()));
    entry.result.metrics = renderer_.Draw(cr.get(), opaque, size, pixelsPerUnit, 1);
  }
  double x = 0, y = 0, w = 0, h = 0;
  cairo_recording_surface_ink_extents(recording.get(), &x, &y, &w, &h);
  if (!(w > 0) || !(h > 0)) return;
  // Runaway markup cannot ask for an unbounded bitmap: keep to a generous frame around the box.
  const double boxW = size.x * pixelsPerUnit, boxH = size.y * pixelsPerUnit;
  const double reach = std::max({boxW, boxH, 64.0});
  const double left = std::max(std::floor(x), -reach), top = std::max(std::floor(y), -reach);
  const double right = std::min(std::ceil(x + w), boxW + reach), bottom = std::min(std::ceil(y + h), boxH + reach);
  constexpr double kMaxSide = 8192;
  const int width = static_cast<int>(std::min(right - left, kMaxSide));
  const int height = static_cast<int>(std::min(bottom - top, kMaxSide));
  if (width <= 0 || height <= 0) return;
  entry.drawing = std::move(recording);
  entry.result.drawing = entry.drawing.get();
  entry.result.width = width;
  entry.result.height = height;
  entry.result.offset = {static_cast<float>(left), static_cast<float>(top)};
}

void TextCache::Rasterise(Entry& entry) {
  if (entry.surface || !entry.drawing) return;
  ++rasterCount_;
  const int width = entry.result.width, height = entry.result.height;
  entry.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  {
    const ContextHandle cr(cairo_create(entry.surface.get()));
    cairo_set_source_surface(cr.get(), entry.drawing.get(), -entry.result.offset.x, -entry.result.offset.y);
    cairo_paint(cr.get());
  }
  cairo_surface_flush(entry.surface.get());
  entry.bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(entry.surface.get())) * static_cast<std::size_t>(height);
  entry.result.surface = entry.surface.get();
}

void TextCache::FreeUndrawnBeyondBudget() {
  std::size_t undrawn = 0;
  std::vector<decltype(entries_)::iterator> left;  // erasing one leaves the others valid
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->second.lastUsed == frame_ || it->second.bytes == 0) continue;
    undrawn += it->second.bytes;
    left.push_back(it);
  }
  if (undrawn <= kUndrawnBytes) return;
  std::sort(left.begin(), left.end(), [](const auto& a, const auto& b) { return a->second.lastUsed > b->second.lastUsed; });
  // The most recently drawn are kept while they fit; one that does not fit leaves room for smaller,
  // older ones. Drawn again, a forgotten label is laid out afresh.
  std::size_t kept = 0;
  for (const auto& it : left) {
    if (kept + it->second.bytes <= kUndrawnBytes) {
      kept += it->second.bytes;
    } else {
      entries_.erase(it);
    }
  }
}

void TextCache::EndFrame() {
  for (auto& [label, entry] : entries_) {
    entry.retiredSurface.reset();
    entry.retiredDrawing.reset();
  }
  FreeUndrawnBeyondBudget();
  ++frame_;
  if (frame_ % 30 != 0) return;
  std::erase_if(entries_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
  std::erase_if(spares_, [&](const auto& kv) { return frame_ - kv.second.made > kKeepFrames; });
}

}  // namespace valence::platform
