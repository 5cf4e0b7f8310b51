// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/periodic_table_template.h"

#include <array>
#include <string>

namespace valence {
namespace {

using platform::UiNode;

constexpr int kColumns = 18;
constexpr int kRows = 9;

// The label starts without text; whoever copies the template writes the symbol in later. With
// autoSize on, the size drawn stays between 8 and 31, and with wrap off a long text shrinks
// instead of breaking.
void AddCellLabel(UiNode& box) {
  UiNode& text = box.CreateChild(box.Name() + "_Text");
  text.Stretch();
  platform::TextLabel& label = text.AddLabel(platform::LabelKind::Rich);
  label.fontSize = 31;
  label.autoSize = true;
  label.fontSizeMin = 8;
  label.fontSizeMax = 31;
  label.material = "Cambay Bold TMP";
  label.color = {0, 0, 0, 1};
  label.wrap = false;
}

// Empty positions get an image and a label too, so every box has the same structure below it.
void MakeBox(UiNode& box, bool isElement) {
  platform::Image& image = box.AddImage(isElement ? "cell_thin" : "");
  if (!isElement) {
    // Keeps its place in the grid and shows nothing.
    image.color = {1, 1, 1, 0};
    // An invisible image would otherwise still catch taps meant for what lies behind it.
    image.raycastTarget = false;
  }
  AddCellLabel(box);
}

}  // namespace

void FillPeriodicTableTemplate(UiNode& grid, const std::vector<Element>& elements) {
  if (grid.ChildCount() > 0) return;
  // Value-initialised, so a position that no element claims stays null and becomes an empty cell
  // below.
  std::array<const Element*, kColumns * kRows> atPosition{};
  for (const Element& e : elements) {
    // The bounds keep the index below inside the array; an element placed outside the grid gets no
    // box.
    if (e.Column < 1 || e.Column > kColumns || e.Row < 1 || e.Row > kRows) continue;
    // Row by row from 0: column 1 of row 2 gives (2 - 1) * 18 + 0 = 18. If two elements share a
    // position, the later one wins.
    atPosition[static_cast<std::size_t>((e.Row - 1) * kColumns + (e.Column - 1))] = &e;
  }
  int emptyCount = 0;
  for (const Element* e : atPosition) {
    if (e == nullptr) {
      // The 0 in the name is what CellAtomicNumber later reads to recognise an empty position.
      MakeBox(grid.CreateChild("Cell_0_" + std::to_string(++emptyCount)), false);
      continue;
    }
    const std::string suffix = std::to_string(e->AtomicNumber) + "_" + e->AtomicSymbol;
    if (IsWrappedCell(e->AtomicNumber)) {
      // Wrapper and box share the suffix, so the number can be read from either name; the grid's
      // direct child is the wrapper.
      UiNode& slot = grid.CreateChild("Slot_" + suffix);
      UiNode& box = slot.CreateChild("Cell_" + suffix);
      box.Stretch();
      MakeBox(box, true);
    } else {
      MakeBox(grid.CreateChild("Cell_" + suffix), true);
    }
  }
}

void FillPeriodicTableBackgroundTemplate(UiNode& grid) {
  if (grid.ChildCount() > 0) return;
  // 162 squares, one for each position, so no square depends on the catalogue.
  for (int k = 1; k <= kColumns * kRows; ++k) {
    UiNode& square = grid.CreateChild("Back_" + std::to_string(k));
    platform::Image& image = square.AddImage("cell_thin");
    image.color = {0.894f, 0.914f, 0.941f, 1};
    image.raycastTarget = false;
  }
}

}  // namespace valence
