// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The small periodic tables on the pages of the format and level menus: one square per element at its
// place on the 18 x 9 grid, in its category colour where the element takes part, pale where it does not.
// Regular enough to be made in code rather than authored cell by cell.

#include <span>

#include "catalogue/periodic_table.h"
#include "platform/core/geometry.h"
#include "platform/scene/ui_node.h"

namespace valence {

struct MiniatureStyle {
  float cellSize = 30;
  float spacing = 4;
  // Extra space above the two detached rows of the f-block.
  float detachedRowsGap = 10;
  platform::Color idleColor{0.925f, 0.937f, 0.953f, 1};
  // Which of the category's fills a lit element takes (0 the usual one, 1 the strong one).
  int litFill = 0;
  const char* litSprite = "cell_thin";
  const char* idleSprite = "square";
};

// Fills `holder` with one child per element (named Mini_<Z>), centred on the holder's pivot; the
// elements of `lit` take their category colour. Does nothing when the holder already has children, so a
// second start-up leaves the picture as it is. Atomic numbers outside the catalogue are ignored.
void BuildLevelMiniature(platform::UiNode& holder, const PeriodicTable& table, std::span<const int> lit,
                         const MiniatureStyle& style = {});

// The size of the whole miniature for a style.
platform::Vector2 LevelMiniatureSize(const MiniatureStyle& style);

}  // namespace valence
