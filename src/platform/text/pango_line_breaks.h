// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's text layouts break lines where line_breaks.h allows, as the page's do.
//
//   pango_layout_set_text(layout, text, -1);
//   pango_layout_set_attributes(layout, attrs);
//   FollowLineBreaks(layout, breaker.Opportunities(text, "Japanese"));
//   // the layout now wraps only at those offsets (or, in PANGO_WRAP_WORD_CHAR, inside a word too long
//   // for a line)
//
// Pango has a line breaker of its own, by the same Unicode rules but without ICU's tailoring (and with
// its own version of the tables). FollowLineBreaks takes away every break Pango would allow where
// `opportunities` (byte offsets a line may start at, ascending) has none, with an ALLOW_BREAKS=false
// attribute over the two characters around it; the layout's other attributes stay. It cannot add a break
// Pango does not allow: that the game's texts have none of those is held by a test over all of them
// (tests/platform/text/window_line_breaks_test.cpp). Call it after the layout's text and attributes are set.

#include <pango/pango.h>

#include <cstddef>
#include <vector>

namespace valence::platform {

void FollowLineBreaks(PangoLayout* layout, const std::vector<std::size_t>& opportunities);

// Where a line of the layout may start, as it will wrap it: byte offsets without 0 and the text's end.
std::vector<std::size_t> LayoutLineBreaks(PangoLayout* layout);

}  // namespace valence::platform
