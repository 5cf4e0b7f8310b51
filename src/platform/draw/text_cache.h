// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Rendered labels: each label's text is laid out and rasterised once per change of what it shows
// (any field of the label: text, font sizes, colour, alignment, material, margins...; the box size and
// the pixel scale) and the bitmap is reused by every later frame. The label's opacity is not part of
// it: fades cost nothing.
//
// While a label's pixel scale keeps changing from frame to frame (a zoom or scale animation), the last
// bitmap is scaled instead of laying the text out again on every frame, up to twice its size (a label
// growing in is rendered again at each doubling); it is rendered afresh at the new scale once the
// scale holds still for a frame. Frames drawn exact (for a kept picture) always
// render at the scale asked for, so a picture taken mid-animation never leaves a blurry bitmap behind.
//
// Each label is also kept as a drawing (a cairo recording of its glyphs), from which its bitmap is made.
// Text drawn tilted is drawn from that through the tilt, its glyphs rasterised at the angle shown, instead
// of its upright bitmap resampled: GetDrawing makes no bitmap.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "platform/draw/cairo_handles.h"
#include "platform/scene/components.h"
#include "platform/core/geometry.h"
#include "platform/text/text_renderer.h"

namespace valence::platform {

struct CachedText {
  cairo_surface_t* surface = nullptr;  // null when the label draws nothing, or when only its drawing was asked for
  cairo_surface_t* drawing = nullptr;  // a recording of the same pixels, its (0, 0) at the box's top left; null
                                       // when the label draws nothing
  int width = 0, height = 0;           // of the bitmap, made or not
  Vector2 offset;                      // the bitmap's top left relative to the box's, in its pixels
  float pixelsPerUnit = 1;             // the scale the bitmap was rendered at
  TextMetrics metrics;                 // the layout drawn, at that scale
};

class TextCache {
 public:
  // Entries of labels not drawn for this many frames are freed.
  static constexpr std::uint64_t kKeepFrames = 300;
  // Bitmaps of labels the last frame did not draw are kept up to this many bytes together, the most
  // recently drawn first while they fit; the rest are freed when the frame ends. A screen left behind (a menu page
  // of long option names holds several megabytes) gives its text back while the next one builds.
  static constexpr std::size_t kUndrawnBytes = std::size_t{1} << 20;
  // How much larger than it was rendered a bitmap is shown while its scale moves.
  static constexpr float kMaxEnlargement = 2;

  explicit TextCache(TextRenderer& renderer) : renderer_(renderer) {}

  // The bitmap of `label` laid out in a box of `size` reference units at `pixelsPerUnit`.
  const CachedText& Get(const TextLabel& label, Vector2 size, float pixelsPerUnit);
  // The same, laid out as Get would, without making a bitmap that is not made yet.
  const CachedText& GetDrawing(const TextLabel& label, Vector2 size, float pixelsPerUnit);
  // Lays `label` out as Get and GetDrawing would at exactly `pixelsPerUnit`, ahead of its being drawn
  // (it may be hidden now), so that the frame that shows it finds its layout made; makes no bitmap.
  // False when the label's entry already holds that layout or it shows nothing.
  bool Prepare(const TextLabel& label, Vector2 size, float pixelsPerUnit);
  // The same for a text `label` is yet to show (`shown`, a copy of it changed): kept aside while the label
  // shows what it shows now, and taken over, without laying it out, once the label is drawn as `shown`.
  bool PrepareAs(const TextLabel& label, const TextLabel& shown, Vector2 size, float pixelsPerUnit);
  void EndFrame();
  // Until changed, every Get renders at exactly the scale asked for.
  void SetExact(bool exact) { exact_ = exact; }

  std::uint64_t RenderCount() const { return renderCount_; }  // layouts
  std::uint64_t RasterCount() const { return rasterCount_; }  // bitmaps made
  std::size_t EntryCount() const { return entries_.size(); }

 private:
  struct Entry {
    TextLabel label;  // what was rendered, its opacity aside
    Vector2 size;
    SurfaceHandle surface;
    SurfaceHandle drawing;
    // The bitmap and drawing it replaced during the frame: steps recorded earlier in it still paint them
    // (a label drawn twice, as tiles, at a scale that has just settled).
    SurfaceHandle retiredSurface, retiredDrawing;
    CachedText result;
    float lastRequestedScale = 0;
    std::uint64_t lastUsed = 0;
    std::size_t bytes = 0;  // of the bitmap
  };
  // A layout made ahead for a label that shows something else until then.
  struct Spare {
    TextLabel label;
    Vector2 size;
    SurfaceHandle drawing;
    CachedText result;
    std::uint64_t made = 0;
  };
  Entry& Find(const TextLabel& label, Vector2 size, float pixelsPerUnit);
  bool TakeSpare(Entry& entry, const TextLabel& label, Vector2 size, float pixelsPerUnit);
  void Render(Entry& entry, const TextLabel& label, Vector2 size, float pixelsPerUnit);
  void Rasterise(Entry& entry);
  void FreeUndrawnBeyondBudget();

  TextRenderer& renderer_;
  std::unordered_map<const TextLabel*, Entry> entries_;
  std::unordered_map<const TextLabel*, Spare> spares_;
  std::uint64_t frame_ = 0;
  std::uint64_t renderCount_ = 0;
  std::uint64_t rasterCount_ = 0;
  bool exact_ = false;
};

}  // namespace valence::platform
