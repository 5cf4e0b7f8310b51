// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// `valence --headless --contact-sheet DIR`: the screen tour in each of the fourteen languages, each on a
// fresh store, written as DIR/<language>.png (every screen side by side) and DIR/<language>-layout.txt
// (what the layout check finds on each screen). Returns the exit status: 0, or 1 when a tour or a file
// fails.

#include "app/command_line.h"

namespace valence::app {

int RunContactSheet(const Options& options);

}  // namespace valence::app
