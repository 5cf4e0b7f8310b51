// SPDX-License-Identifier: GPL-3.0-or-later
// The four table views built at start-up: the cells and their names, the empty positions, the links
// from every element to its cells, the grids of the menu tables and the taps the cells pass on.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "support/game_fixture.h"

namespace valence {
namespace {

using platform::UiNode;
using testing::GameFixture;

struct StartedGame : ::testing::Test {
  void SetUp() override { f.Start(); }
  GameFixture f;
  // Both references are bound when the fixture is constructed, before SetUp calls Start, so f has
  // to be declared first and Start must keep the same game object. GoogleTest builds a new fixture
  // for each test, so changes made in one do not reach the next.
  GameController& g = *f.game;
  PeriodicTable& table = g.periodicTable;
  // The view's grid; fails the test when there is none.
  static UiNode& Grid(UiNode* view) {
    // Throws because a GoogleTest ASSERT cannot be used in a function that returns a value.
    // GoogleTest reports the exception as a failure of the running test.
    if (!view || view->ChildCount() == 0) throw std::runtime_error("a view without its grid");
    return *view->Child(0);
  }
  static const platform::GridLayout& Layout(UiNode* view) {
    if (!Grid(view).gridLayout()) throw std::runtime_error("a grid without its layout");
    return *Grid(view).gridLayout();
  }
};

// The piece between the first and the second underscore counts only if it is a number as a whole:
// "Cell_2x_Fe" gives 0, not 2. A missing or empty piece gives 0 too, the same value the empty
// positions carry in their names. A sign is accepted, so -3 comes through unchanged.
TEST(CellAtomicNumber, ReadsTheSecondPieceOfTheName) {
  const std::pair<const char*, int> cases[] = {
      {"Cell_26_Fe", 26}, {"Slot_71_Lu", 71}, {"Cell_0_44", 0}, {"Cell_118", 118}, {"Cell__Fe", 0},
      {"Cell_x2_Fe", 0},  {"Cell_2x_Fe", 0},  {"Cell", 0},      {"", 0},           {"Cell_-3_X", -3}};
  for (const auto& [name, z] : cases) EXPECT_EQ(PeriodicTable::CellAtomicNumber(name), z) << name;
}

TEST_F(StartedGame, EveryViewHoldsTheGridOfTheDesignInGridOrder) {
  for (UiNode* view : {table.PeriodicTableMenuStandard, table.PeriodicTableMenuCustom, table.QuizTable}) {
    UiNode* grid = &Grid(view);
    // Nine rows of 18 columns: seven for the main table and two for the detached rows.
    ASSERT_EQ(grid->ChildCount(), 162);
    EXPECT_EQ(Layout(view).columns, 18);
    int empty = 0;
    std::set<int> seen;
    for (int i = 0; i < 162; ++i) {
      const UiNode* cell = grid->Child(i);
      // The grid is filled row by row, while columns and rows count from 1. Index 17 is column 18
      // of row 1, and index 18 is column 1 of row 2.
      const int column = i % 18 + 1;
      const int row = i / 18 + 1;
      const int z = PeriodicTable::CellAtomicNumber(cell->Name());
      if (z == 0) {
        // Empty cells are numbered from 1 in grid order. The counter is raised inside the check,
        // which is fine because EXPECT_EQ evaluates its arguments once; its final value is
        // compared with 44 below.
        EXPECT_EQ(cell->Name(), "Cell_0_" + std::to_string(++empty));
        continue;
      }
      // Elements is ordered by atomic number and starts at index 0, so element z is found at z -
      // 1.
      const Element& e = table.Elements[static_cast<std::size_t>(z - 1)];
      EXPECT_EQ(std::pair(e.Column, e.Row), std::pair(column, row)) << cell->Name();
      EXPECT_TRUE(seen.insert(z).second) << "twice: " << z;
      const std::string suffix = std::to_string(z) + "_" + e.AtomicSymbol;
      // Two runs of 14 elements, 28 boxes in all. For these the grid child is a Slot that holds
      // the position, and the real Cell with its image is the Slot's first child; code that
      // expects a Cell directly in the grid would miss them.
      const bool wrapped = (z >= 58 && z <= 71) || (z >= 90 && z <= 103);
      EXPECT_EQ(wrapped, row >= 8) << "the detached rows hold exactly the wrapped boxes";
      if (wrapped) {
        EXPECT_EQ(cell->Name(), "Slot_" + suffix);
        ASSERT_GT(cell->ChildCount(), 0);
        EXPECT_EQ(cell->Child(0)->Name(), "Cell_" + suffix);
        EXPECT_NE(cell->Child(0)->image(), nullptr);
      } else {
        EXPECT_EQ(cell->Name(), "Cell_" + suffix);
        EXPECT_NE(cell->image(), nullptr);
      }
    }
    // 44 empty cells and 118 different elements add up to the 162 positions, so no element is
    // missing or placed twice.
    EXPECT_EQ(empty, 44);
    EXPECT_EQ(seen.size(), 118u);
  }
}

TEST_F(StartedGame, EmptyBlocksAreTheEmptyPositionsOfTheQuizTable) {
  ASSERT_EQ(table.EmptyBlocks.size(), 44u);
  std::set<std::pair<int, int>> occupied;
  for (const Element& e : table.Elements) occupied.emplace(e.Column, e.Row);
  std::vector<std::pair<int, int>> expected;
  // Builds the expected list from the elements' own positions, row by row with the column running
  // fastest. The order matters, because the lists are compared as sequences and not as sets.
  for (int row = 1; row <= 9; ++row) {
    for (int column = 1; column <= 18; ++column) {
      if (!occupied.count({column, row})) expected.emplace_back(column, row);
    }
  }
  std::vector<std::pair<int, int>> got;
  for (const EmptyBlock& b : table.EmptyBlocks) {
    got.emplace_back(b.Column, b.Row);
    EXPECT_TRUE(b.QuizElement && b.QuizElement->IsDescendantOf(*table.QuizTable));
    // An empty block is linked to the quiz table alone; both menu links stay null, so code that
    // goes through these blocks must not follow them.
    EXPECT_EQ(b.MenuElementStandard, nullptr);
    EXPECT_EQ(b.MenuElementCustom, nullptr);
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(got[0], std::pair(2, 1)) << "the second child of the grid";
  EXPECT_EQ(table.EmptyBlocks[0].QuizElement, Grid(table.QuizTable).Child(1));
  // The 18th cell of a row is column 18, not 0; rows 8 and 9 start and end with empty positions.
  for (int row : {8, 9}) {
    EXPECT_NE(std::find(got.begin(), got.end(), std::pair(18, row)), got.end()) << row;
    EXPECT_NE(std::find(got.begin(), got.end(), std::pair(1, row)), got.end()) << row;
  }
  // Index 144 is 8 * 18, the first cell of row 9. That row has 4 empty positions beside its 14
  // boxes, so 40 of the 44 blocks come before it and this one has index 40.
  EXPECT_EQ(table.EmptyBlocks[40].QuizElement, Grid(table.QuizTable).Child(144)) << "the 145th child";
  EXPECT_EQ(got[40], std::pair(1, 9));
}

TEST_F(StartedGame, EveryElementIsLinkedToItsCellsInEachView) {
  for (const Element& e : table.Elements) {
    SCOPED_TRACE(e.AtomicSymbol);
    // The expected name is that of the box itself, also for wrapped elements: lutetium must link
    // to Cell_71_Lu and not to the Slot around it.
    const std::string box = "Cell_" + std::to_string(e.AtomicNumber) + "_" + e.AtomicSymbol;
    const std::pair<UiNode*, UiNode*> links[] = {{e.MenuElementStandard, table.PeriodicTableMenuStandard},
                                                 {e.MenuElementCustom, table.PeriodicTableMenuCustom},
                                                 {e.QuizElement, table.QuizTable}};
    for (const auto& [cell, view] : links) {
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->Name(), box);
      EXPECT_TRUE(cell->IsDescendantOf(*view));
      ASSERT_NE(cell->button(), nullptr);
    }
    ASSERT_NE(e.QuizElement_Image, nullptr);
    EXPECT_EQ(e.QuizElement_Image, e.QuizElement->image()) << "the box's own image";
    ASSERT_NE(e.QuizElement_Text, nullptr);
    // The text link must be the label that the search through the children finds first, not just
    // some label inside the box.
    EXPECT_EQ(e.QuizElement_Text, e.QuizElement->RichLabelInChildren(true));
    ASSERT_NE(e.MenuElementStandard_PastScoreText, nullptr);
    // The past score is a copy of its own inside the cell, behind the symbol in tree order.
    const auto labels = e.MenuElementStandard->RichLabelsInChildren(true);
    // The order of the two labels is part of the contract: a lookup that takes the first label
    // must get the symbol, not the past score. The custom table's symbol has its own maximum size,
    // 38 instead of 35.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->text, e.AtomicSymbol);
    EXPECT_EQ(labels[0]->fontSizeMax, 35);
    EXPECT_EQ(labels[1], e.MenuElementStandard_PastScoreText);
    const platform::TextLabel* custom = e.MenuElementCustom->RichLabelInChildren(true);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->text, e.AtomicSymbol);
    EXPECT_EQ(custom->fontSizeMax, 38);
  }
  // Index 70 holds atomic number 71, a wrapped element; its parent shows that the link reaches
  // past the Slot.
  const Element& lutetium = table.Elements[70];
  EXPECT_EQ(lutetium.QuizElement->Parent()->Name(), "Slot_71_Lu");
}

TEST_F(StartedGame, MenuTablesKeepTheirCellSizesAndTheCustomTableLiesOnItsBackground) {
  EXPECT_EQ(Layout(table.PeriodicTableMenuStandard).cellSize, (platform::Vector2{83, 89}));
  UiNode* customParent = g.m4_periodicTableMenuCustomParent;
  ASSERT_EQ(customParent->ChildCount(), 2);
  UiNode* background = customParent->Child(0);
  EXPECT_EQ(customParent->Child(1), table.PeriodicTableMenuCustom) << "the table in front of its background";
  // Background and table are separate grids, so they match box for box only while both have the
  // same cell size and spacing. The negative spacing makes neighbours overlap by 3.5 units, which
  // gives steps of 81.5 across and 79.5 down.
  for (UiNode* view : {background, table.PeriodicTableMenuCustom}) {
    EXPECT_EQ(Layout(view).cellSize, (platform::Vector2{85, 83}));
    EXPECT_EQ(Layout(view).spacing, (platform::Vector2{-3.5f, -3.5f}));
  }
  const auto images = background->ImagesInChildren(false);
  EXPECT_EQ(images.size(), 162u);
  for (const platform::Image* image : images) EXPECT_EQ(image->sprite, g.backgroundBoxSpriteCustom);
  // The quiz table sits in front of its own background.
  ASSERT_EQ(g.q_quizTableParent->ChildCount(), 2);
  EXPECT_EQ(g.q_quizTableParent->Child(0), table.QuizTableBackground);
  EXPECT_EQ(g.q_quizTableParent->Child(1), table.QuizTable);
  // The standard and custom cells line up with their rows and columns: iron is in column 8 of row 4.
  const platform::Rect h = table.Elements[0].MenuElementCustom->WorldBounds();
  // Index 25 is iron. From hydrogen in column 1 of row 1 it lies 7 steps to the right, 570.5
  // units, and 3 steps down, 238.5 units. World y grows upwards, so the lower box has the smaller
  // y and the second difference is taken the other way round.
  const platform::Rect fe = table.Elements[25].MenuElementCustom->WorldBounds();
  EXPECT_NEAR(fe.x - h.x, 7 * (85 - 3.5f), 0.01f);
  EXPECT_NEAR(h.y - fe.y, 3 * (83 - 3.5f), 0.01f);
}

TEST_F(StartedGame, ATapOnAWrappedQuizCellAnswersWithTheInnerBox) {
  g.currentGameFormat = &GameController::periodicTableGameFormat;
  g.currentGameType = &GameController::nameToAtomicSymbol;
  g.currentLevel = &GameController::level8;
  // Called once format, type and level are set. The current element is assigned after it, so the
  // question is lutetium whatever this call has chosen.
  g.InitializeQuestionParameters();
  Element& lutetium = table.Elements[70];
  g.currentElement = &lutetium;
  g.currentMenu = 0;
  g.canClickButtons = true;
  lutetium.QuizElement->button()->Click();
  EXPECT_FALSE(g.canClickButtons) << "the answer flow has begun";
  EXPECT_EQ(g.correctVal, 1) << "the inner box names lutetium";
  // Locked input and another menu both ignore the tap.
  lutetium.QuizElement->button()->Click();
  // The sum of right and wrong answers is checked, so a second answer would be noticed whichever
  // way it was judged.
  EXPECT_EQ(g.correctVal + g.incorrectVal, 1);
  // Input is opened again, so that in the last click the menu number alone has to stop the answer.
  g.canClickButtons = true;
  g.currentMenu = 11;
  lutetium.QuizElement->button()->Click();
  EXPECT_EQ(g.correctVal + g.incorrectVal, 1);
}

}  // namespace
}  // namespace valence
