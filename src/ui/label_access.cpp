// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/label_access.h"

namespace valence {

platform::TextLabel* LabelOf(platform::UiNode* node) {
  if (node == nullptr) return nullptr;
  if (platform::TextLabel* own = node->label()) return own;
  return node->RichLabelInChildren(true);
}

void SetLabelText(platform::UiNode* node, std::string text) {
  // LabelOf accepts null, so callers can hand over the result of Find unchecked.
  if (platform::TextLabel* label = LabelOf(node)) label->text = std::move(text);
}

platform::UiNode* FirstRichLabelNode(platform::UiNode* node) {
  platform::UiNode* found = nullptr;
  if (node) {
    node->Visit([&](platform::UiNode& n) {
      // The visit goes on after a match, so the test on found is what keeps the first one.
      if (!found && n.richLabel()) found = &n;
    });
  }
  return found;
}

}  // namespace valence
