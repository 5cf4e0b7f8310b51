// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The captions of the settings screen's two look switches, in logical order; Arabic still needs the
// shaping step.

#include <string_view>

namespace valence {

struct LookSettingsTexts {
  std::string_view clearerText;
  std::string_view colourBlindColours;
};

// The captions for a language by its `name`; English for a name that is none of the fourteen.
const LookSettingsTexts& LookSettingsTextsFor(std::string_view languageName);

}  // namespace valence
