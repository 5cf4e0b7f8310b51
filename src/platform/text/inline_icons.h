// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The icons a rich-text label draws in its text (<sprite=N>): the label's sprite set picks the drawings,
// N the one drawn. Both text renderers (Pango in the window, canvas text in the page) draw them here, so
// the window and the page show the same pictures.
//
//   DrawInlineIcon(cr, SpriteSet::AnswerIcons, 0, x, y, em, rgba);   // a green tick in the em square at (x, y)
//
// The square is (x, y)-(x + size, y + size) in the context's user space, y down. AnswerIcons: 0 a tick
// (green), 1 a cross (red), 2 a clock (the text's colour); Arrows: 0 right, 1 left (the text's colour).
// `rgba` is the text's colour; its alpha applies to every icon, the fixed colours too. Another index
// draws nothing. The context's path is cleared, its other state kept.

#include <cairo.h>

#include "platform/scene/components.h"

namespace valence::platform {

void DrawInlineIcon(cairo_t* cr, SpriteSet set, int index, double x, double y, double size, const double rgba[4]);

}  // namespace valence::platform
