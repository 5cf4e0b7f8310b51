// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/field_caret.h"

#include <cmath>

namespace valence::platform {

namespace {

// The label the player sees the field's text in: its text component, or for a component that is only
// typed into (a shaped copy is shown instead) the shown label beside it.
UiNode* ShownLabel(UiNode& fieldNode, const InputField& field) {
  UiNode* component = field.textComponent;
  if (component && component->label() && component->label()->enabled && component->ActiveSelf()) return component;
  for (const auto& owned : fieldNode.Children()) {
    UiNode* child = owned.get();
    if (child == field.placeholder || child == component || !child->ActiveSelf()) continue;
    if (child->label() && child->label()->enabled) return child;
  }
  return component;
}

bool RightAligned(TextAlignment a) {
  return a == TextAlignment::Right || a == TextAlignment::TopRight || a == TextAlignment::BottomRight;
}

void Show(UiNode* node, bool shown) {
  if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}

}  // namespace

void FieldCaret::Place(UiNode* focused, TextRenderer& text, float pixelsPerUnit, double time) {
  InputField* field = focused ? focused->inputField() : nullptr;
  const bool editable = field && field->interactable && field->enabled && focused->ActiveInHierarchy();
  if (field_ && field_ != focused && field_->inputField()) {
    Show(field_->inputField()->caret, false);
    Show(field_->inputField()->focusFrame, false);
  }
  if (focused != field_) {
    field_ = focused;
    text_.clear();
    size_ = {};
    changedAt_ = time;
  }
  if (!field) return;
  Show(field->focusFrame, editable);
  UiNode* caret = field->caret;
  if (!caret) return;
  UiNode* shown = ShownLabel(*focused, *field);
  if (!editable || !shown || !shown->label() || pixelsPerUnit <= 0) {
    Show(caret, false);
    return;
  }
  const TextLabel& label = *shown->label();
  const Vector2 size = shown->Size();
  if (label.text != text_ || size.x != size_.x || size.y != size_.y) {
    text_ = label.text;
    size_ = size;
    changedAt_ = time;
    const bool right = RightAligned(label.alignment);
    if (text_.empty()) {
      caretX_ = right ? size.x - label.margin.right : label.margin.left;
    } else {
      const Rect ink = text.Measure(label, size, pixelsPerUnit).ink;
      caretX_ = (right ? ink.x : ink.x + ink.width) / pixelsPerUnit;
    }
    constexpr float kGap = 6;  // clear of the last letter's ink
    caretX_ += right ? -kGap : kGap;
  }
  caret->SetAnchors({0, 0.5f}, {0, 0.5f});
  caret->pivot = {0.5f, 0.5f};
  // The field's labels stretch over it, so the label's left edge is the field's.
  caret->anchoredPosition = {caretX_, 0};
  const double phase = std::fmod(time - changedAt_, kBlinkPeriod);
  Show(caret, phase < kBlinkPeriod / 2);
}

}  // namespace valence::platform
