// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace valence::testing {

struct ProcessResult {
  int status = -1;  // the exit status, or -1 when the process did not exit normally
  std::string output;  // standard output and standard error together
};

// Runs a shell command, its standard error joined to its output.
ProcessResult RunCommand(const std::string& command);

// Runs the game's executable with `args` (silent audio, the log on stderr), in `folder` when one is given.
ProcessResult RunValence(const std::string& args, const std::string& folder = {});

}  // namespace valence::testing
