// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Rasterised sprites, one surface per sprite, pixel size and tint colour, so that a frame that shows
// what the last one showed draws no shapes at all.
//
// What is kept: every entry used in the last kKeepFrames frames, as long as they fit in kBudgetBytes.
// Past the budget, EndFrame frees the least recently used entries first, never one the frame just
// ended used: a panel that scales in is rasterised at a new size each frame, and keeping every size
// for seconds held tens of megabytes. A sprite that changes size from one frame to the next (a panel
// scaling in) gets no bitmap at all: the caller draws its shapes (Resizing), as each size would be
// rasterised for one frame only; it is rasterised once it holds a size for a second frame. Nor does a
// sprite whose bitmap would pass kMaxBitmapBytes (a screen's panel): two such panels held a tenth of
// the game's memory.
//
// Those of them whose columns and rows repeat between their corners (SpriteCornerReach: boxes, rings,
// pills) are kept small instead (GetBanded): their corners, one column and one row between them and
// one pixel of their middle, drawn at full size, so that painting a box over one copies what its whole
// bitmap would have held there, byte for byte, and costs about as little. The others the caller draws
// from their shapes where it repaints.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "platform/draw/cairo_handles.h"
#include "platform/core/geometry.h"
#include "platform/draw/sprites.h"

namespace valence::platform {

class SpriteCache {
 public:
  // Sides are clamped to this many pixels.
  static constexpr int kMaxSide = 8192;
  // Entries not used for this many frames are freed.
  static constexpr std::uint64_t kKeepFrames = 120;
  static constexpr std::size_t kBudgetBytes = std::size_t{16} << 20;
  static constexpr std::size_t kMaxBitmapBytes = std::size_t{1} << 18;
  // Whether a bitmap of width x height pixels passes kMaxBitmapBytes.
  static bool TooLarge(int width, int height);
  // Banded sprites not used in the frame just ended are freed past this, the least recently used first.
  static constexpr std::size_t kBandedBudgetBytes = std::size_t{1} << 20;
  static constexpr int kBandedMiddle = 64;

  // The sprite drawn at width x height pixels in the tint's colour (its opacity is left to the caller),
  // premultiplied ARGB32. The surface stays owned by the cache and valid until EndFrame evicts it.
  cairo_surface_t* Get(SpriteId id, int width, int height, Color tint);
  // What Get draws for these: one key per sprite, clamped size and tint as quantised, and that tint,
  // opaque (the sprite's colour is kept to 8 bits a channel, so near tints share an entry).
  static std::uint64_t Key(SpriteId id, int width, int height, Color tint);
  static Color Quantised(Color tint);
  // A sprite kept as its corners and what repeats between them. `corners` is the bitmap with the
  // columns between its left and right corners taken down to kBandedMiddle (`reachX` columns on each
  // side of them), and the rows between its top and bottom ones the same; on an axis too short for
  // that it holds every column (or row), and `reachX` (or `reachY`) is the whole side. `column`, `row`
  // and `middle` are views of its middle columns, middle rows and where they cross (tiled, as Pixman
  // repeats narrow bitmaps slowly), `middlePixel` the colour there (premultiplied ARGB).
  struct Banded {
    SurfaceHandle corners;
    SurfaceHandle column, row, middle;
    int width = 0, height = 0;  // the sprite's pixels
    int reachX = 0, reachY = 0;
    std::uint32_t middlePixel = 0;
    std::uint64_t lastUsed = 0;
    std::size_t Bytes() const;
    // Paints the sprite with its top left at pixel (x, y) of `cr` (identity matrix), with `alpha`, as
    // its whole bitmap copied there would be, only inside the current clip.
    void Paint(cairo_t* cr, int x, int y, double alpha) const;
  };
  // The sprite banded, or nothing when it is not one SpriteCornerReach describes.
  const Banded* GetBanded(SpriteId id, int width, int height, Color tint);

  // Whether the sprite is to be drawn as shapes this frame rather than from a bitmap: none is kept at
  // this size, it was not asked for at this size last frame, and the same sprite and tint was drawn at
  // another size last frame.
  bool Resizing(SpriteId id, int width, int height, Color tint);
  void EndFrame();

  std::size_t EntryCount() const { return entries_.size(); }
  std::size_t BandedCount() const { return banded_.size(); }
  std::uint64_t RasterCount() const { return rasterCount_; }
  std::size_t Bytes() const { return bytes_; }

 private:
  struct Entry {
    SurfaceHandle surface;
    std::uint64_t lastUsed = 0;
    std::size_t bytes = 0;
  };
  void Evict(std::unordered_map<std::uint64_t, Entry>::iterator it);
  // Frees the least recently used entries last used before frame `keepFrom` until at most `limit`
  // bytes are kept.
  void EvictIdle(std::size_t limit, std::uint64_t keepFrom);
  // Past the budget still: the same sprite and tint the last frame drew at the size closest to the
  // one of `key`, not drawn yet in this frame, is taken for the size it had before it scaled.
  void EvictPreviousSize(std::uint64_t key);
  std::unordered_map<std::uint64_t, Entry> entries_;
  // Sizes drawn as shapes (Resizing) -> the frame they were: this frame's and the last one's.
  std::unordered_map<std::uint64_t, std::uint64_t> resized_;
  std::unordered_map<std::uint64_t, Banded> banded_;
  std::uint64_t frame_ = 0;
  std::uint64_t rasterCount_ = 0;
  std::size_t bytes_ = 0;
  std::size_t bandedBytes_ = 0;
};

}  // namespace valence::platform
