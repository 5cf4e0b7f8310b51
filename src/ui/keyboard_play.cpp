// SPDX-License-Identifier: GPL-3.0-or-later
// Playing without a mouse on a desktop: Escape and the mouse's back button go back, Left and Right turn
// the paged menus, Enter and Space press the menu's main button (or the button Tab has focused), digits
// pick a multiple-choice option. Every key acts by pressing the button a player would tap, so the
// game's own locks decide whether it does anything.

#include <algorithm>
#include <cmath>

#include "platform/input/event_system.h"
#include "quiz/game_controller.h"

namespace valence {

using platform::Key;
using platform::UiNode;

namespace {

// Drawn at all: active, under enabled canvases only, and not shrunk away.
bool Shown(const UiNode& node) {
  if (!node.ActiveInHierarchy()) return false;
  for (const UiNode* n = &node; n; n = n->Parent()) {
    if (n->canvas() && !n->canvas()->enabled) return false;
    if (std::fabs(n->localScale.x) < 0.05f || std::fabs(n->localScale.y) < 0.05f) return false;
  }
  return true;
}

// Inside every scroll view's viewport above it (pages of a paged menu that are not shown are not).
bool InsideViewports(const UiNode& node) {
  const platform::Rect r = node.WorldBounds();
  const platform::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
  for (const UiNode* up = node.Parent(); up; up = up->Parent()) {
    const platform::ScrollView* view = up->scrollView();
    if (!view) continue;
    const platform::Rect clip = (view->viewport ? view->viewport : up)->WorldBounds();
    if (centre.x < clip.x || centre.x > clip.x + clip.width || centre.y < clip.y || centre.y > clip.y + clip.height) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool GameController::PressButton(UiNode* node) {
  if (!node || !node->button() || !node->button()->interactable || !Shown(*node)) return false;
  node->button()->Click();
  return true;
}

std::vector<UiNode*> GameController::FocusableButtons() const {
  std::vector<UiNode*> buttons;
  if (!mainCanvas) return buttons;
  mainCanvas->Visit(
      [&](UiNode& n) {
        if (n.button() && n.button()->interactable && Shown(n) && InsideViewports(n)) buttons.push_back(&n);
      },
      false);
  // Reading order: rows from the top, each from the left.
  constexpr float kRow = 60;
  std::stable_sort(buttons.begin(), buttons.end(), [&](const UiNode* a, const UiNode* b) {
    const platform::Rect ra = a->WorldBounds(), rb = b->WorldBounds();
    const float rowA = std::floor(-(ra.y + ra.height / 2) / kRow), rowB = std::floor(-(rb.y + rb.height / 2) / kRow);
    if (rowA != rowB) return rowA < rowB;
    return ra.x < rb.x;
  });
  return buttons;
}

UiNode* GameController::MainButtonOf(int menu) const {
  switch (menu) {
    case 1: return m1_Start_Button;
    case 2: return m2_Select_Button;
    case 3: return m3_Select_Button;
    case 4: return m4_Start_Button;
    case 6: return e_Restart;
    case 7: return m7_Select_Button;
    case 10: return m10_StartQuiz_Button;
    default: return nullptr;
  }
}

void GameController::MoveKeyboardFocus(int step) {
  const std::vector<UiNode*> buttons = FocusableButtons();
  if (buttons.empty()) {
    keyboardFocus = nullptr;
    return;
  }
  const auto at = std::find(buttons.begin(), buttons.end(), keyboardFocus);
  const int count = static_cast<int>(buttons.size());
  int index = at == buttons.end() ? (step > 0 ? 0 : count - 1)
                                  : (static_cast<int>(at - buttons.begin()) + step + count) % count;
  keyboardFocus = buttons[static_cast<std::size_t>(index)];
}

void GameController::HandleDesktopKeys(const std::vector<Key>& keys) {
  // A focus belongs to the screen it was given on.
  if (keyboardFocusMenu != currentMenu) keyboardFocus = nullptr;
  keyboardFocusMenu = currentMenu;
  if (keyboardFocus && (!Shown(*keyboardFocus) || !keyboardFocus->button() || !keyboardFocus->button()->interactable)) {
    keyboardFocus = nullptr;
  }
  const bool typing = services.input && services.input->FocusedField();
  for (const Key key : keys) {
    if (key == Key::Escape || key == Key::Back) {
      ClickBackButton();
      continue;
    }
    // Keys that write into a field are the field's.
    if (typing) continue;
    switch (key) {
      case Key::Left:
      case Key::Right: {
        const bool next = key == Key::Right;
        UiNode* arrow = currentMenu == 2 ? (next ? m2_Next_Button : m2_Prev_Button)
                        : currentMenu == 3 ? (next ? m3_Next_Button : m3_Prev_Button)
                        : currentMenu == 4 ? (next ? m4_Next_Button : m4_Prev_Button)
                                           : nullptr;
        PressButton(arrow);
        break;
      }
      case Key::Return:
      case Key::Space:
        if (!PressButton(keyboardFocus)) PressButton(MainButtonOf(currentMenu));
        break;
      case Key::Tab:
      case Key::ShiftTab: MoveKeyboardFocus(key == Key::Tab ? 1 : -1); break;
      default:
        if (key >= Key::Digit1 && key <= Key::Digit6 && currentMenu == 0 &&
            currentGameFormat == &multipleChoiceGameFormat) {
          const auto option = static_cast<std::size_t>(static_cast<int>(key) - static_cast<int>(Key::Digit1));
          if (option < multipleChoiceObjects.size()) PressButton(multipleChoiceObjects[option]);
        }
        break;
    }
  }
  UpdateFocusRing();
}

void GameController::UpdateFocusRing() {
  if (!focusRing) return;
  const bool shown = keyboardFocus && Shown(*keyboardFocus);
  focusRing->SetActive(shown);
  if (!shown) return;
  // Around the button with a margin, in root units (the ring's canvas is not scaled).
  constexpr float kMargin = 14;
  const platform::Rect r = keyboardFocus->WorldBounds();
  focusRing->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  focusRing->pivot = {0.5f, 0.5f};
  focusRing->sizeDelta = {r.width + 2 * kMargin, r.height + 2 * kMargin};
  focusRing->SetWorldPosition({r.x + r.width / 2, r.y + r.height / 2});
  focusRing->SetAsLastSibling();
}

}  // namespace valence
