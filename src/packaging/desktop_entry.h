// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desktop entry (freedesktop .desktop file) in the game's fourteen languages.
//
// The generic name is the title screen's subtitle in each language that has one, so the menu says what
// the game says; the other languages, the comment and the search keywords come from the table in
// desktop_entry.cpp, the keywords joined by the game's own words for atomic number and weight.

#include <string>
#include <string_view>
#include <vector>

namespace valence::packaging {

struct DesktopTexts {
  std::string language;  // the game's name of the language ("German"); English covers American English
  std::string locale;  // the key suffix ("de", "zh_CN"); empty for the untranslated default
  std::string genericName;
  std::string comment;
  std::vector<std::string> keywords;
};

// The texts of every language, the default first; an error names a language that lacks a text.
std::vector<DesktopTexts> DesktopTranslations(std::string* error);

// The entry for `appId` (also the icon name and the window's class) starting `executable`.
std::string DesktopEntry(std::string_view appId, std::string_view executable, const std::vector<DesktopTexts>& texts);

}  // namespace valence::packaging
