// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "platform/scene/ui_node.h"

namespace valence::app {

// The whole screen tree: a root that carries the canvas scaler, and under it every authored canvas in
// drawing order. Null, with the reason in *error, when a scene file does not load.
std::unique_ptr<platform::UiNode> BuildGameScene(std::string* error);

}  // namespace valence::app
