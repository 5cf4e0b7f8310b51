// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text on the canvases behind the Cairo subset: the browser lays out and shapes each run, with its fonts.

#include <cairo.h>

#include <string>

namespace valence::platform::web {

struct TextExtent {
  double width = 0;
  double ascent = 0;   // the font's, above the baseline
  double descent = 0;  // the font's, below the baseline
  // The glyphs' own ink around the text's start on the baseline.
  double inkAscent = 0, inkDescent = 0, inkLeft = 0, inkRight = 0;
};

// Draws `text` with its baseline's left end at (x, y) in the context's user space; a stroke when
// strokeWidth > 0 (round joins), else a fill.
void CanvasText(cairo_t* cr, const std::string& text, double x, double y, const std::string& font, double strokeWidth,
                const double rgba[4]);
// `font` is a CSS font shorthand.
TextExtent MeasureCanvasText(const std::string& font, const std::string& text);

}  // namespace valence::platform::web

namespace valence::platform::web {
// The canvas behind a surface, as the page's canvas registry numbers it.
int CanvasSurfaceId(cairo_surface_t* surface);
}  // namespace valence::platform::web
