// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every fixed text the game shows, in each of its fourteen languages, as its labels get it: the menus'
// texts, the element names, the review, caption, settings and notice texts (Arabic shaped, in visual
// order, as the game shapes it). Texts the game puts together at run time (a name with its symbol, a
// score) are not here; the screens' layout walk meets those.

#include <string>
#include <string_view>
#include <vector>

namespace valence {

struct ShownText {
  std::string_view language;  // a game language name
  std::string text;           // rich text: <sprite=0> and the like stand as the labels carry them
};

std::vector<ShownText> ShownTexts();

}  // namespace valence
