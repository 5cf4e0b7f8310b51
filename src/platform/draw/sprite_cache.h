// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Rasterised sprites, one surface per sprite, pixel size and tint colour, so that a frame that shows
// what the last one showed draws no shapes at all.
//
// What is kept: every entry used in the last kKeepFrames frames, as long as they fit in kBudgetBytes.
// Past the budget, EndFrame frees the least recently used entries first, never one the frame just
// ended used: a panel that scales in is rasterised at a new size each frame, and keeping every size
// for seconds held tens of megabytes.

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

  // The sprite drawn at width x height pixels in the tint's colour (its opacity is left to the caller),
  // premultiplied ARGB32. The surface stays owned by the cache and valid until EndFrame evicts it.
  cairo_surface_t* Get(SpriteId id, int width, int height, Color tint);
  // What Get draws for these: one key per sprite, clamped size and tint as quantised, and that tint,
  // opaque (the sprite's colour is kept to 8 bits a channel, so near tints share an entry).
  static std::uint64_t Key(SpriteId id, int width, int height, Color tint);
  static Color Quantised(Color tint);
  void EndFrame();

  std::size_t EntryCount() const { return entries_.size(); }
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
  std::uint64_t frame_ = 0;
  std::uint64_t rasterCount_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace valence::platform
