// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The cells of the two table templates. Their layout is regular (an 18 x 9 grid), so they are made in
// code at start-up instead of being authored one by one; the templates' roots and grids are authored.

#include <vector>

#include "catalogue/element.h"
#include "platform/scene/ui_node.h"

namespace valence {

// One child per grid position, row 1 first: an element box `Cell_<Z>_<Symbol>` (for cerium to
// lutetium and thorium to lawrencium inside a wrapper `Slot_<Z>_<Symbol>`), or an empty position
// `Cell_0_<k>` with k counting the empty positions from 1 in grid order. Every box carries its image and
// a stretched rich-text label child. Does nothing when the grid already has children.
void FillPeriodicTableTemplate(platform::UiNode& grid, const std::vector<Element>& elements);

// One plain image per grid position, for the background grids behind the tables.
void FillPeriodicTableBackgroundTemplate(platform::UiNode& grid);

// Whether the element box of atomic number z sits inside a wrapper: the two detached rows.
constexpr bool IsWrappedCell(int z) { return (z >= 58 && z <= 71) || (z >= 90 && z <= 103); }

}  // namespace valence
