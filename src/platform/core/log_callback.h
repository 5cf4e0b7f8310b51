// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string_view>

namespace valence::platform {

// Where a platform service writes its one-line diagnostics; empty writes nowhere.
using LogCallback = std::function<void(std::string_view)>;

}  // namespace valence::platform
