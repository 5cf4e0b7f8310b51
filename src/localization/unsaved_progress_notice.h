// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The notice shown when the store stops keeping the player's progress. Texts in logical order; Arabic
// still needs the shaping step.

#include <string_view>

namespace valence {

// The notice in a language by its `name`; English for a name that is none of the fourteen.
std::string_view UnsavedProgressNotice(std::string_view languageName);

}  // namespace valence
