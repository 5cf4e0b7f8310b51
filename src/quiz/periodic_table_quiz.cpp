// SPDX-License-Identifier: GPL-3.0-or-later
// The periodic-table answer format: the quiz table laid out for the level, the zoom button, taps on
// the cells and the feedback that flies the question box onto the right cell.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/preferences_store.h"
#include "quiz/game_controller.h"
#include "ui/label_access.h"
#include "ui/periodic_table_template.h"
#include "ui/table_grid.h"
#include "ui/transitions.h"

namespace valence {

using platform::NextFrame;
using platform::UiNode;
using platform::WaitForSeconds;

namespace {

// Column and Row of an element count from 1, so column 18 and row 9 are the last valid ones and
// map to indexes 17 and 8 of the arrays built on these sizes.
constexpr int kColumns = 18;
constexpr int kRows = 9;
// The area the level's part of the table fills, and the range of the cells' size.
constexpr float kAreaWidth = 1300;
constexpr float kAreaHeight = 525;
// Also the cell size of the whole 18 by 9 table, and the size at which the label font limit is 31.
constexpr float kMinCellSize = 83;
constexpr float kMaxCellSize = 165;

bool Contains(const PeriodicTableSpecs& lvl, int z) {
  return std::find(lvl.questions.begin(), lvl.questions.end(), z) != lvl.questions.end();
}

// The object the grid places for an element: the wrapper of the two detached rows, else the box.
UiNode* GridCell(const Element& e) {
  // An element without a quiz cell gives null, which the callers skip.
  if (e.QuizElement == nullptr) return nullptr;
  return IsWrappedCell(e.AtomicNumber) && e.QuizElement->Parent() ? e.QuizElement->Parent() : e.QuizElement;
}

// Every free line is hidden, except the first of a run of free lines that lies between two used ones,
// which stays as a one-cell gap.
template <std::size_t N>
std::vector<int> HiddenLines(const std::array<bool, N>& used) {
  std::vector<int> hidden;
  bool afterUsed = false;
  int pending = 0;
  for (int line = 1; line <= static_cast<int>(N); ++line) {
    if (used[static_cast<std::size_t>(line - 1)]) {
      afterUsed = true;
      pending = 0;
    } else if (afterUsed) {
      // The first free line after a used one is held back until it is known whether another used
      // line follows.
      pending = line;
      afterUsed = false;
    } else {
      hidden.push_back(line);
    }
  }
  // No used line came after this one, so it is not a gap between two but the start of the trailing
  // free run, and goes with the rest.
  if (pending != 0) hidden.push_back(pending);
  return hidden;
}

bool IsIn(const std::vector<int>& lines, int line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

// The progress of the question box's flight, eased like every animation routine.
float Smoothstep(float t) {
  // The flight's last step usually pushes t past 1; the clamp makes that step land exactly on the
  // end. A t of 0.25 gives 0.15625, and 0.5 gives 0.5.
  const float c = std::clamp(t, 0.0f, 1.0f);
  return std::clamp(3 * c * c - 2 * c * c * c, 0.0f, 1.0f);
}

// The factor is not clamped here, so callers pass a value from 0 to 1.
platform::Color Lerp(platform::Color a, platform::Color b, float e) {
  return {a.r + (b.r - a.r) * e, a.g + (b.g - a.g) * e, a.b + (b.b - a.b) * e, a.a + (b.a - a.a) * e};
}

}  // namespace

// Level 3 gives "zoomSetting:Level3". The key names stored preferences, so a change to its text
// would lose the choices players have already made.
std::string GameController::ZoomSettingKey(const PeriodicTableSpecs& lvl) {
  return "zoomSetting:Level" + std::to_string(lvl.levelNum);
}

platform::Task GameController::StartQuizPeriodicTable() {
  // Its first step lays the table out before the first question is shown.
  services.tasks.Start(InitializePeriodicTable());
  // Has to come before the fade-in: it ends in NewQuestion, which leaves currentQuestionNum at 1,
  // and the fade-in takes its shorter first wait from that number.
  InitializeQuestionParameters();
  co_await PeriodicTableQuestionElementFadeIn();
}

platform::Task GameController::InitializePeriodicTable() {
  if (currentLevel == nullptr) co_return;
  // Automatic play keeps the zoom state it finds instead of the player's stored choice.
  if (!isAutoPlay) currentlyShowingFullPT = GetZoomSetting();
  // These two always show the whole table.
  if (q_ZoomButton) q_ZoomButton->SetActive(currentLevel != &level8 && currentLevel != &level26);
  // The order matters: this step gives the cells their basic sprites, and FormatPeriodicTable then
  // replaces those of the level's cells with the block sprite that suits the cell size.
  InitializeElementsForQuizTable();
  ChangeDisplayedValuesPT();
  FormatPeriodicTable(currentlyShowingFullPT ? level8 : *currentLevel);
  co_await NextFrame{};
}

void GameController::InitializeElementsForQuizTable() {
  // No cell of the new quiz has been highlighted yet, so the first answer must find no earlier
  // cell to restore.
  previousAnswerElementImage = nullptr;
  if (currentLevel == nullptr) return;
  for (Element& e : periodicTable.Elements) {
    if (e.QuizElement == nullptr) continue;
    platform::TextLabel* label = e.QuizElement_Text;
    platform::Image* image = e.QuizElement_Image;
    if (label) label->material = textCambayBoldMaterial;
    // Tested against the level being played, not the layout shown: when the whole table is
    // displayed, cells outside the level are drawn inactive and their buttons take no taps.
    const bool inLevel = Contains(*currentLevel, e.AtomicNumber);
    if (platform::Button* button = e.QuizElement->button()) button->interactable = inLevel;
    // Index 0 is the fill of a cell in play and 2 that of a cell outside the level; an answered
    // cell later gets index 1.
    const std::size_t fill = inLevel ? 0 : 2;
    if (image && e.Category) image->color = e.Category->BoxColors[fill];
    if (label) label->color = inLevel ? black : inactiveBlack;
    if (image) image->sprite = inLevel ? activeBoxSprite : inactiveBoxSprite;
  }
}

void GameController::ChangeDisplayedValuesPT() {
  // Each cell shows the kind of value the player looks for, not the one in the question: page 1
  // asks with symbol and name, so the cells carry atomic numbers. Without a game type, or with an
  // unknown page, the labels are blanked.
  const int page = currentGameType ? currentGameType->page : 0;
  for (Element& e : periodicTable.Elements) {
    if (e.QuizElement_Text == nullptr) continue;
    std::string text;
    switch (page) {
      case 1: text = ShapeForCurrentLanguage(std::to_string(e.AtomicNumber)); break;
      case 2:
      case 4:
      case 6: text = e.AtomicSymbol; break;
      case 3: text = GetLocalizedAtomicWeightString(e, true); break;
      case 5: text = GetLocalizedElementName(e.AtomicNumber, false); break;
      default: break;
    }
    e.QuizElement_Text->text = std::move(text);
  }
}

bool GameController::GetZoomSetting() {
  // Without a level, or with nothing stored for it, the whole table is shown. A stored value other
  // than 1 means the zoomed layout.
  if (currentLevel == nullptr) return true;
  return services.prefs.GetInt(ZoomSettingKey(*currentLevel), 1) == 1;
}

void GameController::FormatPeriodicTable(const PeriodicTableSpecs& lvl) {
  // Compared by identity: the background belongs to the level8 record itself, and another record
  // with the same questions would not bring it up.
  const bool background = &lvl == &level8;
  if (periodicTable.QuizTableBackground) periodicTable.QuizTableBackground->SetActive(background);
  // The table's plate lies under the lowest grid shown: the background's cells would be hidden under
  // the table's own.
  UiNode* tableGrid = periodicTable.QuizTable ? periodicTable.QuizTable->Child(0) : nullptr;
  UiNode* backgroundGrid = periodicTable.QuizTableBackground ? periodicTable.QuizTableBackground->Child(0) : nullptr;
  if (tableGrid && tableGrid->image() && backgroundGrid) {
    // The background grid gets its own copy of the table's plate the first time it is needed;
    // later calls reuse it, and exactly one of the two plates is enabled.
    if (backgroundGrid->image() == nullptr) backgroundGrid->AddImage() = *tableGrid->image();
    tableGrid->image()->enabled = !background;
    backgroundGrid->image()->enabled = background;
  }
  ChangeZoomInButtonImg();
  HideElementsOnPeriodicTable(lvl);
}

void GameController::ChangeZoomInButtonImg() {
  if (q_ZoomButton == nullptr) return;
  const std::vector<platform::Image*> images = q_ZoomButton->ImagesInChildren(true);
  // The second image is the icon, and it shows what a tap would do: zoomIn while the whole table
  // is visible, zoomOut otherwise.
  if (images.size() >= 2) images[1]->sprite = currentlyShowingFullPT ? zoomIn : zoomOut;
}

void GameController::HideElementsOnPeriodicTable(const PeriodicTableSpecs& lvl) {
  UiNode* grid = periodicTable.QuizTable && periodicTable.QuizTable->ChildCount() > 0 ? periodicTable.QuizTable->Child(0)
                                                                                     : nullptr;
  // Everything below writes to the grid layout, so without one the cells are left as they are.
  if (grid == nullptr || grid->gridLayout() == nullptr) return;
  platform::GridLayout& layout = *grid->gridLayout();

  // 1. Which columns and rows hold the level; cells outside it keep their place and show nothing.
  std::array<bool, kColumns> usedColumns{};
  std::array<bool, kRows> usedRows{};
  for (Element& e : periodicTable.Elements) {
    UiNode* cell = GridCell(e);
    if (cell == nullptr) continue;
    // An earlier layout may have switched this cell off, so each one is brought back before the
    // new set of hidden lines is worked out.
    cell->SetActive(true);
    const bool inLevel = Contains(lvl, e.AtomicNumber);
    if (e.QuizElement_Image) e.QuizElement_Image->enabled = inLevel;
    if (e.QuizElement_Text) e.QuizElement_Text->enabled = inLevel;
    // The range check keeps a position outside the table from indexing past the two arrays.
    if (inLevel && e.Column >= 1 && e.Column <= kColumns && e.Row >= 1 && e.Row <= kRows) {
      usedColumns[static_cast<std::size_t>(e.Column - 1)] = true;
      usedRows[static_cast<std::size_t>(e.Row - 1)] = true;
    }
  }
  // 2.
  std::vector<int> hiddenColumns = HiddenLines(usedColumns);
  std::vector<int> hiddenRows = HiddenLines(usedRows);
  // 3. The spacing is the one the previous layout left.
  const float sx = layout.spacing.x;
  const float sy = layout.spacing.y;
  int columnCount = kColumns;
  float offsetY = 55;
  float size = kMinCellSize;
  if (!hiddenColumns.empty() || !hiddenRows.empty()) {
    const int vc = kColumns - static_cast<int>(hiddenColumns.size());
    const int vr = kRows - static_cast<int>(hiddenRows.size());
    // The offset is 20 when all four conditions hold, for example elements 1 and 2 with 18 columns
    // and 4 rows in view; with 6 rows it is -50.
    offsetY = Contains(lvl, 1) && Contains(lvl, 2) && vc >= 6 && vr <= 5 ? 20.0f : -50.0f;
    // Cells are square, so the tighter direction decides. With 10 columns, 5 rows and a spacing of
    // -3, the width allows 133 and the height 108, so the size is 108.
    size = std::min(kAreaWidth / static_cast<float>(vc) - sx, kAreaHeight / static_cast<float>(vr) - sy);
    if (size > kMaxCellSize) {
      size = kMaxCellSize;
      // The grid wraps after this many cells, so it must equal the number of columns left in view,
      // or the elements would slide into wrong rows.
      columnCount = vc;
    } else if (size < kMinCellSize) {
      // Too many lines for the area: the whole grid, with the level's cells lit in it.
      hiddenColumns.clear();
      hiddenRows.clear();
      columnCount = kColumns;
      offsetY = 55;
      size = kMinCellSize;
    } else {
      columnCount = vc;
    }
  }
  // 4. The label's inset from its cell, by question type.
  float inset = 8;
  if (currentGameType == &nameToAtomicWeight) {
    // The inset grows with the cell: about 10 at size 83 and 28.4 at 165. The formula for names
    // below gives about 8 and 22.8.
    inset = size * 0.224f - 8.582f;
  } else if (currentGameType == &atomicSymbolToName) {
    inset = size * 0.18f - 6.9f;
  } else if (currentGameType == &nameToAtomicNumber) {
    inset = 0;
  }
  // 5.
  const std::string* plain = &periodicTableBlockSprite;
  const std::string* highlighted = &periodicTableBlockSpriteHighlighted;
  // Negative spacing makes neighbouring cells overlap by that amount, and the overlap is larger
  // for the sprites of larger cells.
  float spacing = -3;
  if (size > 140) {
    plain = &periodicTableThickBlockSprite;
    highlighted = &periodicTableThickBlockSpriteHighlighted;
    spacing = -4.5f;
  } else if (size > 105) {
    plain = &periodicTableMediumBlockSprite;
    highlighted = &periodicTableMediumBlockSpriteHighlighted;
    spacing = -3.5f;
  }
  layout.spacing = {spacing, spacing};
  // 6.
  const float maxFontSize = std::min(size / 83 * 31, 53.0f);
  for (Element& e : periodicTable.Elements) {
    if (UiNode* labelNode = FirstRichLabelNode(e.QuizElement)) {
      labelNode->SetOffsetMin({inset, inset});
      labelNode->SetOffsetMax({-inset, -inset});
    }
    if (e.QuizElement_Text) e.QuizElement_Text->fontSizeMax = maxFontSize;
    // Elements outside the level being played keep their inactive sprite even when the whole table
    // is laid out.
    if (e.QuizElement_Image && currentLevel && Contains(*currentLevel, e.AtomicNumber)) {
      const std::string& sprite = e.QuizElement_Image->sprite;
      // The current sprite may come from a layout with another cell size, so all three highlighted
      // variants are checked. This carries the mark of the latest answer over a zoom in the middle
      // of a quiz.
      const bool isHighlighted = sprite == periodicTableBlockSpriteHighlighted ||
                                 sprite == periodicTableMediumBlockSpriteHighlighted ||
                                 sprite == periodicTableThickBlockSpriteHighlighted;
      e.QuizElement_Image->sprite = isHighlighted ? *highlighted : *plain;
    }
  }
  // 7.
  grid->SetLocalPosition({0, offsetY, 0});
  layout.cellSize = {size, size};
  layout.columns = columnCount;
  // 8. and 9. Hidden cells leave the grid, which closes up around the level.
  if (!hiddenColumns.empty() || !hiddenRows.empty()) {
    for (Element& e : periodicTable.Elements) {
      if (IsIn(hiddenColumns, e.Column) || IsIn(hiddenRows, e.Row)) {
        if (UiNode* cell = GridCell(e)) cell->SetActive(false);
      }
    }
  }
  // Blocks without an element follow the same hidden lines as the cells, or the cells after them
  // would shift. The loop also runs when nothing is hidden, to bring back blocks an earlier layout
  // switched off.
  for (EmptyBlock& b : periodicTable.EmptyBlocks) {
    if (b.QuizElement) b.QuizElement->SetActive(!IsIn(hiddenColumns, b.Column) && !IsIn(hiddenRows, b.Row));
  }
  FitTableGrid(*grid);
}

void GameController::ClickZoomButton() {
  if (currentMenu != 0 && currentMenu != 6) return;
  PlayChangeButtonActivityAudio();
  services.tasks.Start(ClickZoomButtonIE());
}

platform::Task GameController::ClickZoomButtonIE() {
  if (InputLocked() || currentLevel == nullptr) co_return;
  const std::string key = ZoomSettingKey(*currentLevel);
  // This is the state after the tap: with the whole table showing, 0 is stored, and GetZoomSetting
  // then answers false at the next start of the level.
  const int value = currentlyShowingFullPT ? 0 : 1;
  services.prefs.SetInt(key, value);
  services.log.Write("stored " + key + " = " + std::to_string(value));
  ShowFullPT(!currentlyShowingFullPT);
  platform::Button* button = q_ZoomButton ? q_ZoomButton->button() : nullptr;
  // The button is off while its animation runs, so a second tap cannot start another one over it.
  if (button) button->interactable = false;
  co_await ClickSmallButtonLerp(q_ZoomButton, 0.9f, 8);
  if (button) button->interactable = true;
}

void GameController::ShowFullPT(bool show) {
  currentlyShowingFullPT = show;
  // Just the layout is redone. Colours and button states stay, so cells answered earlier in the
  // quiz keep their look.
  if (currentLevel) FormatPeriodicTable(show ? level8 : *currentLevel);
}

platform::Task GameController::PeriodicTableQuestionElementFadeIn() {
  InitializeQuestionElement();
  co_await WaitForSeconds{currentQuestionNum == 1 ? 0.25 : 0.7};
  // StartQuiz hid the box for this format. It has to be active before the fade, which leaves out
  // the labels of a box that is not active in the hierarchy.
  if (questionElement) questionElement->SetActive(true);
  co_await QuestionElementFadeInOut(questionElement, true, 5);
}

void GameController::ClickElement(UiNode* thisElementObj) {
  if (thisElementObj == nullptr || currentMenu != 0 || InputLocked()) return;
  // The cell is identified by its node's name, so renaming the cells in the scene would break
  // taps. The list is in atomic number order, with element n at index n - 1.
  const int n = PeriodicTable::CellAtomicNumber(thisElementObj->Name());
  if (n < 1 || n > static_cast<int>(periodicTable.Elements.size())) return;
  services.tasks.Start(AnswerTransition(&periodicTable.Elements[static_cast<std::size_t>(n - 1)]));
}

platform::Task GameController::PeriodicTableAnswerTransition(const Element* selectedElement,
                                                             const Element* correctElement, bool correct) {
  UiNode* q = questionElement;
  UiNode* cBox = correctElement ? correctElement->QuizElement : nullptr;
  if (q && cBox && correctElement->Category) {
    // 1.
    const platform::Vector2 start = q->WorldPosition();
    const platform::Vector2 end = cBox->WorldPosition();
    const float qW = q->Width();
    const float cW = cBox->Width();
    const platform::Color startColor = q->image() ? q->image()->color : white;
    const platform::Color endColor = correctElement->Category->BoxColors[1];
    // The table may be drawn smaller than the box's canvas (it gives way to the HUD): the box lands at
    // the cell's drawn size.
    const float tableScale = q_quizTableParent ? q_quizTableParent->localScale.x : 1.0f;
    // A right cell has been pressed to 0.8 of its size, so the box aims for that; after a wrong
    // answer it aims for the full size. A box 224 wide and a cell 83 wide at table scale 1 give
    // about 0.30 and 0.37.
    const float endScale = qW > 0 ? (correct ? 0.8f : 1.0f) * cW * tableScale / qW : 0.0f;
    constexpr float speed = 5;
    // 2. The flight.
    float t = 0;
    do {
      // At speed 5 the flight takes about 0.2 seconds. The loop draws the step on which t reaches
      // 1 before it ends, so the box does arrive.
      t += (co_await platform::CurrentClock{}).deltaTime * speed;
      const float e = Smoothstep(t);
      q->SetWorldPosition(start + (end - start) * e);
      q->localScale = {1 + (endScale - 1) * e, 1 + (endScale - 1) * e, 1 - e};
      if (q->image()) q->image()->color = Lerp(startColor, endColor, e);
      co_await NextFrame{};
    } while (t < 1);
    // 3. The cell keeps the mark of the answer.
    q->localScale = {0, 0, 0};
    if (q->image()) q->image()->color = startColor;
    if (!correct) services.tasks.Start(Transitions::ScaleLerp(cBox, 0.4f, 1, 10));
    // An answered cell takes no more taps in this quiz; AnswerTransition counts on this.
    if (platform::Button* button = cBox->button()) button->interactable = false;
    platform::Image* cImage = correctElement->QuizElement_Image;
    if (cImage) {
      cImage->color = endColor;
      if (cImage->sprite == periodicTableBlockSprite) cImage->sprite = periodicTableBlockSpriteHighlighted;
      else if (cImage->sprite == periodicTableMediumBlockSprite) cImage->sprite = periodicTableMediumBlockSpriteHighlighted;
      else if (cImage->sprite == periodicTableThickBlockSprite) cImage->sprite = periodicTableThickBlockSpriteHighlighted;
    }
    // Only the latest answer cell stays highlighted.
    if (platform::Image* previous = previousAnswerElementImage; previous && previous != cImage) {
      // Just the sprite goes back to plain. The answered colour and the white outlined label stay.
      if (previous->sprite == periodicTableBlockSpriteHighlighted) previous->sprite = periodicTableBlockSprite;
      else if (previous->sprite == periodicTableMediumBlockSpriteHighlighted) previous->sprite = periodicTableMediumBlockSprite;
      else if (previous->sprite == periodicTableThickBlockSpriteHighlighted) previous->sprite = periodicTableThickBlockSprite;
    }
    previousAnswerElementImage = cImage;
    if (q->image()) q->image()->color = questionElementColor;
    q->SetWorldPosition(start);
    if (platform::TextLabel* label = correctElement->QuizElement_Text) {
      label->color = white;
      label->material = textCambayBoldOutlineMaterial;
    }
    if (!correct) {
      if (selectedElement) {
        // PressButtonInward shrank the wrongly tapped cell to nothing, so it grows back from 0
        // while it flashes.
        services.tasks.Start(Transitions::ScaleLerp(selectedElement->QuizElement, 0, 1, 3));
        services.tasks.Start(FlashWrongCell(selectedElement->QuizElement_Image));
      }
      // Ends at 0.8, the scale a rightly tapped cell already has, so the same growth back to 1
      // serves both outcomes.
      co_await Transitions::ScaleLerp(cBox, 1, 0.8f, 10);
    }
    // 4.
    services.tasks.Start(Transitions::ScaleLerp(cBox, 0.8f, 1, 10));
  }
  if (isAutoPlay && autoPlayQuestionNum == autoPlayQuestionNumMax) {
    co_await WaitForSeconds{0.6};
    AutoPlay();
    co_return;
  }
  // Each answer adds one to one of the two counters, so their sum is the number of questions
  // answered. The box stays at scale zero when the end screen takes over.
  if (correctVal + incorrectVal == numOfQuestions) {
    co_await WaitForSeconds{0.5};
    DisplayEndScreen();
    co_return;
  }
  // The new text is set while the box is still invisible, and the box then grows into view with
  // it.
  NewQuestion();
  co_await Transitions::ScaleLerp(q, 0.8f, 1, 5);
}

// The tapped cell of a wrong answer turns the wrong colour for a moment, then back to its own; it lets
// go as soon as something else colours the cell (its own answer, asked next).
platform::Task GameController::FlashWrongCell(platform::Image* image) {
  if (image == nullptr) co_return;
  // The colour to return to is read when the flash begins, before anything is written.
  const Color own = image->color;
  const Color wrong = WrongColor();
  // The colour this flash wrote last. If the image holds another one at the next step, something
  // else has coloured the cell and the flash gives up.
  Color last = own;
  bool ours = true;
  // The closure refers to locals of this coroutine, which stay alive because each fade is awaited
  // here before the function ends.
  const auto fade = [image, &last, &ours](Color from, Color to, float speed) -> Task {
    for (float t = 0; t < 1 && ours;) {
      // Capping t at 1 makes the last step land on the target colour. Speed 10 takes about 0.1
      // seconds and speed 5 about 0.2.
      t = std::min(1.0f, t + (co_await platform::CurrentClock{}).deltaTime * speed);
      if (!(image->color == last)) {
        ours = false;
        co_return;
      }
      last = image->color = Lerp(from, to, t);
      co_await NextFrame{};
    }
  };
  co_await fade(own, wrong, 10);
  co_await WaitForSeconds{0.5};
  // A colour change during the pause is noticed at this fade's first step; if the first fade
  // already gave up, the loop does not run at all.
  co_await fade(wrong, own, 5);
  // Interpolation may miss the original by a rounding error, so the exact colour is put back,
  // provided the cell still holds what the flash wrote.
  if (ours && image->color == last) image->color = own;
}

}  // namespace valence
