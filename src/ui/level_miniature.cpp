// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/level_miniature.h"

#include <algorithm>
#include <string>
#include <vector>

namespace valence {
namespace {

constexpr int kMiniColumns = 18;
constexpr int kMiniRows = 9;
constexpr int kMiniFirstDetachedRow = 8;

}  // namespace

platform::Vector2 LevelMiniatureSize(const MiniatureStyle& style) {
  // The pitch counts a space after each cell, so the last one is taken off again. The default
  // style gives 18 * 34 - 4 = 608 by 9 * 34 - 4 + 10 = 312.
  const float pitch = style.cellSize + style.spacing;
  return {kMiniColumns * pitch - style.spacing, kMiniRows * pitch - style.spacing + style.detachedRowsGap};
}

void BuildLevelMiniature(platform::UiNode& holder, const PeriodicTable& table, std::span<const int> lit,
                         const MiniatureStyle& style) {
  if (holder.ChildCount() > 0) return;
  // One slot more than there are elements, so that an atomic number is its own index and slot 0
  // stays unused. The numbers in the table must therefore not exceed its size.
  std::vector<bool> isLit(table.Elements.size() + 1, false);
  for (const int z : lit) {
    if (z >= 1 && z <= static_cast<int>(table.Elements.size())) isLit[static_cast<std::size_t>(z)] = true;
  }
  const platform::Vector2 size = LevelMiniatureSize(style);
  const float pitch = style.cellSize + style.spacing;
  for (const Element& element : table.Elements) {
    if (element.Column < 1 || element.Column > kMiniColumns || element.Row < 1 || element.Row > kMiniRows) continue;
    platform::UiNode& cell = holder.CreateChild("Mini_" + std::to_string(element.AtomicNumber));
    cell.sizeDelta = {style.cellSize, style.cellSize};
    const float gap = element.Row >= kMiniFirstDetachedRow ? style.detachedRowsGap : 0;
    // Positions are cell centres measured from the middle of the holder, with y upwards. In the
    // default style row 1 lies at 156 - 15 = 141 and row 9 at 141 - 8 * 34 - 10 = -141, so the
    // picture stays centred with the gap included.
    cell.anchoredPosition = {-size.x / 2 + style.cellSize / 2 + static_cast<float>(element.Column - 1) * pitch,
                             size.y / 2 - style.cellSize / 2 - static_cast<float>(element.Row - 1) * pitch - gap};
    // A lit element without a category is drawn idle, which also keeps the colour lookup below
    // from following a null pointer.
    const bool on = isLit[static_cast<std::size_t>(element.AtomicNumber)] && element.Category;
    platform::Image& image = cell.AddImage(on ? style.litSprite : style.idleSprite);
    image.color = on ? element.Category->BoxColors[static_cast<std::size_t>(std::clamp(style.litFill, 0, 2))]
                     : style.idleColor;
    // The page under it takes the drag.
    image.raycastTarget = false;
  }
}

}  // namespace valence
