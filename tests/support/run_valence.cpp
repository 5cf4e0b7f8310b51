// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/run_valence.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace valence::testing {

ProcessResult RunValence(const std::string& args, const std::string& folder) {
  // Joined with &&, so the game does not run in the wrong folder when cd fails. The variables
  // stand directly before the executable and apply to that command.
  return RunCommand((folder.empty() ? std::string() : "cd '" + folder + "' && ") + "SDL_AUDIODRIVER=dummy VALENCE_LOG=1 " +
                    std::string(VALENCE_BINARY) + " " + args);
}

ProcessResult RunCommand(const std::string& command) {
  ProcessResult run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) run.output += buffer.data();
  // The output has been read to its end before this wait, so the child cannot hang on a full pipe.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace valence::testing
