// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Turns a label's text (the game's inline tags, or plain text) into Pango markup that always parses.
//
// Tags understood (names are case-insensitive, values may be quoted):
//   <sprite=N>          an inline icon: a U+FFFC placeholder whose byte offset is listed in `sprites`; the
//                       renderer gives it a square shape of one em and draws the icon there
//   <alpha=#XX>         opacity of what follows (</alpha> back to opaque)
//   <size=N%>  <size=Nem>  <size=N>  <size=+N>  <size=-N>   size of what follows, relative to the label's
//                       size (N% or Nem) or in reference units; clamped to 10%..300% (</size> pops)
//   <color=#RGB> <color=#RGBA> <color=#RRGGBB> <color=#RRGGBBAA> <color="name">   colour (</color> pops)
//   <material="name">   font style of what follows (</material> back to the label's own)
//   <margin=Nem> <margin=N>   left and right margin of the whole label (the largest one given wins)
//   <voffset=Nem> <voffset=N>  raises what follows (</voffset> back to the baseline); clamped to ±2 em
//   <b> </b> <i> </i>   thicker and slanted; <br> and "\n" break the line
//   <noparse> ... </noparse>   no tag inside is interpreted (EscapeRichText writes it)
// Anything else is text: unknown or malformed tags, stray "<", ">", "&" and quotes are escaped, invalid
// UTF-8 becomes U+FFFD, control characters other than tab and line break are dropped, and input past
// kMaxMarkupInputBytes is ignored, so the result parses with pango_parse_markup whatever a player types.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/geometry.h"

namespace valence::platform {

inline constexpr std::size_t kMaxMarkupInputBytes = 32 * 1024;

// The named font styles. Every style is the bold face; thick adds a stroke of the text colour, outlined a
// dark stroke under the fill.
enum class FontMaterial : std::uint8_t { PlainBold, ThickBold, Outlined };

// "Cambay Bold TMP" plain, "Cambay Bold TMP - Thick" thick, "Cambay Bold TMP - Outline 2" outlined; also
// the short names "Bold", "Thick" and "Outline". Anything else, the empty name included, is plain.
FontMaterial MaterialFromName(std::string_view name);

struct RichTextStyle {
  Color color{0, 0, 0, 1};          // the label's colour, opacity already applied
  float fontSizePixels = 36;        // the label's font size on the device
  float pixelsPerUnit = 1;          // device pixels per reference unit, for tag values without "em" or "%"
  FontMaterial material = FontMaterial::PlainBold;  // the label's own material
  bool leftToRightOverride = true;  // wrap every line in U+202D ... U+202C (see WrapLeftToRightOverride)
};

struct SpritePlacement {
  int sprite = 0;               // N of <sprite=N>
  std::size_t textOffset = 0;   // byte offset of its U+FFFC in the text that the markup parses to
  float sizeScale = 1;          // the <size> in force, relative to the label's size
};

// A byte range of the parsed text drawn with a stroke (thick or outlined material, or <b>).
struct StrokeRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  FontMaterial material = FontMaterial::ThickBold;
};

struct RichTextMarkup {
  std::string markup;           // Pango markup; always parses
  float marginPixels = 0;       // left and right margin from <margin>
  std::vector<SpritePlacement> sprites;
  std::vector<StrokeRange> strokes;
};

// A rich-text label's text.
RichTextMarkup ConvertRichText(std::string_view text, const RichTextStyle& style);
// `text` written so that a rich-text label shows it exactly, whatever tags it seems to hold: what a
// player types, placed into a label's text beside the game's own markup.
std::string EscapeRichText(std::string_view text);
// A basic label's text: no tag is interpreted, everything is shown as typed.
RichTextMarkup ConvertPlainText(std::string_view text, const RichTextStyle& style);

}  // namespace valence::platform
