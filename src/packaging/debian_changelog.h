// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Debian changelog of a release, which Debian wants in every package's documentation folder.

#include <string>
#include <string_view>

namespace valence::packaging {

// The RFC 2822 form Debian changelogs use ("Thu, 24 Dec 2026 12:00:00 +0000") of a YYYY-MM-DD date, or
// "" when it is not a valid date.
std::string ChangelogDate(std::string_view isoDate);

// One entry for `version` by `maintainer` ("Name <address>") dated `isoDate`; "" when the date is invalid.
std::string DebianChangelog(std::string_view version, std::string_view isoDate, std::string_view maintainer);

}  // namespace valence::packaging
