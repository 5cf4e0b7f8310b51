// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Editing typed text byte-wise without ever splitting a UTF-8 sequence.

#include <cstddef>
#include <string>
#include <string_view>

namespace valence::platform {

// The typed text with invalid UTF-8 (stray, overlong or truncated sequences, surrogates) and control
// characters removed: a single-line field never takes line breaks or tabs.
std::string SanitizeTypedText(std::string_view utf8);

// The nearest code point start at or before `pos` (clamped to the text's size).
std::size_t CodePointBoundaryAtOrBefore(std::string_view text, std::size_t pos);

// The start of the code point that ends at `pos`; 0 when `pos` is 0.
std::size_t PreviousCodePointStart(std::string_view text, std::size_t pos);

}  // namespace valence::platform
