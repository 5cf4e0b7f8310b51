// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/scene/ui_node.h"

namespace valence {

// Sizes a table's grid to the cells it shows (its active children in rows of its column count) and
// places them, so that the table stays centred on the grid's position and its cells can be hit and
// measured before the next frame is drawn. Does nothing without a grid layout.
void FitTableGrid(platform::UiNode& grid);

}  // namespace valence
