#pragma once

#include <memory>

#include "platform/ui_node.h"

namespace valence::testing {

// The smallest scene the controller's start-up binds: every canvas, the question element, six tilted
// option frames (box, answer mark, three labels), the fourteen language tiles and the title pictures.
std::unique_ptr<platform::UiNode> MakeStartUpScene();

}  // namespace valence::testing
