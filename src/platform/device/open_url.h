// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opening an address (a web page, a store page) with the desktop's handler. The address is handed over
// as one argument; no shell ever sees it.

#include <string>

#include "platform/core/log_callback.h"

namespace valence::platform {

// False, with one log line, when the address is empty or holds blanks or control characters, or when
// no handler could be started.
bool OpenUrl(const std::string& url, const LogCallback& log);

}  // namespace valence::platform
