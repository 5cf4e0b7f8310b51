// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Captions of the empty answer field for the question types whose captions the menu texts lack: naming
// an element by name or symbol, by name only, and giving a symbol. Texts in logical order; Arabic still
// needs the shaping step.

#include <string_view>

namespace valence {

struct TypedAnswerCaptions {
  std::string_view nameOrSymbol;
  std::string_view elementName;
  std::string_view atomicSymbol;
};

// The captions for a language by its `name`; English for a name that is none of the fourteen.
const TypedAnswerCaptions& TypedAnswerCaptionsFor(std::string_view languageName);

}  // namespace valence
