// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/sprite_cache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace valence::platform {
namespace {

// Keeps drawn sprites between frames in two maps that share one 64-bit key: whole bitmaps from Get
// and reduced ones from GetBanded. Lookups stamp an entry with the current frame number, and
// eviction goes by that stamp. Resizing looks at what the last frame drew to tell a sprite in
// motion from one at rest. EndFrame must follow each frame's drawing: it trims both maps to their
// budgets, advances the frame number and periodically drops old entries. These bits are the width
// and height in a key; the rest names the sprite and its tint.
constexpr std::uint64_t kSizeBits = ((std::uint64_t{1} << 28) - 1) << 28;

// Rounded, not cut off: 0.5 gives 127.5 and so 128. Values outside 0 to 1 are clamped first, so a
// channel cannot spill into its neighbour in the key.
std::uint64_t Channel(float c) { return static_cast<std::uint64_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); }

}  // namespace

// From the top: 8 bits of sprite, 14 of width, 14 of height, 4 unused, 24 of colour. kMaxSide is
// 8192, which needs 14 bits, so raising it past 16383 would run the sides into each other. The
// tint's opacity is left out.
std::uint64_t SpriteCache::Key(SpriteId id, int width, int height, Color tint) {
  width = std::clamp(width, 1, kMaxSide);
  height = std::clamp(height, 1, kMaxSide);
  const std::uint64_t rgb = Channel(tint.r) << 16 | Channel(tint.g) << 8 | Channel(tint.b);
  return static_cast<std::uint64_t>(id) << 56 | static_cast<std::uint64_t>(width) << 42 |
         static_cast<std::uint64_t>(height) << 28 | rgb;
}

// Goes through the same rounding as Key, so that whichever of several near tints comes first, the
// shared entry gets the same pixels.
Color SpriteCache::Quantised(Color tint) {
  return {static_cast<float>(Channel(tint.r)) / 255, static_cast<float>(Channel(tint.g)) / 255,
          static_cast<float>(Channel(tint.b)) / 255, 1};
}

cairo_surface_t* SpriteCache::Get(SpriteId id, int width, int height, Color tint) {
  width = std::clamp(width, 1, kMaxSide);
  height = std::clamp(height, 1, kMaxSide);
  const std::uint64_t key = Key(id, width, height, tint);
  // The reference outlives the evictions below: erasing from an unordered_map leaves references to
  // its other elements valid. Stamping the entry first keeps it from being evicted itself.
  Entry& entry = entries_[key];
  entry.lastUsed = frame_;
  if (entry.surface) return entry.surface.get();

  // Room first, so that a panel scaling in does not hold its last size and its new one over the budget.
  const std::size_t bytes = static_cast<std::size_t>(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width)) *
                            static_cast<std::size_t>(height);
  // What the last frame drew is spared here, as this frame may still ask for it. The min keeps the
  // unsigned limit from wrapping when one bitmap exceeds the whole budget, and the test on frame_
  // does the same for frame_ - 1.
  if (frame_ > 0) EvictIdle(kBudgetBytes - std::min(bytes, kBudgetBytes), frame_ - 1);
  if (frame_ > 0 && bytes_ + bytes > kBudgetBytes) EvictPreviousSize(key);
  entry.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  const ContextHandle cr(cairo_create(entry.surface.get()));
  // Drawn from the quantised tint rather than the caller's, so that the pixels match the key.
  DrawSprite(cr.get(), id, width, height, Quantised(tint));
  cairo_surface_flush(entry.surface.get());
  entry.bytes = bytes;
  bytes_ += entry.bytes;
  ++rasterCount_;
  return entry.surface.get();
}

