// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the text services make of every element name of the fourteen lists (culture lower case, trimming,
// the accent-blind comparison with the English name, Arabic shaping) and of a few percentages in each
// language, one line per result. Two front ends whose reports are equal treat every name alike; the
// browser build's test compares its report with the desktop build's.

#include <string>

namespace valence {

// Lines "language<TAB>service<TAB>Z or fraction<TAB>result".
std::string TextServicesReport();

}  // namespace valence
