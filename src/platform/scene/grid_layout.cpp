// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scene/grid_layout.h"

#include <algorithm>

namespace valence::platform {

// Gives each active child an anchor, size and position from the grid settings, taking its column
// and row from a count of active children only.
void ApplyGridLayout(UiNode& node) {
  const GridLayout* grid = node.gridLayout();
  if (!grid) return;
  // A count below 1 becomes a single column, since the modulo and division below need a divisor
  // that isn't zero.
  const int columns = std::max(1, grid->columns);
  const Vector2 cell = grid->cellSize;
  const Vector2 step = cell + grid->spacing;
  int index = 0;
  for (const auto& child : node.Children()) {
    if (!child->ActiveSelf()) continue;
    const int column = index % columns;
    const int row = index / columns;
    ++index;
    child->anchorMin = {0, 1};
    child->anchorMax = {0, 1};
    child->sizeDelta = cell;
    const float left = grid->padding.left + static_cast<float>(column) * step.x;
    const float top = grid->padding.top + static_cast<float>(row) * step.y;
    // This places the pivot, with y negative going down: top 0, cell height 100 and pivot y 0.5
    // give -50.
    child->anchoredPosition = {left + child->pivot.x * cell.x, -top - (1 - child->pivot.y) * cell.y};
  }
}

}  // namespace valence::platform
