// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/category.h"
#include "catalogue/element.h"
#include "catalogue/empty_block.h"
#include "platform/scene/ui_node.h"

namespace valence {

class GameController;

// The element catalogue, its ten categories and the roots of the four table views. Built once at
// start-up and afterwards only read, apart from the elements' quiz fields. Elements point at the
// category members and at each other, so the table stays where it was built.
class PeriodicTable {
 public:
  PeriodicTable() = default;
  PeriodicTable(const PeriodicTable&) = delete;
  PeriodicTable& operator=(const PeriodicTable&) = delete;

  // Resets the ten categories, then gives them their colours.
  void InitializeCategories();
  void InitializeCategoryBoxColors();
  // The 118 elements in order of atomic number, then their alternative names. Needs the categories.
  void InitializeElements();
  // Mass numbers of the elements without a standard weight. Needs the elements.
  void InitializeMassNumbers();
  // The rows of the end screen's results list, one per element, copied from the controller's row template
  // under the list's content. Needs the elements and `gameController`.
  void InitializeEndElementObjects();

  // The four table views: builds the catalogue (the three steps above), copies the templates under their
  // parents, links every element to its cells, collects the quiz table's empty positions and makes the
  // end screen's rows. Once, at start-up; needs `gameController` to be the single controller.
  void InitalizePeriodicTables(platform::UiNode* periodicTableTemplate,
                               platform::UiNode* m4_periodicTableMenuStandardParent,
                               platform::UiNode* m4_periodicTableMenuCustomParent, platform::UiNode* q_quizTableParent,
                               platform::UiNode* periodicTableBackgroundTemplate);
  // Links the cells of one view: 0 the standard table, 1 the custom-choice table, 2 the quiz table.
  void InitializeElementObjects(platform::UiNode* thisPeriodicTable, int periodicTableIndex);
  // Sets the sprite of every image of the object and of its active descendants.
  static void ChangeAllSpritesInChildren(platform::UiNode* thisObject, const std::string& thisSprite);
  // The atomic number a cell's name carries between its first and second underscore; 0 for an empty
  // position and for a name that carries no number.
  static int CellAtomicNumber(std::string_view cellName);

  // Element Z is at index Z - 1.
  std::vector<Element> Elements;
  std::vector<EmptyBlock> EmptyBlocks;

  Category AlkaliMetal;
  Category AlkalineEarthMetal;
  Category Lanthanoid;
  Category Actinoid;
  Category TransitionMetal;
  Category PostTransitionMetal;
  Category Metalloid;
  Category ReactiveNonMetal;
  Category NobleGas;
  Category Unclassified;

  platform::UiNode* PeriodicTableMenuStandard = nullptr;
  platform::UiNode* PeriodicTableMenuCustom = nullptr;
  platform::UiNode* QuizTable = nullptr;
  platform::UiNode* QuizTableBackground = nullptr;

  GameController* gameController = nullptr;
};

}  // namespace valence
