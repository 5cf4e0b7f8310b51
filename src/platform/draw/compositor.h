// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Draws the UI tree into a software ARGB32 image every frame. Window and headless front ends both
// draw through this; they differ only in what they do with the finished image.
//
// What is drawn: the subtrees under nodes with an enabled Canvas, active nodes only, in tree order
// (a node's image, then its label, then its children in order). A disabled canvas hides its whole
// subtree, nested canvases included; nodes outside every canvas draw nothing themselves, but enabled
// canvases below them do. Only the root's canvas scaler counts. A scroll view clips its content to its
// viewport: when the viewport lies inside the view, the viewport's own subtree is clipped to the
// viewport's rectangle, otherwise the view's children are clipped to it (the view itself without one).
// Grid layouts are applied to the visited nodes before their children are placed. An image with an
// unknown sprite name draws the plain rectangle, so the mistake shows; icons keep their proportions
// by themselves, so preserveAspect changes nothing. A node with a tiling is drawn as wallpaper: once per
// tile that reaches the screen (a tiled subtree holds no scroll view).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/screen_mapping.h"
#include "platform/text/text_renderer.h"
#include "platform/scene/ui_node.h"

typedef struct _cairo_surface cairo_surface_t;

namespace valence::platform {

// One pixel, not premultiplied.
struct Pixel {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(Pixel, Pixel) = default;
};

struct FrameStats {
  int imagesDrawn = 0;
  int labelsDrawn = 0;  // labels that put ink on the frame
  std::int64_t pixelsPainted = 0;  // the area of the boxes painted again
};

// A box of whole pixels, from the top left.
struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

class Compositor;

// One label or sprite as the compositor paints it, for an observer that inspects the frame (the layout
// check). Pixels are screen pixels, origin top left, y down.
struct PaintedItem {
  const UiNode* node = nullptr;
  const TextLabel* label = nullptr;   // set for a label
  const Image* image = nullptr;       // set for a sprite image (plain rectangles are not reported)
  const TextMetrics* text = nullptr;  // the label's layout, in pixels of its box
  cairo_surface_t* bitmap = nullptr;  // what is painted, with `opacity`
  Affine bitmapToPixel;               // bitmap pixels to screen pixels
  Affine nodeToPixel;                 // the node's own units to screen pixels, as this copy is drawn (a tiled
                                      // subtree is drawn once per tile)
  Affine boxToPixel;                  // a label's box pixels (origin its top left, y down) to screen pixels
  Vector2 boxPixels;                  // a label's box size in its box pixels
  Rect clip;                          // what may be painted: the screen cut by scroll views (x, y top left)
  bool clipped = false;               // a scroll view clips this item
  float opacity = 1;
};

class PaintObserver {
 public:
  virtual ~PaintObserver() = default;
  // Around the painting of each item, with the frame as it is at that moment.
  virtual void BeforePaint(const PaintedItem& item, const Compositor& frame) = 0;
  virtual void AfterPaint(const PaintedItem& item, const Compositor& frame) = 0;
};

class Compositor {
 public:
  // Sides below 1 pixel are raised to 1.
  Compositor(int width, int height);
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  void Resize(int width, int height);
  // Paints into `pixels` from now on (Height() rows of `stride` bytes, laid out as Pixels() says) instead
  // of an image of its own: a window's framebuffer, which then needs no copy of the frame. The next Draw
  // paints it whole, later ones only what changed, so nothing else may write there. The memory must stay
  // valid until the next call, Resize or destruction; null goes back to an image of its own. Ignored
  // where the stride cannot hold a row.
  void PaintInto(std::uint8_t* pixels, int stride);
  // Waits until the pages of the memory painted into are faulted in. A worker does that from when the
  // compositor takes the memory (its own at creation and Resize, a lent one at PaintInto), so that the
  // first frame does not fault it in page by page; painting never waits for it.
  void WaitForFramePages();
  int Width() const;
  int Height() const;
  // The colour under everything, a pale grey unless changed.
  void SetBackground(Color color);

  // Sizes the root to the screen, lays out grids and draws the frame. Only what differs from the last
  // frame is painted again, in boxes around each change (apart, each pixel painted once); false when
  // nothing differs and the image was left as it was.
  bool Draw(UiNode& root);
  // Draws the whole frame for a picture that is kept: every label sharp at its current scale, even in
  // the middle of a scale animation, and every tilted bitmap resampled where it is, not copied.
  void DrawForCapture(UiNode& root);
  // Draws the whole frame as DrawForCapture does, showing `observer` every label and sprite painted.
  void DrawInspected(UiNode& root, PaintObserver& observer);
  // The boxes the last Draw painted, apart from each other; empty when it painted nothing.
  const std::vector<PixelBox>& DamagedBoxes() const;
  // The box around them; false when it painted nothing.
  bool Damaged(int& x, int& y, int& width, int& height) const;
  // How many frames have been painted into the image, whole or in part, since creation.
  std::uint64_t PaintedFrames() const;
  // The mapping of the last Draw (reference units to pixels).
  const ScreenMapping& Mapping() const;
  const FrameStats& Stats() const;

  // Lays out the labels of `node` and all below it ahead of their being shown (the node may be hidden,
  // its labels faded out): each Draw spends a little of its time on them once its frame is painted, at
  // least one label, until all are laid out at the scale their place gives them now. The frame that
  // shows them then finds them laid out; one changed meanwhile is laid out again as usual. Nodes are
  // only looked for in the tree drawn: one no longer in it is dropped.
  void LayOutAhead(const UiNode& node);
  // The same for the label of `node` as it is yet to show (`shown`, a copy of it changed), while it
  // shows what it shows now: the frame in which it is drawn as `shown` takes the layout over.
  void LayOutAheadAs(const UiNode& node, const TextLabel& shown);
  // How long each Draw may spend laying out ahead (1 ms unless changed); zero lays out one label a frame.
  void SetLayOutAheadTime(double milliseconds);
  // Whether labels wait to be laid out ahead.
  bool LayingOutAhead() const;

  // Writes the current frame as PNG; false when the file cannot be written.
  bool Capture(const std::string& path) const;
  // The same with the encoding left to a worker: the frame is copied and the file opened now (false
  // when it cannot be), and the picture is on disk once WaitForCaptures returns.
  bool CaptureLater(const std::string& path) const;
  void WaitForCaptures() const;

  // --- pixel access for front ends and tests
  cairo_surface_t* Surface() const;
  // Rows of premultiplied ARGB32 pixels, each a native-endian 32-bit word 0xAARRGGBB.
  const std::uint8_t* Pixels() const;
  int Stride() const;  // bytes per row
  // The pixel at (x, y), origin top left; transparent black outside the image.
  Pixel PixelAt(int x, int y) const;

  TextRenderer& Text();
  // How many times label text was laid out, labels' bitmaps made (tilted text is drawn without one) and
  // sprites rasterised, since creation.
  std::uint64_t TextRenderCount() const;
  std::uint64_t TextRasterCount() const;
  std::uint64_t SpriteRasterCount() const;
  // How many tilted or scaled bitmaps were resampled into a kept copy since creation.
  std::uint64_t ResampleCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace valence::platform
