#pragma once

#include <string>

namespace valence::testing {

// The start of a shell command that runs the rest under a virtual display of its own. Tests that run at
// the same time would race for the first free display number when all start from the same one, so each
// shell starts its search from a number of its own process id.
inline std::string XvfbRunCommand() { return "xvfb-run -a -n $((100 + $$ % 5000))"; }

}  // namespace valence::testing
