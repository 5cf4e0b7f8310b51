// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Words that assistive technology reads for what the game shows only as a picture: the icon buttons,
// the right/wrong/clock icons of the score and the sound switch, and the reduce-motion setting. Logical
// order (no shaping): screen readers read them as text.

#include <string_view>

namespace valence {

struct AccessibleNames {
  std::string_view back, settings, pastResults, language, previous, next, zoom;
  std::string_view on, off, right, wrong, time;
  std::string_view reduceMotion;
};

// The words for a language by its `name`; English for a name that is none of the fourteen.
const AccessibleNames& AccessibleNamesFor(std::string_view languageName);

}  // namespace valence
