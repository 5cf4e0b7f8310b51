// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Bitmaps drawn tilted or scaled, resampled once and kept: a sprite or label that holds its angle and
// size from frame to frame is then copied pixel for pixel instead of filtered again every frame.
//
//   TransformedCache cache;
//   if (const auto placed = cache.Get(bitmap, toPixel)) paint placed->surface at (placed->x, placed->y);
//   else paint bitmap through toPixel;   // first sight, or a transform that keeps changing
//   cache.EndFrame();                    // once per frame
//
// A drawing made of shapes is kept the same way, drawn into its copy through the transform instead
// of resampled (GetDrawn): it needs no bitmap of its own, and its copies are as sharp as when it is drawn
// directly. Its key stands for what it draws; copies not asked for go as a bitmap's do.
//
// Where the bitmap lands is kept to a quarter pixel: one resampled copy per quarter-pixel phase, so a
// tilted square that moves slowly glides instead of stepping whole pixels. A bitmap and linear part
// (rotation and scale) are cached from the second frame in a row they are asked for; while either
// changes every frame (a spin, a zoom), Get answers nothing and costs nothing. Source bitmaps must not
// change after they are first asked for (the caches that make them create a new one for new content);
// the cache holds a reference to each, so a new bitmap never takes a cached one's address.
//
// What is kept: copies used in the last kKeepFrames frames, as long as they fit in the budget. Past it,
// EndFrame frees the least recently used copies first, never one the frame just ended used. A falling
// square comes back to each of its phases every few frames, so the budget must hold all the phases of
// everything moving on screen: it is kBudgetFrames times the bytes of the frame (the title's squares
// keep about 1.8 frames' worth; at 2340x1080 some phases come back only after eight frames or more, and
// were made again each time when kept eight), as copies grow with the screen. Both
// are the window's defaults (Limits); a caller whose copies are larger or dearer to make keeps more.
// Copies of a bitmap that its owner has let go are freed at the end of the frame: nothing can ask for
// them again, and they would keep the bitmap alive too.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/draw/cairo_handles.h"
#include "platform/core/geometry.h"

namespace valence::platform {

struct TransformedCacheLimits {
  std::uint64_t keepFrames = 20;  // copies not used for this many frames are freed
  std::size_t budgetFrames = 2;  // the budget, in frames' bytes
};

class TransformedCache {
 public:
  static constexpr int kPhases = 4;  // steps per pixel
  using Limits = TransformedCacheLimits;
  static constexpr std::uint64_t kKeepFrames = Limits{}.keepFrames;
  static constexpr std::size_t kBudgetFrames = Limits{}.budgetFrames;

  // Budget for a frame of width x height pixels.
  explicit TransformedCache(int width = 1920, int height = 1080, Limits limits = {}) : limits_(limits) {
    SetFrameSize(width, height);
  }
  void SetFrameSize(int width, int height);
  std::size_t BudgetBytes() const { return budgetBytes_; }

  struct Placed {
    cairo_surface_t* surface = nullptr;  // owned by the cache, valid until EndFrame
    int x = 0, y = 0;                    // its top left on the screen, pixels
  };

  // The bitmap `source` mapped by `toPixel` (bitmap pixels to screen pixels), or nothing when it is to
  // be painted directly this frame.
  std::optional<Placed> Get(cairo_surface_t* source, const Affine& toPixel);
  // The drawing `key` (the same key for the same drawing, whatever asks for it) of width x height
  // units, mapped by `toPixel` (its units, y down, to screen pixels); `draw` paints it in its units
  // when a copy is made, in `format` (CAIRO_FORMAT_A8 keeps its coverage alone). Nothing when it is
  // to be drawn directly this frame.
  using Drawing = std::function<void(cairo_t*)>;
  std::optional<Placed> GetDrawn(std::uint64_t key, double width, double height, const Affine& toPixel,
                                 const Drawing& draw, cairo_format_t format = CAIRO_FORMAT_ARGB32);
  void EndFrame();

  std::size_t EntryCount() const;
  std::uint64_t ResampleCount() const { return resampleCount_; }
  std::size_t Bytes() const { return bytes_; }

 private:
  struct Copy {
    float a = 0, b = 0, c = 0, d = 0;
    int phaseX = 0, phaseY = 0;
    SurfaceHandle surface;
    int left = 0, top = 0;  // its top left relative to the whole-pixel part of the translation
    std::uint64_t lastUsed = 0;
    std::size_t bytes = 0;
  };
  struct Source {
    SurfaceHandle pin;  // a reference that pins the bitmap's identity; none for a drawing
    std::vector<Copy> copies;
  };
  // A bitmap's address, or a drawing's key with the top bit set (no address has it).
  using Identity = std::uint64_t;
  static constexpr Identity kDrawn = Identity{1} << 63;
  struct Linear {
    Identity source;
    float a, b, c, d;
    friend bool operator==(const Linear&, const Linear&) = default;
  };
  struct LinearHash {
    std::size_t operator()(const Linear& k) const;
  };
  // The copy of `source` (a bitmap when `pin` is given) under the linear part of `m`, made with `paint`
  // (the source in its own units, the context mapped) when it is not kept yet.
  std::optional<Placed> Find(Identity source, cairo_surface_t* pin, double width, double height, const Affine& m,
                             const Drawing& paint, cairo_format_t format);
  void Resample(double width, double height, const Affine& m, double fracX, double fracY, Copy& copy,
                const Drawing& paint, cairo_format_t format);
  // Frees the copies `drop` picks, and the sources left without any.
  template <typename Drop>
  void FreeCopies(Drop drop);

  Limits limits_;
  std::unordered_map<Identity, Source> sources_;
  // Bitmap and linear part -> the frame it was last asked for.
  std::unordered_map<Linear, std::uint64_t, LinearHash> seen_;
  std::uint64_t frame_ = 0;
  std::uint64_t resampleCount_ = 0;
  std::size_t bytes_ = 0;
  std::size_t budgetBytes_ = 0;
};

}  // namespace valence::platform
