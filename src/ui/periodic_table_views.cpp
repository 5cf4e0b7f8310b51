// SPDX-License-Identifier: GPL-3.0-or-later
// The four periodic-table views, built once at start-up from the two templates, and the links from
// every element to its cells.

#include <charconv>
#include <string>

#include "catalogue/periodic_table.h"
#include "quiz/game_controller.h"
#include "ui/label_access.h"
#include "ui/periodic_table_template.h"
#include "ui/table_grid.h"

namespace valence {

using platform::UiNode;

namespace {

UiNode* FirstChild(UiNode* node) { return node && node->ChildCount() > 0 ? node->Child(0) : nullptr; }

platform::TextLabel* FirstRichLabel(UiNode* node) {
  UiNode* found = FirstRichLabelNode(node);
  return found ? found->richLabel() : nullptr;
}

// Replaces the template's upper font limit of 31, so that a symbol can grow larger in the menus. A
// box without a rich label is left alone.
void SetSymbol(UiNode* box, const std::string& symbol, float maxFontSize) {
  if (platform::TextLabel* label = FirstRichLabel(box)) {
    label->text = symbol;
    label->fontSizeMax = maxFontSize;
  }
}

// Visit runs on after a match, so the check on `found` is what keeps the first image instead of
// the last.
UiNode* FirstImageNode(UiNode* node) {
  UiNode* found = nullptr;
  if (node) {
    node->Visit([&](UiNode& n) {
      if (!found && n.image()) found = &n;
    });
  }
  return found;
}

// A tap handler on the box; the box's look does not change on press.
void AddTapHandler(UiNode& box, std::function<void()> handler) {
  // A box that already carries a button gets the listener added to that one instead of a second
  // button.
  platform::Button& button = box.button() ? *box.button() : box.AddButton();
  button.AddListener(std::move(handler));
}

void SetGrid(UiNode* grid, platform::Vector2 cellSize, platform::Vector2 spacing) {
  if (!grid || !grid->gridLayout()) return;
  grid->gridLayout()->cellSize = cellSize;
  grid->gridLayout()->spacing = spacing;
}

// In every view the grid is the root's first child, as in the template it was copied from.
void FitTableOf(UiNode* view) {
  if (UiNode* grid = FirstChild(view)) FitTableGrid(*grid);
}

}  // namespace

// Reads the number between the first and second underscore: "Cell_26_Fe" gives 26, "Slot_58_Ce"
// gives 58 and "Cell_0_5" gives 0. A name without an underscore or without a number there also
// gives 0, so callers treat it as an empty position.
int PeriodicTable::CellAtomicNumber(std::string_view cellName) {
  const std::size_t first = cellName.find('_');
  if (first == std::string_view::npos) return 0;
  const std::string_view rest = cellName.substr(first + 1);
  const std::string_view piece = rest.substr(0, rest.find('_'));
  int n = 0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
  // The whole piece has to be a number: "26a" stops early and counts as 0, as does a value too
  // large for an int.
  if (error != std::errc{} || end != piece.data() + piece.size()) return 0;
  return n;
}

// The steps depend on their order: the catalogue fills the templates, the templates are copied,
// and only then can elements be linked to the cells of the copies. A missing template or parent
// leaves its view null, and the later steps skip null views.
void PeriodicTable::InitalizePeriodicTables(UiNode* periodicTableTemplate, UiNode* m4_periodicTableMenuStandardParent,
                                            UiNode* m4_periodicTableMenuCustomParent, UiNode* q_quizTableParent,
                                            UiNode* periodicTableBackgroundTemplate) {
  // 1. A controller that builds its own views has already named itself.
  if (gameController == nullptr && GameController::HasInstance()) gameController = &GameController::Instance();
  // 2.
  InitializeCategories();
  InitializeElements();
  InitializeMassNumbers();
  // The templates' cells follow the catalogue, so they are made now, before the first copy.
  if (UiNode* grid = FirstChild(periodicTableTemplate)) FillPeriodicTableTemplate(*grid, Elements);
  // This too must precede the copies, since a clone takes only the children the template has at
  // that moment.
  if (UiNode* grid = FirstChild(periodicTableBackgroundTemplate)) FillPeriodicTableBackgroundTemplate(*grid);
  const auto copy = [](UiNode* from, UiNode* parent) -> UiNode* {
    return from && parent ? &from->CloneUnder(*parent) : nullptr;
  };
  // 3. - 7. Each background is copied before its table, so that the table lies in front of it.
  PeriodicTableMenuStandard = copy(periodicTableTemplate, m4_periodicTableMenuStandardParent);
  UiNode* customBackground = copy(periodicTableBackgroundTemplate, m4_periodicTableMenuCustomParent);
  PeriodicTableMenuCustom = copy(periodicTableTemplate, m4_periodicTableMenuCustomParent);
  QuizTableBackground = copy(periodicTableBackgroundTemplate, q_quizTableParent);
  QuizTable = copy(periodicTableTemplate, q_quizTableParent);
  // 8.
  EmptyBlocks.clear();
  // 9.
  InitializeElementObjects(PeriodicTableMenuStandard, 0);
  InitializeElementObjects(PeriodicTableMenuCustom, 1);
  InitializeElementObjects(QuizTable, 2);
  // 10.
  InitializeEndElementObjects();
  // 11.
  SetGrid(FirstChild(customBackground), {85, 83}, {-3.5f, -3.5f});
  // Same cell size and spacing as the background, so each square stays behind its cell. The
  // negative spacing makes neighbours overlap: columns repeat every 85 - 3.5 = 81.5 units and rows
  // every 79.5.
  SetGrid(FirstChild(PeriodicTableMenuCustom), {85, 83}, {-3.5f, -3.5f});
  // 12.
  if (customBackground && gameController) {
    ChangeAllSpritesInChildren(customBackground, gameController->backgroundBoxSpriteCustom);
  }
  // Runs after the cell sizes and spacings are set, here and in InitializeElementObjects, so that
  // the fit starts from their final values.
  for (UiNode* view : {PeriodicTableMenuStandard, customBackground, PeriodicTableMenuCustom, QuizTableBackground, QuizTable}) {
    FitTableOf(view);
  }
}

// Links one view's cells to the catalogue. Index 0 is the standard menu table, 1 the custom menu
// table and 2 the quiz table; the index decides which fields of Element are filled and what a tap
// calls. The handlers and fields hold raw pointers, so neither Elements nor the cells may be moved
// or destroyed while the views are in use.
void PeriodicTable::InitializeElementObjects(UiNode* thisPeriodicTable, int periodicTableIndex) {
  UiNode* grid = FirstChild(thisPeriodicTable);
  if (grid == nullptr) return;
  if (periodicTableIndex == 0 && grid->gridLayout()) grid->gridLayout()->cellSize = {83, 89};
  GameController* controller = gameController;
  int row = 0;
  const int count = grid->ChildCount();
  for (int i = 1; i <= count; ++i) {
    UiNode* cell = grid->Child(i - 1);
    const int n = CellAtomicNumber(cell->Name());
    // For the detached rows the grid's child is only the wrapper, and the tappable box is inside
    // it. A wrapper without children stands in for its own box.
    UiNode* box = IsWrappedCell(n) ? FirstChild(cell) : cell;
    if (box == nullptr) box = cell;
    // Positions 1, 19, 37 and so on start a new row, so this has to run for every cell, whatever
    // its kind, before the row is used.
    if (i % 18 == 1) ++row;
    const bool isElement = n >= 1 && n <= static_cast<int>(Elements.size());
    // Relies on Elements being ordered by atomic number without gaps: number 26 is at index 25.
    Element* element = isElement ? &Elements[static_cast<std::size_t>(n - 1)] : nullptr;
    if (periodicTableIndex == 2) {
      if (element) {
        element->QuizElement = box;
        UiNode* image = FirstImageNode(box);
        element->QuizElement_Text = FirstRichLabel(box);
        element->QuizElement_Image = image ? image->image() : nullptr;
        // The quiz handler passes the box, while the two menu tables pass the element itself.
        if (controller) AddTapHandler(*box, [controller, box] { controller->ClickElement(box); });
      } else if (n == 0) {
        // The remainder is 0 in the last column, hence the 18: position 36 is column 18 of row 2,
        // and position 20 is column 2 of row 2. Only the quiz table records its empty positions.
        EmptyBlocks.emplace_back(cell, i % 18 == 0 ? 18 : i % 18, row);
      }
    } else if (periodicTableIndex == 1 && element) {
      element->MenuElementCustom = box;
      SetSymbol(box, element->AtomicSymbol, 38);
      if (controller) {
        AddTapHandler(*box, [controller, element] { controller->ClickElementToChangeActivityCustomMenu(element); });
      }
    } else if (periodicTableIndex == 0 && element) {
      element->MenuElementStandard = box;
      SetSymbol(box, element->AtomicSymbol, 35);
      if (controller && controller->pastScoreTemplate) {
        // Cloned after SetSymbol has looked for the box's label. The search below starts at the
        // clone, so it finds the score's label and not the symbol's.
        UiNode& pastScore = controller->pastScoreTemplate->CloneUnder(*box);
        element->MenuElementStandard_PastScoreText = FirstRichLabel(&pastScore);
      }
      if (controller) {
        AddTapHandler(*box, [controller, element] { controller->ClickPastResultsMoreInfoElement(element); });
      }
    }
  }
}

// Only the sprite changes; each image keeps its colour.
void PeriodicTable::ChangeAllSpritesInChildren(UiNode* thisObject, const std::string& thisSprite) {
  if (thisObject == nullptr) return;
  for (platform::Image* image : thisObject->ImagesInChildren(false)) image->sprite = thisSprite;
}

}  // namespace valence
