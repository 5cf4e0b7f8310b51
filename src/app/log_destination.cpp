// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/log_destination.h"

#include <string_view>

#include "platform/core/log_file.h"

namespace valence::app {

// Settles where log lines go; the environment can only switch verbose on, so --verbose with
// VALENCE_LOG=0 stays verbose.
void ChooseLogDestination(Options& options, const std::function<const char*(const char*)>& getenv) {
  if (const char* value = getenv("VALENCE_LOG"); value != nullptr) {
    const std::string_view v = value;
    if (!v.empty() && v != "0") options.verbose = true;
  }
  // Needs the final verbose value; GameApp::Create opens no log file for an empty path.
  options.logFile = options.verbose ? std::string() : platform::LogFile::DefaultPath(getenv);
}

}  // namespace valence::app
