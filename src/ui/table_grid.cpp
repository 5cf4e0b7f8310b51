// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/table_grid.h"

#include <algorithm>

#include "platform/scene/grid_layout.h"

namespace valence {

// Works out the grid's size from its shown cells, spacing and padding, and sets it before
// ApplyGridLayout places the cells.
void FitTableGrid(platform::UiNode& grid) {
  const platform::GridLayout* layout = grid.gridLayout();
  if (layout == nullptr) return;
  int shown = 0;
  for (const auto& child : grid.Children()) shown += child->ActiveSelf() ? 1 : 0;
  // At least one column, because the row count divides by it.
  const int columns = std::max(1, layout->columns);
  const int usedColumns = std::min(shown, columns);
  // Rounds up to count a part-filled last row: 10 cells in 4 columns give 13 / 4 = 3 rows.
  const int rows = (shown + columns - 1) / columns;
  const auto extent = [](int count, float cell, float spacing) {
    return count > 0 ? static_cast<float>(count) * cell + static_cast<float>(count - 1) * spacing : 0.0f;
  };
  grid.SetSize({extent(usedColumns, layout->cellSize.x, layout->spacing.x) + layout->padding.left + layout->padding.right,
                extent(rows, layout->cellSize.y, layout->spacing.y) + layout->padding.top + layout->padding.bottom});
  platform::ApplyGridLayout(grid);
}

}  // namespace valence
