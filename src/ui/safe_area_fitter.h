// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui_node.h"

namespace valence {

// Keeps an object's content clear of notches and rounded screen corners. The game runs in a desktop
// window or headless, where the whole window is safe: the object keeps the rectangle it was authored
// with, so fitting changes nothing. A phone front end would move the object's edges in here.
class SafeAreaFitter {
 public:
  explicit SafeAreaFitter(platform::UiNode& content) : content_(&content) {}
  platform::UiNode* Content() const { return content_; }

 private:
  platform::UiNode* content_;
};

}  // namespace valence
