// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/inline_icons.h"

#include <numbers>

namespace valence::platform {

// Strokes one small line drawing into the square of side s at (x, y), with coordinates and pen
// width as fractions of s so the picture scales with the text. The set and index pick a branch; a
// pair without one reaches the restore with nothing stroked. Save and restore undo the pen
// changes, but cairo keeps the path outside the saved state, so the path is cleared separately.
void DrawInlineIcon(cairo_t* cr, SpriteSet set, int index, double x, double y, double s, const double rgba[4]) {
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, s * 0.14);
  const double a = rgba[3];
  if (set == SpriteSet::Arrows && (index == 0 || index == 1)) {
    // Mirrors the arrow about the centre: with x 0 and s 100 the shaft runs from 14 to 86, or from
    // 86 to 14.
    const double dir = index == 0 ? 1 : -1;
    const double cx = x + s / 2, cy = y + s / 2;
    cairo_move_to(cr, cx - dir * s * 0.36, cy);
    cairo_line_to(cr, cx + dir * s * 0.36, cy);
    cairo_move_to(cr, cx + dir * s * 0.06, cy - s * 0.3);
    cairo_line_to(cr, cx + dir * s * 0.36, cy);
    cairo_line_to(cr, cx + dir * s * 0.06, cy + s * 0.3);
    cairo_set_source_rgba(cr, rgba[0], rgba[1], rgba[2], a);
    cairo_stroke(cr);
  } else if (set == SpriteSet::AnswerIcons && index == 0) {
    cairo_move_to(cr, x + s * 0.14, y + s * 0.52);
    cairo_line_to(cr, x + s * 0.4, y + s * 0.78);
    cairo_line_to(cr, x + s * 0.88, y + s * 0.22);
    cairo_set_source_rgba(cr, 0.30, 0.69, 0.31, a);
    cairo_stroke(cr);
  } else if (set == SpriteSet::AnswerIcons && index == 1) {
    cairo_move_to(cr, x + s * 0.2, y + s * 0.2);
    cairo_line_to(cr, x + s * 0.8, y + s * 0.8);
    cairo_move_to(cr, x + s * 0.8, y + s * 0.2);
    cairo_line_to(cr, x + s * 0.2, y + s * 0.8);
    cairo_set_source_rgba(cr, 0.90, 0.30, 0.26, a);
    cairo_stroke(cr);
  } else if (set == SpriteSet::AnswerIcons && index == 2) {
    const double cx = x + s / 2, cy = y + s / 2;
    cairo_set_line_width(cr, s * 0.1);
    cairo_arc(cr, cx, cy, s * 0.42, 0, 2 * std::numbers::pi);
    // Without this move the hand would be joined to the arc's end.
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - s * 0.26);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + s * 0.2, cy);
    cairo_set_source_rgba(cr, rgba[0], rgba[1], rgba[2], a);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

}  // namespace valence::platform
