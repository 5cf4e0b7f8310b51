// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The AppStream metadata in the game's fourteen languages. The template (packaging/metainfo.xml.in, its
// addresses and release filled in by the build) holds an empty <summary/> and <description/>; they are
// filled here: the summary is the desktop entry's comment, the description an introduction from the table
// in metainfo.cpp and two lists, of the answer formats and of the question types, in the game's own words.
// American English shares the English texts, so it has no translation of its own.

#include <string>
#include <string_view>

namespace valence::packaging {

// The metadata, or "" with `error` set when the template lacks its summary or description.
std::string TranslatedMetainfo(std::string_view untranslated, std::string* error);

}  // namespace valence::packaging
