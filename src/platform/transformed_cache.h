#pragma once

// Bitmaps drawn tilted or scaled, resampled once and kept: a sprite or label that holds its angle and
// size from frame to frame is then copied pixel for pixel instead of filtered again every frame.
//
//   TransformedCache cache;
//   if (const auto placed = cache.Get(bitmap, toPixel)) paint placed->surface at (placed->x, placed->y);
//   else paint bitmap through toPixel;   // first sight, or a transform that keeps changing
//   cache.EndFrame();                    // once per frame
//
// Where the bitmap lands is kept to a quarter pixel: one resampled copy per quarter-pixel phase, so a
// tilted square that moves slowly glides instead of stepping whole pixels. A bitmap and linear part
// (rotation and scale) are cached from the second frame in a row they are asked for; while either
// changes every frame (a spin, a zoom), Get answers nothing and costs nothing. Source bitmaps must not
// change after they are first asked for (the caches that make them create a new one for new content);
// entries hold a reference to theirs, so a new bitmap never takes a cached one's address.

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "platform/cairo_handles.h"
#include "platform/geometry.h"

namespace valence::platform {

class TransformedCache {
 public:
  static constexpr int kPhases = 4;  // steps per pixel
  // Entries not used for this many frames are freed.
  static constexpr std::uint64_t kKeepFrames = 20;

  struct Placed {
    cairo_surface_t* surface = nullptr;  // owned by the cache, valid until EndFrame
    int x = 0, y = 0;                    // its top left on the screen, pixels
  };

  // The bitmap `source` mapped by `toPixel` (bitmap pixels to screen pixels), or nothing when it is to
  // be painted directly this frame.
  std::optional<Placed> Get(cairo_surface_t* source, const Affine& toPixel);
  void EndFrame();

  std::size_t EntryCount() const { return entries_.size(); }
  std::uint64_t ResampleCount() const { return resampleCount_; }

 private:
  struct Key {
    const cairo_surface_t* source;
    float a, b, c, d;
    int phaseX, phaseY;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    SurfaceHandle source;  // a reference that pins the source's identity
    SurfaceHandle surface;
    int left = 0, top = 0;  // the copy's top left relative to the whole-pixel part of the translation
    std::uint64_t lastUsed = 0;
  };

  std::unordered_map<Key, Entry, KeyHash> entries_;
  // Bitmap and linear part (phase 0) -> the frame it was last asked for.
  std::unordered_map<Key, std::uint64_t, KeyHash> seen_;
  std::uint64_t frame_ = 0;
  std::uint64_t resampleCount_ = 0;
};

}  // namespace valence::platform
