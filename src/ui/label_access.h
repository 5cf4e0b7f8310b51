// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finding and writing the label of a scene reference, which may be the label's own node or a node that
// holds it (a button and its caption).

#include <string>

#include "platform/scene/ui_node.h"

namespace valence {

// The node's own label, else the first rich-text label below it (inactive ones included).
platform::TextLabel* LabelOf(platform::UiNode* node);
// Writes `text` into LabelOf(node); nothing when there is none.
void SetLabelText(platform::UiNode* node, std::string text);
// The first node at or below `node`, in tree order, that carries a rich-text label.
platform::UiNode* FirstRichLabelNode(platform::UiNode* node);

}  // namespace valence
