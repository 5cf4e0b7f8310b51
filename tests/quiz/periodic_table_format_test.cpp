// SPDX-License-Identifier: GPL-3.0-or-later
// The quiz table of the periodic-table format: the level's part of the table, the cells lit for the
// level, the values they show, the zoom setting and the feedback's marks.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace valence {
namespace {

using platform::UiNode;
using testing::GameFixture;

// Puts a started game's quiz table through its layout, colouring, labelling and answer steps, then
// reads the result back from the grid's nodes. SetUp starts the fixture and selects the format and
// a default question type, but no level, so a test whose calls depend on the level sets it first.
// The calls work on one shared grid and leave sizes, spacing and sprites behind, which makes their
// order matter. HiddenLines turns the grid's state into lists of empty columns and rows, and Lines
// builds the expected lists in the same form.
struct QuizTable : ::testing::Test {
  void SetUp() override {
    f.Start();
    g.currentGameFormat = &GameController::periodicTableGameFormat;
    g.currentGameType = &GameController::nameToAtomicSymbol;
  }
  UiNode& Grid() { return *g.periodicTable.QuizTable->Child(0); }
  platform::GridLayout& Layout() { return *Grid().gridLayout(); }
  // The columns and rows in which no cell of the grid is shown.
  std::pair<std::vector<int>, std::vector<int>> HiddenLines() {
    std::set<int> columns, rows;
    const auto shown = [](const UiNode* cell) { return cell && cell->ActiveSelf(); };
    // One active cell is enough to make its whole column and row count as shown, even if that cell
    // displays nothing.
    for (const Element& e : g.periodicTable.Elements) {
      // The wrapped boxes of the detached rows are placed by their wrappers.
      const UiNode* cell = e.QuizElement->Parent() == &Grid() ? e.QuizElement : e.QuizElement->Parent();
      if (shown(cell)) columns.insert(e.Column), rows.insert(e.Row);
    }
    // Empty blocks fill the places that have no element, so they keep a line shown just as
    // elements do. A block without a node counts as not shown.
    for (const EmptyBlock& b : g.periodicTable.EmptyBlocks) {
      if (shown(b.QuizElement)) columns.insert(b.Column), rows.insert(b.Row);
    }
    std::pair<std::vector<int>, std::vector<int>> hidden;
    // The scan runs upwards over all 18 columns and 9 rows, so both lists come out ascending and
    // can be compared directly with those from Lines.
    for (int c = 1; c <= 18; ++c) if (!columns.count(c)) hidden.first.push_back(c);
    for (int r = 1; r <= 9; ++r) if (!rows.count(r)) hidden.second.push_back(r);
    return hidden;
  }
  GameFixture f;
  GameController& g = *f.game;
};

// Expands inclusive ranges in the order given: {{1, 2}, {4, 9}} becomes 1, 2, 4, 5, 6, 7, 8, 9.
// Nothing is sorted or merged, so ranges must be written in ascending order without overlap to
// match HiddenLines.
std::vector<int> Lines(std::initializer_list<std::pair<int, int>> ranges) {
  std::vector<int> out;
  for (const auto& [a, b] : ranges) for (int i = a; i <= b; ++i) out.push_back(i);
  return out;
}

TEST_F(QuizTable, LayoutClosesUpAroundTheLevel) {
  struct Case {
    const PeriodicTableSpecs* level;
    std::vector<int> hiddenColumns, hiddenRows;
    int columns;
    float size, offsetY, spacing;
    std::string sprite;
  };
  // With a starting spacing of -3, nine columns give 1300 / 9 + 3 = 147.444 and fourteen give 1300
  // / 14 + 3 = 95.857. The levels with six columns or one expect 90.5 instead of that quotient,
  // and the whole table expects 83. The sprite and the new spacing go with the size: thick and
  // -4.5 at 147.444, medium and -3.5 at 133, thin and -3 from 95.857 down.
  const Case cases[] = {
      {&GameController::level1, Lines({{4, 12}}), Lines({{3, 9}}), 9, 147.444f, 20, -4.5f, "cell_thick"},
      {&GameController::level9, Lines({{4, 12}}), Lines({{1, 2}, {4, 9}}), 9, 147.444f, -50, -4.5f, "cell_thick"},
      {&GameController::level23, Lines({{1, 12}}), Lines({{1, 1}, {8, 9}}), 6, 90.5f, -50, -3, "cell_thin"},
      {&GameController::level24, Lines({{1, 2}, {13, 18}}), Lines({{1, 3}, {8, 9}}), 10, 133, -50, -3.5f, "cell_medium"},
      {&GameController::level25, Lines({{1, 3}, {18, 18}}), Lines({{1, 7}}), 14, 95.857f, -50, -3, "cell_thin"},
      {&GameController::level16, Lines({{1, 12}, {14, 18}}), Lines({{1, 1}, {8, 9}}), 1, 90.5f, -50, -3, "cell_thin"},
      {&GameController::level14, {}, {}, 18, 83, 55, -3, "cell_thin"},
      {&GameController::level5, {}, {}, 18, 83, 55, -3, "cell_thin"},
      {&GameController::level12, {}, {}, 18, 83, 55, -3, "cell_thin"},
      {&GameController::level8, {}, {}, 18, 83, 55, -3, "cell_thin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level->levelNum);
    g.currentLevel = c.level;
    g.InitializeElementsForQuizTable();
    // The cell size is worked out from the spacing found in the grid, so each case starts from the
    // same -3. Otherwise the -4.5 left by level 1 would make level 9's cells 1300 / 9 + 4.5 =
    // 148.944.
    Layout().spacing = {-3, -3};
    g.HideElementsOnPeriodicTable(*c.level);
    const auto [columns, rows] = HiddenLines();
    EXPECT_EQ(columns, c.hiddenColumns);
    EXPECT_EQ(rows, c.hiddenRows);
    EXPECT_EQ(Layout().columns, c.columns);
    EXPECT_NEAR(Layout().cellSize.x, c.size, 0.001f);
    EXPECT_EQ(Layout().cellSize.x, Layout().cellSize.y);
    EXPECT_EQ(Grid().LocalPosition().y, c.offsetY);
    EXPECT_EQ(Layout().spacing, (platform::Vector2{c.spacing, c.spacing}));
    // Elements is ordered by atomic number from 1, hence the minus one. A cell of the level is
    // picked because its image is the one in use.
    const Element& first = g.periodicTable.Elements[static_cast<std::size_t>(c.level->questions[0] - 1)];
    EXPECT_EQ(first.QuizElement_Image->sprite, c.sprite);
    // Every shown row holds exactly the shown columns.
    int shown = 0;
    for (const auto& cell : Grid().Children()) shown += cell->ActiveSelf() ? 1 : 0;
    // For level 1, columns 4 to 12 and rows 3 to 9 are hidden, which leaves 9 times 2 = 18 active
    // children. Any other count would mean a row with a gap or a cell too many.
    EXPECT_EQ(shown, (18 - static_cast<int>(columns.size())) * (9 - static_cast<int>(rows.size())));
    // Cells outside the level keep their place but show nothing.
    for (const Element& e : g.periodicTable.Elements) {
      // Only the image and text components are switched off outside the level. The node itself
      // stays active, because it still has to take up its place in the grid.
      const bool inLevel = std::count(c.level->questions.begin(), c.level->questions.end(), e.AtomicNumber) > 0;
      ASSERT_EQ(e.QuizElement_Image->enabled, inLevel) << e.AtomicNumber;
      ASSERT_EQ(e.QuizElement_Text->enabled, inLevel) << e.AtomicNumber;
    }
  }
}

TEST_F(QuizTable, TheSizeComesFromTheSpacingThePreviousLayoutLeft) {
  g.currentLevel = &GameController::level24;
  // A spacing other than the usual -3 makes the dependence visible: ten columns give 130 + 4.5 =
  // 134.5 here, against 133 in the layout cases.
  Layout().spacing = {-4.5f, -4.5f};
  g.HideElementsOnPeriodicTable(GameController::level24);
  EXPECT_NEAR(Layout().cellSize.x, 1300.0f / 10 + 4.5f, 0.001f);
  EXPECT_EQ(Layout().spacing.x, -3.5f) << "the new spacing is for the next layout";
}

TEST_F(QuizTable, LabelInsetAndFontSizeFollowTheCellSize) {
  struct Case {
    GameType* type;
    const PeriodicTableSpecs* level;
    float inset, maxFont;
  };
  // These are the cell sizes the two levels get from a starting spacing of -3, so the expectations
  // below hold only while the loop resets it.
  const float thick = 147.444f, plain = 90.5f;
  // The inset depends on the question type as well as the size: level 1 gives about 24.45 for
  // weights and 19.64 for names. The font limit grows with the cell from 31 at size 83, so 90.5
  // gives about 33.8, but level 1 expects 53 rather than the 55.07 that scaling would give.
  const Case cases[] = {
      {&GameController::nameToAtomicWeight, &GameController::level1, thick * 0.224f - 8.582f, 53},
      {&GameController::atomicSymbolToName, &GameController::level1, thick * 0.18f - 6.9f, 53},
      {&GameController::nameToAtomicNumber, &GameController::level23, 0, plain / 83 * 31},
      {&GameController::atomicWeightToName, &GameController::level23, 8, plain / 83 * 31},
      {&GameController::atomicNumberToName, &GameController::level8, 8, 31},
  };
  for (const Case& c : cases) {
    g.currentGameType = c.type;
    g.currentLevel = c.level;
    Layout().spacing = {-3, -3};
    g.HideElementsOnPeriodicTable(*c.level);
    const Element& e = g.periodicTable.Elements[static_cast<std::size_t>(c.level->questions[0] - 1)];
    const UiNode* label = e.QuizElement->Child(0);
    EXPECT_NEAR(label->OffsetMin().x, c.inset, 0.01f) << c.type->abbreviation;
    EXPECT_NEAR(label->OffsetMin().y, c.inset, 0.01f);
    // The upper offset is negative because it is measured inwards from the opposite edge, so equal
    // insets have opposite signs.
    EXPECT_NEAR(label->OffsetMax().x, -c.inset, 0.01f);
    EXPECT_NEAR(e.QuizElement_Text->fontSizeMax, c.maxFont, 0.01f) << c.type->abbreviation;
  }
}

TEST_F(QuizTable, TheLevelsCellsAreLitAndTheOthersFaded) {
  g.currentLevel = &GameController::level9;  // 11 to 18
  g.InitializeElementsForQuizTable();
  for (const Element& e : g.periodicTable.Elements) {
    const bool inLevel = e.AtomicNumber >= 11 && e.AtomicNumber <= 18;
    SCOPED_TRACE(e.AtomicNumber);
    EXPECT_EQ(e.QuizElement->button()->interactable, inLevel);
    // Index 0 is the lit colour and index 2 the faded one. Index 1 is the colour of an answered
    // cell, which must not appear before an answer.
    EXPECT_EQ(e.QuizElement_Image->color, e.Category->BoxColors[inLevel ? 0 : 2]);
    EXPECT_EQ(e.QuizElement_Text->color, inLevel ? GameController::black : GameController::inactiveBlack);
    EXPECT_EQ(e.QuizElement_Text->material, g.textCambayBoldMaterial);
    EXPECT_EQ(e.QuizElement_Image->sprite, inLevel ? g.activeBoxSprite : g.inactiveBoxSprite);
  }
}

TEST_F(QuizTable, CellsShowTheValueOfTheQuestionType) {
  g.currentLanguage = g.german.get();
  // The index is the atomic number minus one: 25 is iron (26) and 42 is technetium (43).
  const Element& iron = g.periodicTable.Elements[25];
  const Element& technetium = g.periodicTable.Elements[42];
  struct Case {
    GameType* type;
    const Element* element;
    std::string text;
  };
  // The weight texts are computed while this table is built, so the language has to be set before
  // it. Symbol questions show the full name, since the symbol is what was asked, while number and
  // weight questions show the symbol.
  const Case cases[] = {
      {&GameController::nameToAtomicNumber, &iron, "26"},
      {&GameController::nameToAtomicSymbol, &iron, "Fe"},
      {&GameController::nameToAtomicWeight, &iron, g.GetLocalizedAtomicWeightString(iron, true)},
      {&GameController::nameToAtomicWeight, &technetium, g.GetLocalizedAtomicWeightString(technetium, true)},
      {&GameController::atomicNumberToName, &iron, "Fe"},
      {&GameController::atomicSymbolToName, &iron, "Eisen"},
      {&GameController::atomicWeightToName, &iron, "Fe"},
  };
  for (const Case& c : cases) {
    g.currentGameType = c.type;
    g.ChangeDisplayedValuesPT();
    EXPECT_EQ(c.element->QuizElement_Text->text, c.text) << c.type->abbreviation;
  }
  // The cases above take their expected weight from the same function the game offers, so this
  // literal pins the German decimal comma independently.
  EXPECT_EQ(g.GetLocalizedAtomicWeightString(iron, true), "55,85");
  g.currentLanguage = g.arabic.get();
  g.currentGameType = &GameController::nameToAtomicNumber;
  g.ChangeDisplayedValuesPT();
  EXPECT_EQ(iron.QuizElement_Text->text, g.ShapeForCurrentLanguage("26"));
  // Without this check, shaping that returned its input unchanged would pass the line before.
  EXPECT_NE(iron.QuizElement_Text->text, "26");
}

TEST_F(QuizTable, ZoomSettingIsStoredPerLevelAndReadAtEachStart) {
  g.currentLevel = &GameController::level1;
  EXPECT_TRUE(g.GetZoomSetting()) << "no stored key shows the whole table";
  f.prefs->SetInt("zoomSetting:Level1", 0);
  EXPECT_FALSE(g.GetZoomSetting());
  f.prefs->SetInt("zoomSetting:Level1", 7);
  EXPECT_FALSE(g.GetZoomSetting()) << "only 1 asks for the whole table";
  // Level 2 has no stored key, so it must fall back to the whole table although level 1 has just
  // stored another value.
  g.currentLevel = &GameController::level2;
  EXPECT_TRUE(g.GetZoomSetting());
  EXPECT_EQ(GameController::ZoomSettingKey(GameController::level0), "zoomSetting:Level0");
  EXPECT_EQ(GameController::ZoomSettingKey(GameController::level26), "zoomSetting:Level26");
}

TEST_F(QuizTable, FormattingShowsTheBackgroundOnlyForTheWholeTableAndSetsTheZoomIcon) {
  g.currentLevel = &GameController::level1;
  // The icon is the second image under the button, and it is read afresh on each call because
  // ShowFullPT changes the sprite.
  const auto icon = [&] { return g.q_ZoomButton->ImagesInChildren(true).at(1)->sprite; };
  g.ShowFullPT(true);
  EXPECT_TRUE(g.periodicTable.QuizTableBackground->ActiveSelf());
  // The icon is the opposite of the current view: zoomIn while the whole table is shown, zoomOut
  // once it has closed up to the level.
  EXPECT_EQ(icon(), g.zoomIn);
  EXPECT_EQ(Layout().columns, 18);
  g.ShowFullPT(false);
  EXPECT_FALSE(g.periodicTable.QuizTableBackground->ActiveSelf());
  EXPECT_EQ(icon(), g.zoomOut);
  EXPECT_EQ(Layout().columns, 9);
  // The random-20 level lays out the whole table without the background.
  g.FormatPeriodicTable(GameController::level26);
  // The background was already hidden by ShowFullPT(false), so this checks that formatting level
  // 26 does not switch it on.
  EXPECT_FALSE(g.periodicTable.QuizTableBackground->ActiveSelf());
}

TEST_F(QuizTable, OnlyTheLatestAnswerCellKeepsTheHighlight) {
  g.currentLevel = &GameController::level1;
  g.InitializeQuestionParameters();
  g.InitializeElementsForQuizTable();
  // The closed-up level 1 uses the thick sprite, which is why the highlight names below start with
  // cell_thick.
  g.ShowFullPT(false);
  f.Frames(2);
  Element& first = g.periodicTable.Elements[0];
  Element& second = g.periodicTable.Elements[1];
  g.numOfQuestions = 99;  // keep the run going
  f.tasks.Start(g.PeriodicTableAnswerTransition(&first, &first, true));
  f.Frames(20);
  EXPECT_EQ(first.QuizElement_Image->sprite, "cell_thick_highlight");
  EXPECT_EQ(first.QuizElement_Image->color, first.Category->BoxColors[1]);
  EXPECT_EQ(first.QuizElement_Text->color, GameController::white);
  EXPECT_EQ(first.QuizElement_Text->material, g.textCambayBoldOutlineMaterial);
  // An answered cell stops taking taps.
  EXPECT_FALSE(first.QuizElement->button()->interactable);
  // The second argument is the cell that was tapped, and it is the one that gets the highlight.
  f.tasks.Start(g.PeriodicTableAnswerTransition(&first, &second, false));
  f.Frames(30);
  EXPECT_EQ(second.QuizElement_Image->sprite, "cell_thick_highlight");
  EXPECT_EQ(first.QuizElement_Image->sprite, "cell_thick") << "the earlier answer loses the highlight";
  EXPECT_EQ(first.QuizElement_Image->color, first.Category->BoxColors[1]) << "and keeps its colour";
  // The remembered image now points to the newest answer, so the next transition can find the
  // highlight to remove.
  EXPECT_EQ(g.previousAnswerElementImage, second.QuizElement_Image);
  // Back on the question box's place, at full size, in its colour.
  EXPECT_EQ(g.questionElement->LocalPosition().y, 272);
  EXPECT_EQ(g.questionElement->localScale.x, 1);
  EXPECT_EQ(g.questionElement->image()->color, g.questionElementColor);
  EXPECT_EQ(second.QuizElement->localScale.x, 1);
  EXPECT_EQ(first.QuizElement->localScale.x, 1);
}

}  // namespace
}  // namespace valence
