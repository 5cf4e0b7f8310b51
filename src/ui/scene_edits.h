// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Switches for scene references that may be absent (objects of screens a scene leaves out).

#include "platform/scene/ui_node.h"

namespace valence {

inline void SetActive(platform::UiNode* node, bool active) {
  if (node) node->SetActive(active);
}

inline void SetCanvasEnabled(platform::UiNode* node, bool enabled) {
  if (node && node->canvas()) node->canvas()->enabled = enabled;
}

}  // namespace valence
