// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The layout check: what is visibly wrong with a screen as it stands, found by drawing it once.
//
//   LayoutCheckOptions options;              // floors and tolerance as below
//   options.sliding.push_back(squares);      // subtrees that cross the screen's edges by design
//   for (const LayoutProblem& p : CheckLayout(compositor, root, options)) std::cout << p.path << "\n";
//
// CheckLayout draws one frame of `root` and looks at every label and sprite the compositor paints (active,
// enabled, visible ones only):
// - overflow: a label's ink leaves its own rectangle by more than `tolerancePixels`;
// - clip: a label's ink leaves the clip of an enclosing scroll view although its rectangle lies inside it
//   (a row scrolled part-way out of its list is not a fault);
// - offscreen: a label's ink leaves the screen;
// - word-cut: a line of a label starts inside a word, or the layout added a hyphen;
// - contrast: text below `textContrast` (its 10th percentile; outlined text its 90th, the outline), a meaningful mark (answer ticks and crosses,
//   icons, arrows, an inline <sprite=N>) below `markContrast` (its median). Each pixel of a glyph is
//   measured as painted, faded by the label's colour and by its markup (<alpha=#88>, <color=#RRGGBBAA>),
//   against what was painted under it just before. Labels or marks drawn at 35 % opacity or less (the
//   inactive styles of unavailable or unselected items) are faint on purpose and not measured. Text on a
//   translucent surface is also measured against that surface over black and over white, whatever
//   happens to be behind it in this frame;
// - see-through: a surface under text lets the squares that move behind it show through (its fill, with
//   what lies between it and them, is less than opaque); named once, by the surface;
// - overlap: a text's ink or a button's area (what it paints at half its fullest coverage or more) has
//   12 pixels or more under a later item (an image's area without a 4-pixel rim) that is not its own ancestor or descendant; an image that hides
//   all of it (a panel shown over a menu) or reaches around all of it (a selection frame) does not count. Named by what is covered, once per coverer;
// - crowding: two buttons, neither inside the other, closer than `crowdingUnits` (reference units, as the
//   screen scales them) at their nearest; buttons laid out together (siblings in a row or a column, like
//   cells in like slots) are one group and may stand close. Named by the later one, once per pair.
// Ink is the layout's (Pango's) ink, thick strokes included. Problems come in drawing order.

#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/compositor.h"
#include "platform/draw/sprites.h"
#include "platform/scene/ui_node.h"

namespace valence::platform {

enum class LayoutProblemKind { Overflow, Clip, WordCut, Contrast, Offscreen, Overlap, SeeThrough, Crowding };

// "overflow", "clip", "word-cut", "contrast", "offscreen", "overlap", "see-through", "crowding".
std::string_view LayoutProblemKindName(LayoutProblemKind kind);

struct LayoutProblem {
  std::string name;  // the node's name
  std::string path;  // its path from the root
  LayoutProblemKind kind = LayoutProblemKind::Overflow;
  std::string detail;  // what was measured, for a person
};

struct LayoutCheckOptions {
  double textContrast = 4.5;
  double markContrast = 3.0;
  double tolerancePixels = 1.0;
  // The clear gap between two buttons that are not one group, so that neither reads as part of the
  // other and a thumb tells them apart: half the side of the smallest corner control (the close cross).
  double crowdingUnits = 48;
  // Subtrees that move across the screen's edges and through scroll views by design; their labels are
  // still checked against their own rectangles and for contrast. They neither cover nor are covered, and
  // they are what a see-through surface shows.
  std::vector<const UiNode*> sliding;
};

std::vector<LayoutProblem> CheckLayout(Compositor& compositor, UiNode& root, const LayoutCheckOptions& options = {});

// The contrast ratio of two opaque colours (1 to 21), from their relative luminance.
double LuminanceContrast(Color a, Color b);
// Sprites whose shape carries meaning, held to the floor for marks.
bool IsMeaningfulMark(SpriteId sprite);

}  // namespace valence::platform
