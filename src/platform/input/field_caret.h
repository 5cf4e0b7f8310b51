// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The focused input field's caret and focus frame: scene nodes the field names (its `caret` and
// `focusFrame`), shown while the field takes typing. The caret stands after the text's ink (before it
// for right-aligned text, whose end is on the left) and blinks, lit for the first half of each second
// after the last change, so it never hides while the player types.
//
//   FieldCaret caret;
//   caret.Place(events.FocusedField(), textRenderer, pixelsPerUnit, clock.unscaledTime);  // each frame

#include <string>

#include "platform/text/text_renderer.h"
#include "platform/scene/ui_node.h"

namespace valence::platform {

class FieldCaret {
 public:
  static constexpr double kBlinkPeriod = 1.0;

  // `focused` is the focused field's node or null; a field that lost focus hides its marks.
  void Place(UiNode* focused, TextRenderer& text, float pixelsPerUnit, double time);

 private:
  UiNode* field_ = nullptr;
  std::string text_;        // the label text measured last
  Vector2 size_;            // the label box measured last
  float caretX_ = 0;        // from the field's left, reference units
  double changedAt_ = 0;    // when the text last changed, or the field took focus
};

}  // namespace valence::platform