#ifdef __EMSCRIPTEN__
// The page's canvas has no views of a bitmap's pixels nor tiled patterns: it keeps large sprites whole.
const SpriteCache::Banded* SpriteCache::GetBanded(SpriteId, int, int, Color) { return nullptr; }
#else
const SpriteCache::Banded* SpriteCache::GetBanded(SpriteId id, int width, int height, Color tint) {
  width = std::clamp(width, 1, kMaxSide);
  height = std::clamp(height, 1, kMaxSide);
  // Whether a sprite can be banded depends on its shape, so this comes before the map is touched
  // and leaves no empty entry behind.
  const std::optional<double> reach = SpriteCornerReach(id, width, height);
  if (!reach) return nullptr;
  Banded& banded = banded_[Key(id, width, height, tint)];
  banded.lastUsed = frame_;
  if (banded.corners) return &banded;

  // Whole pixels past the corners' antialiased edges.
  const int r = static_cast<int>(std::ceil(*reach)) + 2;
  banded.width = width;
  banded.height = height;
  // An axis is shortened only if that saves something. A custom box of 400 x 300 has a reach of
  // 48, so r is 50 and both sides shrink to 2 * 50 + 64 = 164. A pill of 400 x 60 has r = 32: its
  // width shrinks to 128, its height stays whole.
  banded.reachX = 2 * r + kBandedMiddle < width ? r : width;
  banded.reachY = 2 * r + kBandedMiddle < height ? r : height;
  const int keptWidth = banded.reachX == width ? width : 2 * r + kBandedMiddle;
  const int keptHeight = banded.reachY == height ? height : 2 * r + kBandedMiddle;
  banded.corners.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, keptWidth, keptHeight));
  {
    // The top rows hold the top corners and the middle row, drawn where they lie in the whole sprite;
    // the bottom rows the bottom corners. Each is drawn across the sprite's whole width and its columns
    // taken from there: Cairo shades a few antialiased pixels a level apart when the far side's edges
    // are cut away.
    const ContextHandle cr(cairo_create(banded.corners.get()));
    // Copies the pixels as they are, alpha included, instead of blending them.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    // The first part takes the near corner and the middle band, the second the far corner. On a
    // whole axis the first part takes everything and the second pass is skipped as empty.
    const int splitX = banded.reachX == width ? keptWidth : r + kBandedMiddle;
    const int splitY = banded.reachY == height ? keptHeight : r + kBandedMiddle;
    for (const bool bottom : {false, true}) {
      const int y0 = bottom ? splitY : 0, y1 = bottom ? keptHeight : splitY;
      if (y1 <= y0) continue;
      const SurfaceHandle rows(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, y1 - y0));
      {
        const ContextHandle into(cairo_create(rows.get()));
        // Moves the wanted rows to the top of the strip. With a height of 300 kept as 164, the
        // bottom strip starts at y0 = 114 and the shift is -136 - 114 = -250, so its first row is
        // the sprite's row 250, the first of the lower corners.
        cairo_translate(into.get(), 0, (bottom ? keptHeight - height : 0) - y0);
        DrawSprite(into.get(), id, width, height, Quantised(tint));
      }
      cairo_surface_flush(rows.get());
      for (const bool right : {false, true}) {
        const int x0 = right ? splitX : 0, x1 = right ? keptWidth : splitX;
        if (x1 <= x0) continue;
        cairo_set_source_surface(cr.get(), rows.get(), right ? keptWidth - width : 0, y0);
        cairo_rectangle(cr.get(), x0, y0, x1 - x0, y1 - y0);
        cairo_fill(cr.get());
      }
    }
  }
  cairo_surface_flush(banded.corners.get());
  unsigned char* data = cairo_image_surface_get_data(banded.corners.get());
  const int stride = cairo_image_surface_get_stride(banded.corners.get());
  // The views own no pixels: they point into the memory of corners, which must outlive them.
  // Banded declares corners first, so it is destroyed last.
  const auto view = [&](int x, int y, int w, int h) {
    return SurfaceHandle(cairo_image_surface_create_for_data(data + static_cast<std::ptrdiff_t>(y) * stride + x * 4,
                                                             CAIRO_FORMAT_ARGB32, w, h, stride));
  };
  if (banded.reachX < width) banded.column = view(r, 0, kBandedMiddle, keptHeight);
  if (banded.reachY < height) banded.row = view(0, r, keptWidth, kBandedMiddle);
  if (banded.column && banded.row) {
    banded.middle = view(r, r, kBandedMiddle, kBandedMiddle);
    std::uint32_t pixel = 0;
    // Row r, column r is the first pixel past both corners, and stands for the whole middle as
    // both axes repeat there.
    std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(r) * stride + r * 4, sizeof pixel);
    banded.middlePixel = pixel;
  }
  // Added without evicting: the banded budget is applied in EndFrame, so a pointer handed out
  // during a frame lasts until then.
  bandedBytes_ += static_cast<std::size_t>(stride) * static_cast<std::size_t>(keptHeight);
  return &banded;
}

#endif

