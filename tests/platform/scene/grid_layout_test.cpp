// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scene/grid_layout.h"

#include <gtest/gtest.h>

namespace valence::platform {
namespace {

// A 400 x 300 grid node with its bottom left at the root's origin.
struct GridFixture : ::testing::Test {
  UiNode root{"Root"};
  UiNode* grid = nullptr;
  GridFixture() {
    root.SetSize({1920, 1080});
    grid = &root.CreateChild("Grid");
    grid->SetAnchors({0, 0}, {0, 0});
    grid->pivot = {0, 0};
    grid->sizeDelta = {400, 300};
    GridLayout& layout = grid->AddGridLayout();
    // Cells step 110 across (100 + 10) and 70 down (50 + 20); the expected positions in the tests
    // are built from these steps.
    layout.cellSize = {100, 50};
    layout.spacing = {10, 20};
    layout.columns = 3;
    // The first number insets the left edge and the second the top, so the first cell starts at x
    // = 5 with its top at 300 - 7 = 293.
    layout.padding = {5, 7, 0, 0};
  }
};

TEST_F(GridFixture, PlacesActiveChildrenInRowsOfColumnsFromTheTopLeft) {
  for (int i = 0; i < 6; ++i) grid->CreateChild("C" + std::to_string(i));
  // An inactive child takes up no cell, so child 2 moves into column 1 of row 0. The odd position
  // below would change if the layout wrote to it.
  grid->Child(1)->SetActive(false);
  grid->Child(1)->anchoredPosition = {-999, -999};
  grid->Child(4)->pivot = {0, 0};  // the pivot must not move the cell
  ApplyGridLayout(*grid);
  // (child, column, row) for the active children in order.
  const struct { int child, column, row; } expected[] = {{0, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 0, 1}, {5, 1, 1}};
  for (const auto& e : expected) {
    const Rect b = grid->Child(e.child)->WorldBounds();
    EXPECT_FLOAT_EQ(b.x, 5 + 110.0f * static_cast<float>(e.column)) << "child " << e.child;
    // World y grows upwards, so rows are measured down from the top edge: child 4 in row 1 has its
    // top at 300 - 7 - 70 = 223.
    EXPECT_FLOAT_EQ(b.y + b.height, 300 - 7 - 70.0f * static_cast<float>(e.row)) << "child " << e.child;
    EXPECT_FLOAT_EQ(b.width, 100);
    EXPECT_FLOAT_EQ(b.height, 50);
  }
  EXPECT_EQ(grid->Child(1)->anchoredPosition, (Vector2{-999, -999})) << "inactive children are left alone";
}

TEST_F(GridFixture, ColumnsBelowOneStackCellsInOneColumn) {
  grid->gridLayout()->columns = 0;
  grid->CreateChild("A");
  grid->CreateChild("B");
  ApplyGridLayout(*grid);
  EXPECT_FLOAT_EQ(grid->Child(1)->WorldBounds().x, 5);
  // B lands in row 1, since a count of 0 acts as 1: its top is 223, and less the cell height of 50
  // its bottom is 173.
  EXPECT_FLOAT_EQ(grid->Child(1)->WorldBounds().y, 300 - 7 - 70 - 50);
}

TEST(GridLayoutWithout, ANodeWithoutAGridIsLeftAlone) {
  UiNode root("Root");
  UiNode& child = root.CreateChild("Child");
  child.anchoredPosition = {3, 4};
  ApplyGridLayout(root);
  EXPECT_EQ(child.anchoredPosition, (Vector2{3, 4}));
}

}  // namespace
}  // namespace valence::platform
