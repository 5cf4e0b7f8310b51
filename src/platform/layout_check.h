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
//   icons, arrows, an inline <sprite=N>) below `markContrast` (its median). Each fully covered pixel is
//   measured as painted against what was painted under it just before. What is faint on purpose is not
//   measured: text faded by its own markup (<alpha=#88>) and labels or marks drawn at 35 % opacity or less
//   (the inactive styles of unavailable or unselected items); a label faded less than that is.
// Ink is the layout's (Pango's) ink, thick strokes included. Problems come in drawing order.

#include <string>
#include <string_view>
#include <vector>

#include "platform/compositor.h"
#include "platform/sprites.h"
#include "platform/ui_node.h"

namespace valence::platform {

enum class LayoutProblemKind { Overflow, Clip, WordCut, Contrast, Offscreen };

// "overflow", "clip", "word-cut", "contrast", "offscreen".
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
  // Subtrees that move across the screen's edges and through scroll views by design; their labels are
  // still checked against their own rectangles and for contrast.
  std::vector<const UiNode*> sliding;
};

std::vector<LayoutProblem> CheckLayout(Compositor& compositor, UiNode& root, const LayoutCheckOptions& options = {});

// The contrast ratio of two opaque colours (1 to 21), from their relative luminance.
double LuminanceContrast(Color a, Color b);
// Sprites whose shape carries meaning, held to the floor for marks.
bool IsMeaningfulMark(SpriteId sprite);

}  // namespace valence::platform
