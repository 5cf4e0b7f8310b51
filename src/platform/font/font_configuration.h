// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Text is set in the game's own fonts and nothing else: fontconfig gets a configuration that holds
// just those files, with none of the system's fonts or rules. Matching fonts for a new text size then
// weighs three files instead of hundreds through dozens of rules (what made the first frame of a
// screen with many new sizes slow), and a first start without a font cache reads three files, not
// every font on the system. Where the system's fontconfig caches of the files' folders are valid (made
// when the fonts were installed), the faces come from those and no file is read at start-up.
//
//   PrepareGameFonts();  // early in start-up: the files are read on a worker meanwhile
//   UseGameFontsOnly();  // before the first font map is made: waits for them; later calls return the same
//
// Where one of the files is not installed where the packages put it, the system's configuration is
// kept, and text finds the same fonts through it (slower, but shown alike).

#include <span>
#include <string>
#include <vector>

namespace valence::platform {

// The files, in the order text falls back through them: Latin, Greek and Cyrillic; Arabic; Han, kana
// and Hangul (one collection, a face per region). Every label is set in the bold face.
std::span<const char* const> GameFontFiles();

// Starts reading the font files, if nothing has yet, and returns at once.
void PrepareGameFonts();

// Waits until the files are read; true when the game's fonts alone are in use.
bool UseGameFontsOnly();

// Each of the game's faces as fontconfig describes it (file, index, character set...), in the order
// text falls back through them: from the system's caches, or read from the files. Empty where that
// source is not available. Both must agree for the caches to stand in for the files.
std::vector<std::string> DescribeGameFonts(bool fromCaches);

}  // namespace valence::platform
