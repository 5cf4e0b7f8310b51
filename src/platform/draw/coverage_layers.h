// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Coverage masks (A8 images) painted in one colour each over an ARGB32 image, with the bytes that
// cairo_mask_surface gives under a clip to the same box, at a fraction of its cost where it matters
// (and bitmaps copied over it the same way, as cairo_paint would):
//
//   const CoverageLayer layers[] = {{ring, x, y, grey}, {middle, x, y, white}};
//   PaintCoverageLayers(frame, {bx, by, bw, bh}, layers);   // both, in order, inside the box only
//
// Pixman is called directly on whole-pixel boxes (no path, clip or pattern a call), and where the top
// layer covers every pixel of a rectangle in an opaque colour (a tilted box's middle) that rectangle is
// filled once in its colour: nothing below shows there, so the layers under it are composited only
// around it. The masks' solid middles are found once per mask and kept with it. The target must be an
// ARGB32 image surface; masks must not change after they are first painted (a kept tilted copy does
// not). Desktop only: the page's images live in the browser.

#include <cairo.h>

#include <span>

#include "platform/core/geometry.h"

namespace valence::platform {

// A box of whole pixels, right and bottom edges excluded.
struct PixelSpan {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  friend bool operator==(const PixelSpan&, const PixelSpan&) = default;
};

struct CoverageLayer {
  cairo_surface_t* mask = nullptr;  // A8
  int x = 0, y = 0;                 // its top left on the target
  Color color;                      // not premultiplied, as cairo_set_source_rgba takes it
};

// Paints each layer in order into `target` inside `box` (target pixels), as cairo_mask_surface does
// with the layer's colour as source under the OVER operator. False, with nothing painted, where the
// target or a mask is not an image surface of its format.
bool PaintCoverageLayers(cairo_surface_t* target, const PixelSpan& box, std::span<const CoverageLayer> layers);

// Paints the ARGB32 image `source` with its top left at (x, y) over `target` inside `box`, as
// cairo_paint of it placed there (whole pixels, nearest) under a clip to the box does. False, with
// nothing painted, where either is not an ARGB32 image surface.
bool PaintBitmapOver(cairo_surface_t* target, const PixelSpan& box, cairo_surface_t* source, int x, int y);

// The rectangle of fully covered pixels around the middle of an A8 mask (grown a row or column at a
// time on each side in turn while every new pixel is covered whole), in mask pixels; empty when the
// middle pixel is not. Found once per mask and kept with it.
PixelSpan SolidMiddle(cairo_surface_t* mask);

// Fills `rect` (target pixels) with `color` (not premultiplied) OVER `target` inside `box`, as
// cairo_fill of that rectangle under a clip to the box does. False, with nothing painted, where the
// target is not an ARGB32 image surface.
bool FillOver(cairo_surface_t* target, const PixelSpan& box, const PixelSpan& rect, Color color);

// What of `area` lies outside `hole`, in at most four boxes apart (above, below, left, right); returns
// how many.
int OutsideHole(const PixelSpan& area, const PixelSpan& hole, PixelSpan (&parts)[4]);

}  // namespace valence::platform
