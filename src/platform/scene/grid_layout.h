// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/scene/ui_node.h"

namespace valence::platform {

// Places the active children of a node with a GridLayout in rows of `columns` cells, left to right and
// top to bottom from the node's top-left corner inside the padding; each child is anchored at that
// corner and sized to the cell. Inactive children keep their place in nothing: they are skipped, and
// the next active child takes the cell. Does nothing without a GridLayout.
void ApplyGridLayout(UiNode& node);

}  // namespace valence::platform
