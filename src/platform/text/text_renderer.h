// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lays out and draws the text of a label (rich markup or plain text) with Pango over the Noto fonts.
// The compositor caches what Draw produces until the label's text, size or style changes.
//
// Label texts are in display order: shaped Arabic (ShapeArabic) is already visual. So every line of every
// label is laid out inside a left-to-right override (see WrapLeftToRightOverride; the markup converter
// inserts it), and Pango never reorders a second time. Rich labels understand the tags listed in
// rich_text_markup.h; basic labels show their text as typed. Every material is the bold face (thick adds a
// stroke in the text colour, outlined a dark stroke under the fill). <sprite=N> draws the icons of the
// label's SpriteSet. With autoSize the size is the largest between fontSizeMin and fontSizeMax (found by
// bisection) at which the text fits the box without cutting a word; at the minimum it may overflow.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/components.h"
#include "platform/core/geometry.h"

typedef struct _cairo cairo_t;

namespace valence::platform {

struct TextMetrics {
  float fontSize = 0;      // the size used after auto-size, in reference units
  Vector2 extent;          // the laid-out text's width and height, in reference units
  int unknownGlyphs = 0;   // glyphs no installed font could show
  // Where the ink lands, in pixels of the box (origin its top left, y down): the glyphs' and icons' ink
  // with the stroke of thick text, and each <sprite=N> icon's square.
  Rect ink;
  std::vector<Rect> sprites;
  // A line that starts inside a word (not at a line-break opportunity and word boundary, or where the
  // layout adds a hyphen); `cut` shows the first such break as "before|after".
  bool cutInsideWord = false;
  std::string cut;
  bool outlined = false;  // some of it in the outlined material, legible by its dark outline
};

class TextRenderer {
 public:
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Lays the label out in a box of `size` reference units at `pixelsPerUnit`, without drawing.
  TextMetrics Measure(const TextLabel& label, Vector2 size, float pixelsPerUnit);
  // Draws the label into the box (0, 0)-(size * pixelsPerUnit) of `cr`, whose origin is the box's top
  // left, in device pixels, with the label's colour multiplied by `opacity`.
  TextMetrics Draw(cairo_t* cr, const TextLabel& label, Vector2 size, float pixelsPerUnit, float opacity = 1);
  // The label's lines as Measure lays them out, each as the text it shows (a line's spaces at its end
  // included), without markup, bidi controls or line feeds; an icon is U+FFFC. For tests and probes.
  std::vector<std::string> Lines(const TextLabel& label, Vector2 size, float pixelsPerUnit);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace valence::platform
