// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A screen that shows every sprite, every kind of label and markup tag, turned and scaled boxes and
// element names in several scripts, at the 1920 x 1080 reference: a tool for looking at the drawing.

#include <memory>

#include "platform/scene/ui_node.h"

namespace valence::platform {

// The gallery's root: canvas, canvas scaler (matching height, so wider screens add room at the sides)
// and the gallery centred in it.
std::unique_ptr<UiNode> BuildGallery();

}  // namespace valence::platform