std::size_t SpriteCache::Banded::Bytes() const {
  return static_cast<std::size_t>(cairo_image_surface_get_stride(corners.get())) *
         static_cast<std::size_t>(cairo_image_surface_get_height(corners.get()));
}

#ifndef __EMSCRIPTEN__
// Splits the sprite into up to nine pieces, three along each axis, and takes each from the view
// that matches it. Pieces are cut to the clip's extents first, so a small repaint touches few of
// them.
void SpriteCache::Banded::Paint(cairo_t* cr, int x, int y, double alpha) const {
  // Along each axis: the first corner, what repeats between the corners, the second corner; each
  // with where the kept bitmap's first pixel lands, relative to the sprite's.
  struct Part {
    int from = 0, to = 0, shift = 0;
    bool repeats = false;
  };
  const auto parts = [](int side, int reach) {
    std::array<Part, 3> out{};
    if (reach >= side) {
      out[0] = {0, side, 0, false};
    } else {
      out[0] = {0, reach, 0, false};
      out[1] = {reach, side - reach, 0, true};
      // The shift lines up the far corner. With a side of 400 and a reach of 50 it is 400 - 164 =
      // 236, so kept column 114 lands on column 350. An axis kept whole leaves two parts empty,
      // which the loops below skip.
      out[2] = {side - reach, side, side - (2 * reach + kBandedMiddle), false};
    }
    return out;
  };
  double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  for (const Part& py : parts(height, reachY)) {
    const double y0 = std::max(cy0, static_cast<double>(y + py.from)), y1 = std::min(cy1, static_cast<double>(y + py.to));
    if (y1 <= y0) continue;
    for (const Part& px : parts(width, reachX)) {
      const double x0 = std::max(cx0, static_cast<double>(x + px.from)), x1 = std::min(cx1, static_cast<double>(x + px.to));
      if (x1 <= x0) continue;
      const bool inside = px.repeats && py.repeats;
      const unsigned middleAlpha = middlePixel >> 24;
      if (inside && middleAlpha == 0) continue;  // a ring's hole: nothing to paint
      cairo_save(cr);
      // A translucent middle or an alpha below 1 needs blending from the bitmap, and takes the
      // general path below.
      if (inside && middleAlpha == 255 && alpha >= 1) {
        // One opaque colour: a plain fill, which writes the same bytes as copying it.
        const auto channel = [&](int shift) { return static_cast<double>((middlePixel >> shift) & 0xffu) / 255; };
        cairo_set_source_rgb(cr, channel(16), channel(8), channel(0));
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_fill(cr);
        cairo_restore(cr);
        continue;
      }
      cairo_surface_t* source = px.repeats ? (py.repeats ? middle.get() : column.get()) : (py.repeats ? row.get() : corners.get());
      cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
      cairo_clip(cr);
      // A repeating axis has no shift: its columns or rows are alike, so where the tile starts
      // does not matter. The other axis still needs its own.
      cairo_set_source_surface(cr, source, x + px.shift, y + py.shift);
      cairo_pattern_t* pattern = cairo_get_source(cr);
      cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
      if (px.repeats || py.repeats) cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
      if (alpha >= 1) {
        cairo_paint(cr);
      } else {
        cairo_paint_with_alpha(cr, alpha);
      }
      cairo_restore(cr);
    }
  }
}

#endif

bool SpriteCache::TooLarge(int width, int height) {
  // The limit itself is allowed: 256 x 256 pixels take exactly 262144 bytes and are kept, 257 x
  // 256 are not.
  return static_cast<std::size_t>(std::clamp(width, 1, kMaxSide)) * static_cast<std::size_t>(std::clamp(height, 1, kMaxSide)) * 4 >
         kMaxBitmapBytes;
}

