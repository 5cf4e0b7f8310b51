// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the text services make of every element name of the fourteen lists (culture lower case, trimming,
// the accent-blind comparison with the English name, Arabic shaping), of a few percentages in each
// language and of every text the game shows (where a line may break, line_breaks.h), one line per result. Two front ends whose reports are equal treat every name alike; the
// browser build's test compares its report with the desktop build's.

#include <string>

namespace valence {

// Lines "language<TAB>service<TAB>Z, fraction or the text's number<TAB>result".
std::string TextServicesReport();

}  // namespace valence
