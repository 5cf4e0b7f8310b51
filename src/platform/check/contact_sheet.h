// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Many screenshots on one picture, so that a person reviews a change in one look: the pictures scaled
// down in rows, each with its caption above it, on white.
//
//   WriteContactSheet({{"title", "a.png"}, {"settings", "b.png"}}, 4, 480, "sheet.png", &error);

#include <string>
#include <vector>

namespace valence::platform {

struct SheetTile {
  std::string caption;
  std::string picturePath;  // a PNG
};

// `columns` tiles a row, each picture scaled to `tileWidth` pixels wide keeping its proportions (the
// first picture's proportions set the row height). False, with the reason in *error, when a picture
// cannot be read or the sheet cannot be written.
bool WriteContactSheet(const std::vector<SheetTile>& tiles, int columns, int tileWidth, const std::string& path,
                       std::string* error);

}  // namespace valence::platform
