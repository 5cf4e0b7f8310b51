// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/event_system.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/text/rich_text_markup.h"
#include "platform/input/scroll_motion.h"
#include "platform/input/ui_raycast.h"
#include "platform/text/utf8_edit.h"

namespace valence::platform {
namespace {

// Turns pointer, key and text events into clicks, scroll drags and edits of the focused field. A
// press remembers the button, field and scroll view around the node it hit; later moves and the
// release decide which of them gets it. Pointer positions become root units on entry, and the
// handlers get them in those units. Keys wait for Update, which makes them the current frame's,
// while edits change the field at once. Update must run once per frame: it also tracks drag speed,
// moves released views and refreshes the shown text.
template <typename Has>
UiNode* NearestWith(UiNode* node, Has has) {
  for (; node; node = node->Parent()) {
    if (has(*node)) return node;
  }
  return nullptr;
}

UiNode* NearestButton(UiNode* node) {
  return NearestWith(node, [](const UiNode& n) { return n.button() != nullptr; });
}
UiNode* NearestField(UiNode* node) {
  return NearestWith(node, [](const UiNode& n) { return n.inputField() != nullptr; });
}
UiNode* NearestScrollView(UiNode* node) {
  return NearestWith(node, [](const UiNode& n) { return n.scrollView() != nullptr; });
}

// Handlers may rewire the list they sit in.
void Notify(const std::vector<std::function<void(Vector2)>>& handlers, Vector2 position) {
  const auto copy = handlers;
  for (const auto& h : copy) h(position);
}

float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

EventSystem::EventSystem(UiNode& root, float scaleFactor) : root_(root) { SetScaleFactor(scaleFactor); }

void EventSystem::SetScaleFactor(float pixelsPerUnit) {
  // NaN, infinity, zero and negative factors become 1, as ScreenToRoot divides by the scale.
  scale_ = std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0 ? pixelsPerUnit : 1;
}

Vector2 EventSystem::ScreenToRoot(Vector2 screenPx) const {
  // Screen y runs down and root y up. With scale 2 and a root height of 600, screen (100, 200) is
  // root (50, 500).
  return {screenPx.x / scale_, root_.Height() - screenPx.y / scale_};
}

Vector2 EventSystem::RootToScreen(Vector2 rootPos) const {
  return {rootPos.x * scale_, (root_.Height() - rootPos.y) * scale_};
}

UiNode* EventSystem::HitTest(Vector2 screenPx) const { return HitTestRoot(ScreenToRoot(screenPx)); }

UiNode* EventSystem::HitTestRoot(Vector2 rootPos) const { return RaycastTopmost(root_, rootPos); }

void EventSystem::PointerCancel() {
  if (!press_.held) return;
  // EndDrag reads press_.scrollView, so it runs before the press is reset. A cancelled press
  // neither clicks nor focuses.
  if (press_.dragging) EndDrag(press_.last);
  press_ = Press{};
}

UiNode* EventSystem::PointerDown(Vector2 screenPx) {
  // The release of an earlier press was lost: it ends quietly.
  PointerCancel();
  const Vector2 p = ScreenToRoot(screenPx);
  UiNode* hit = HitTestRoot(p);
  press_.held = true;
  press_.start = p;
  press_.last = p;
  press_.target = hit;
  // All three are kept, as a press on a button inside a scroll view may still become a click or a
  // drag.
  press_.button = NearestButton(hit);
  press_.field = NearestField(hit);
  press_.scrollView = NearestScrollView(hit);
  // A finger on a gliding view stops it.
  if (press_.scrollView) press_.scrollView->scrollView()->velocity = {};
  return hit;
}

void EventSystem::PointerMove(Vector2 screenPx) {
  if (!press_.held) return;
  const Vector2 p = ScreenToRoot(screenPx);
  press_.last = p;
  if (!press_.dragging) {
    // Written so that a NaN distance starts no drag either; a distance equal to the threshold is
    // still a tap.
    if (!press_.scrollView || !(Distance(p, press_.start) > dragThreshold)) return;
    BeginDrag(p);
  }
  UiNode* view = press_.scrollView;
  // The offset counts from the press, not from where the threshold was passed or the last move, so
  // rounding does not add up over many moves.
  DragContentTo(*view, press_.contentStart, p - press_.start);
  Notify(view->scrollView()->onDrag, p);
}

void EventSystem::BeginDrag(Vector2 rootPos) {
  press_.dragging = true;
  ScrollView& sv = *press_.scrollView->scrollView();
  // While this is set, Update leaves the view to the pointer and does not step it.
  sv.dragging = true;
  sv.velocity = {};
  press_.contentStart = sv.content ? sv.content->anchoredPosition : Vector2{};
  press_.lastContentPosition = press_.contentStart;
  Notify(sv.onBeginDrag, rootPos);
}

void EventSystem::EndDrag(Vector2 rootPos) {
  ScrollView& sv = *press_.scrollView->scrollView();
  sv.dragging = false;
  // Both flags are cleared before the handlers run, so one that calls PointerCancel does not end
  // the drag twice. The velocity is left for Update to carry on from.
  press_.dragging = false;
  Notify(sv.onEndDrag, rootPos);
}

UiNode* EventSystem::PointerUp(Vector2 screenPx) {
  if (!press_.held) return nullptr;
  const Vector2 p = ScreenToRoot(screenPx);
  press_.last = p;
  if (press_.dragging) {
    EndDrag(p);
    press_ = Press{};
    // A release that ends a drag is no tap: nothing is clicked or focused.
    return nullptr;
  }
  // The press is cleared before Click, so a handler that feeds in pointer events finds no press
  // held.
  const Press press = std::exchange(press_, Press{});
  UiNode* hit = HitTestRoot(p);
  UiNode* took = nullptr;
  // The nearest buttons are compared, not the nodes hit: pressing a button's label and releasing
  // on its icon still clicks.
  if (press.button && NearestButton(hit) == press.button && press.button->ActiveInHierarchy() &&
      press.button->button()->interactable) {
    took = press.button;
    press.button->button()->Click();
  }
  // Checked after Click, whose handler may have hidden or disabled the field. Button and field can
  // both respond, but the button is the one returned.
  if (press.field && NearestField(hit) == press.field && press.field->ActiveInHierarchy()) {
    const InputField& field = *press.field->inputField();
    if (field.interactable && field.enabled) {
      // A tap on the field that has the focus asks for typing again: a phone's keyboard the player
      // closed opens only from inside a tap.
      if (press.field == focused_ && onTextInput_) onTextInput_(true);
      // For the field already focused this returns early without calling onTextInput_, hence the
      // call above; for another field Focus makes that call itself.
      Focus(press.field);
      if (!took) took = press.field;
    }
  }
  return took;
}

// A field keeps the focus when it is hidden or disabled, so each edit asks here whether it may
// still be changed.
InputField* EventSystem::EditableField() const {
  if (!focused_ || !focused_->ActiveInHierarchy()) return nullptr;
  InputField* field = focused_->inputField();
  return field && field->interactable && field->enabled ? field : nullptr;
}

void EventSystem::Focus(UiNode* node) {
  // A node without a field takes the focus away, just as null does.
  if (node && !node->inputField()) node = nullptr;
  if (node == focused_) {
    if (node) node->inputField()->focused = true;
    return;
  }
  if (focused_ && focused_->inputField()) {
    InputField& old = *focused_->inputField();
    old.focused = false;
    // Unfinished composition is dropped, not added to the text, and the label is redrawn without
    // it.
    old.composition.clear();
    ShowFieldText(old);
  }
  focused_ = node;
  if (focused_) {
    InputField& field = *focused_->inputField();
    field.focused = true;
    // The caret is a byte offset into the UTF-8 text, here its end.
    field.caretPosition = static_cast<int>(field.text.size());
    ShowFieldText(field);
  }
  if (onTextInput_) onTextInput_(focused_ != nullptr);
}

void EventSystem::KeyDown(Key key) {
  if (key != Key::Other) keysPending_.push_back(key);
  switch (key) {
    case Key::Return:
      if (focused_) donePending_ = true;
      break;
    case Key::Escape:
      backPending_ = true;
      break;
    case Key::Backspace: {
      InputField* field = EditableField();
      // While composing, the input method edits its own text.
      if (!field || !field->composition.empty()) break;
      const std::string& text = field->text;
      const std::size_t caret =
          CodePointBoundaryAtOrBefore(text, static_cast<std::size_t>(std::max(field->caretPosition, 0)));
      if (caret == 0) break;
      const std::size_t from = PreviousCodePointStart(text, caret);
      // Removes a whole code point: in "aé" with the caret at byte 3, from is 1 and both bytes of
      // é go.
      field->SetText(text.substr(0, from) + text.substr(caret));
      // Fitted to the text the field holds after SetText, which need not be the string passed in.
      field->caretPosition = static_cast<int>(CodePointBoundaryAtOrBefore(field->text, from));
      ShowFieldText(*field);
      break;
    }
    default:
      break;
  }
}

void EventSystem::TextInput(std::string utf8) {
  InputField* field = EditableField();
  if (!field) return;
  // Committed text replaces the composition, even when nothing is left of it after sanitizing.
  field->composition.clear();
  const std::string typed = SanitizeTypedText(utf8);
  if (!typed.empty()) {
    const std::string& text = field->text;
    const std::size_t caret =
        CodePointBoundaryAtOrBefore(text, static_cast<std::size_t>(std::max(field->caretPosition, 0)));
    field->SetText(text.substr(0, caret) + typed + text.substr(caret));
    // Typing the two-byte é at caret 1 of "ab" gives "aéb" with the caret at 3.
    field->caretPosition = static_cast<int>(CodePointBoundaryAtOrBefore(field->text, caret + typed.size()));
  }
  ShowFieldText(*field);
}

void EventSystem::TextEditing(std::string composition) {
  InputField* field = EditableField();
  if (!field) return;
  // Kept apart from field.text, which changes only when TextInput commits.
  field->composition = SanitizeTypedText(composition);
  ShowFieldText(*field);
}

void EventSystem::ShowFieldText(InputField& field) {
  const std::size_t caret =
      CodePointBoundaryAtOrBefore(field.text, static_cast<std::size_t>(std::max(field.caretPosition, 0)));
  // The composition is shown at the caret: "ac" with caret 1 and composition "b" shows "abc".
  const std::string shown = field.composition.empty()
                                ? field.text
                                : field.text.substr(0, caret) + field.composition + field.text.substr(caret);
  // What was last written for this field; label and placeholder are touched only when it differs.
  Shown& last = shown_[&field];
  last.seenInUpdate = updates_;
  if (field.textComponent && field.textComponent->label() &&
      (last.label != field.textComponent || last.text != shown)) {
    // What was typed is text, also in a label that reads markup.
    TextLabel& label = *field.textComponent->label();
    label.text = label.IsRich() ? EscapeRichText(shown) : shown;
    last.label = field.textComponent;
    last.text = shown;
  }
  // Composing hides the placeholder too, though field.text may still be empty.
  const bool placeholderActive = shown.empty();
  if (field.placeholder && (last.placeholder != field.placeholder || last.placeholderActive != placeholderActive)) {
    field.placeholder->SetActive(placeholderActive);
    last.placeholder = field.placeholder;
    last.placeholderActive = placeholderActive;
  }
}

void EventSystem::ListSteppedNodes() {
  stepped_.clear();
  root_.Visit([this](UiNode& node) {
    if (node.scrollView() || node.inputField()) stepped_.push_back(&node);
  });
  // Update compares this version with the tree's and lists the nodes again when they differ.
  steppedVersion_ = root_.TreeVersion();
  steppedListed_ = true;
}

void EventSystem::Update(float dt) {
  // Advanced first, so that the fields shown below are stamped with this update's number.
  ++updates_;
  // Done and back hold for one frame: the next Update replaces them, with false if nothing came in
  // between.
  doneThisFrame_ = std::exchange(donePending_, false);
  backThisFrame_ = std::exchange(backPending_, false);
  // The lists trade places and the old frame's keys are then cleared, which reuses their storage.
  keysThisFrame_.swap(keysPending_);
  keysPending_.clear();

  if (press_.dragging) {
    UiNode& view = *press_.scrollView;
    // Needs the content position of the previous update, so that is replaced only afterwards.
    TrackDragVelocity(view, press_.lastContentPosition, dt);
    if (const UiNode* content = view.scrollView()->content) press_.lastContentPosition = content->anchoredPosition;
  }
  // Only what is shown moves or shows text: hidden subtrees are skipped.
  if (root_.ActiveInHierarchy()) {
    if (!steppedListed_ || steppedVersion_ != root_.TreeVersion()) ListSteppedNodes();
    for (UiNode* node : stepped_) {
      if (!node->ActiveInHierarchy()) continue;
      if (ScrollView* sv = node->scrollView(); sv && !sv->dragging) StepReleasedScrollView(*node, dt);
      // Shows text set by other code as well, without any input event.
      if (InputField* field = node->inputField()) ShowFieldText(*field);
    }
  }
  // Forgets fields not shown in this update, so no record outlives its field for long and one that
  // reappears is written afresh. With the root hidden, every record goes.
  std::erase_if(shown_, [this](const auto& entry) { return entry.second.seenInUpdate != updates_; });
}

}  // namespace valence::platform
