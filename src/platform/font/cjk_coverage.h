// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether Chinese, Japanese and Korean text can be shown at all. The game's CJK collection is only
// recommended by the package; without it text falls back to whichever CJK face fontconfig has, and
// where there is none a player should be told once why those languages show boxes.
//
//   if (const std::string missing = MissingCjkLanguages(); !missing.empty()) say("no font for " + missing);

#include <string>

typedef struct _FcConfig FcConfig;

namespace valence::platform {

// The English names of the CJK languages ("Chinese", "Japanese", "Korean") that no face of `config`
// covers, joined with ", "; "" when all are covered.
std::string MissingCjkLanguages(FcConfig* config);

// The same for the fonts text is set in: "" at once when the game's own CJK collection is installed,
// else the system's fontconfig answers.
std::string MissingCjkLanguages();

}  // namespace valence::platform
