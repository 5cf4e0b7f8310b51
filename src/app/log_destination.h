// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a run's diagnostic lines go. A player sees none of them: they are appended to the log file under
// $XDG_STATE_HOME/valence/. --verbose, or VALENCE_LOG set to anything but "" or "0", shows them on
// stderr instead, and writes no file.

#include <functional>

#include "app/command_line.h"

namespace valence::app {

// Sets options.verbose from VALENCE_LOG and, when the run is not verbose, options.logFile.
void ChooseLogDestination(Options& options, const std::function<const char*(const char*)>& getenv);

}  // namespace valence::app