// Also records the size it answers true for, which the next frame's answer depends on. Say a
// sprite is 100 wide in frame 10 and 110 in frame 11: true, and 110 is noted. Still 110 in frame
// 12: false, and the caller may rasterise it. At 120 in frame 12 instead, the note of 110 makes it
// true again.
bool SpriteCache::Resizing(SpriteId id, int width, int height, Color tint) {
  if (frame_ == 0) return false;
  const std::uint64_t key = Key(id, width, height, tint);
  if (entries_.contains(key)) return false;
  if (const auto it = resized_.find(key); it != resized_.end() && it->second + 1 >= frame_) {
    if (it->second + 1 == frame_) return false;  // held since last frame: rasterised now
    // Asked again within the same frame: the answer must not change between two uses.
    return true;
  }
  const std::uint64_t family = key & ~kSizeBits;
  const auto drawnLastFrame = [&](std::uint64_t k, std::uint64_t lastUsed) {
    return k != key && (k & ~kSizeBits) == family && lastUsed + 1 == frame_;
  };
  const bool resizing =
      std::any_of(entries_.begin(), entries_.end(), [&](const auto& kv) { return drawnLastFrame(kv.first, kv.second.lastUsed); }) ||
      std::any_of(resized_.begin(), resized_.end(), [&](const auto& kv) { return drawnLastFrame(kv.first, kv.second); });
  if (resizing) resized_[key] = frame_;
  return resizing;
}

void SpriteCache::Evict(std::unordered_map<std::uint64_t, Entry>::iterator it) {
  // Read before the erase, which invalidates the iterator.
  bytes_ -= it->second.bytes;
  entries_.erase(it);
}

void SpriteCache::EvictIdle(std::size_t limit, std::uint64_t keepFrom) {
  if (bytes_ <= limit) return;
  // Collected first, then erased oldest first. Erasing one element of an unordered_map leaves
  // iterators to the others valid, so the list stays usable.
  std::vector<std::unordered_map<std::uint64_t, Entry>::iterator> idle;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->second.lastUsed < keepFrom) idle.push_back(it);
  }
  std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a->second.lastUsed < b->second.lastUsed; });
  for (auto it : idle) {
    if (bytes_ <= limit) break;
    Evict(it);
  }
}

void SpriteCache::EvictPreviousSize(std::uint64_t key) {
  constexpr std::uint64_t kSize = kSizeBits;
  const auto side = [](std::uint64_t k, int shift) { return static_cast<long>((k >> shift) & ((1u << 14) - 1)); };
  auto closest = entries_.end();
  long closestDistance = 0;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    // Entries already used in this frame are passed over, as the caller may still hold their
    // surfaces.
    if (it->first == key || (it->first & ~kSize) != (key & ~kSize) || it->second.lastUsed + 1 != frame_) continue;
    // Width and height differences are summed: for a key of 120 x 90, a 110 x 82 entry is 18 away
    // and a 60 x 45 one 105, so the first goes. At most one is freed, so the budget can still be
    // exceeded.
    const long distance = std::abs(side(it->first, 42) - side(key, 42)) + std::abs(side(it->first, 28) - side(key, 28));
    if (closest == entries_.end() || distance < closestDistance) {
      closest = it;
      closestDistance = distance;
    }
  }
  if (closest != entries_.end()) Evict(closest);
}

void SpriteCache::EndFrame() {
  // Runs before frame_ advances, so entries stamped with the frame just ended are spared even when
  // they alone exceed the budget.
  EvictIdle(kBudgetBytes, frame_);
  // Leaves just the sizes noted in this frame, which become the last frame's once the number
  // advances.
  std::erase_if(resized_, [&](const auto& kv) { return kv.second < frame_; });
  if (bandedBytes_ > kBandedBudgetBytes) {
    // A panel scaling in leaves one at each size it passed through.
    std::vector<std::unordered_map<std::uint64_t, Banded>::iterator> idle;
    for (auto it = banded_.begin(); it != banded_.end(); ++it) {
      if (it->second.lastUsed < frame_) idle.push_back(it);
    }
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a->second.lastUsed < b->second.lastUsed; });
    for (auto it : idle) {
      if (bandedBytes_ <= kBandedBudgetBytes) break;
      bandedBytes_ -= it->second.Bytes();
      banded_.erase(it);
    }
  }
  ++frame_;
  // The age check walks both maps, so it is done every 30 frames. An unused entry therefore goes
  // 121 to 150 frames after its last use, unless the budget takes it sooner.
  if (frame_ % 30 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Taken before Evict, which erases the element and returns no successor.
    const auto next = std::next(it);
    if (frame_ - it->second.lastUsed > kKeepFrames) Evict(it);
    it = next;
  }
  for (auto it = banded_.begin(); it != banded_.end();) {
    if (frame_ - it->second.lastUsed <= kKeepFrames) {
      ++it;
      continue;
    }
    // Measured from the surface itself, so it must come before the erase.
    bandedBytes_ -= it->second.Bytes();
    it = banded_.erase(it);
  }
}

}  // namespace valence::platform
