#pragma once

#include "platform/ui_node.h"

namespace valence::testing {

// The end screen's objects and the shared buttons, under `menu6` and `root`: a list of three columns
// (cells 600 x 70, spacing 10) and a row template with the frame, background, question box and mark
// images and the number, question and answer labels.
void AddEndScreen(platform::UiNode& root, platform::UiNode& menu6);

}  // namespace valence::testing
