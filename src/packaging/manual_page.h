// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The manual page (roff, section 6), written from the same option table as --help so that the two
// never disagree.

#include <string>
#include <string_view>

namespace valence::packaging {

// `text` safe as roff running text: backslashes and hyphens escaped, a leading dot or quote defused.
std::string RoffEscape(std::string_view text);

// The page for `version`, dated `date` (YYYY-MM-DD).
std::string ManualPage(std::string_view version, std::string_view date);

}  // namespace valence::packaging
