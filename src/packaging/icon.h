// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game's icon: a tile like the title screen's element squares, with "Va" for the game's name.
//
// Every size is drawn for itself rather than scaled: the tile and its border sit on whole pixels, the
// name line under the symbol appears only where it can be read, and below 32 px a V placed on the
// pixel grid stands in for type.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/text_renderer.h"

typedef struct _cairo cairo_t;

namespace valence::packaging {

// The sizes the icon is made at, in pixels.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

struct IconLayout {
  int margin = 0;  // transparent pixels around the tile, on every side
  int tile = 0;    // the tile's side
  int border = 0;  // the ring's width
  double radius = 0;
  bool typeSymbol = false;  // "Va" in the game's type; otherwise the drawn V
  bool nameLine = false;    // "Valence" under the symbol
};

IconLayout LayoutForSize(int side);

// Draws the icon into the box (0, 0)-(side, side) of `cr`.
void DrawIcon(cairo_t* cr, int side, platform::TextRenderer& text);

// Write the icon as a PNG of `side` pixels, or the 512 px design as SVG; false with `error` set on failure.
bool WriteIconPng(int side, const std::string& path, std::string* error);
bool WriteIconSvg(const std::string& path, std::string* error);

// The icon at `side` pixels as 0xAARRGGBB words, alpha not premultiplied (what a window's icon takes).
std::vector<std::uint32_t> IconPixels(int side);

// The icon for launchers that cut it to a shape of their own (a circle, a rounded square): the ground
// fills the whole square, and the tile lies within the middle circle of 80 % of the side, which every
// such shape keeps.
inline constexpr double kMaskableSafeRadius = 0.4;  // of the side, from the centre
void DrawMaskableIcon(cairo_t* cr, int side, platform::TextRenderer& text);
bool WriteMaskableIconPng(int side, const std::string& path, std::string* error);

// The symbolic icon: the tile's ring and a V in one colour on a 16 px grid, for desktops that tint it.
bool WriteSymbolicIconSvg(const std::string& path, std::string* error);

}  // namespace valence::packaging
