// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/utf8_edit.h"

#include <algorithm>
#include <cstdint>

namespace valence::platform {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid sequence starting at `i`, or 0 when it is not valid UTF-8.
std::size_t ValidSequenceLength(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t length = 0;
  std::uint32_t cp = 0;
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only begin overlong two-byte forms and are left out here, which is why the
  // overlong test below checks just lengths 3 and 4.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07u;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if (!IsContinuation(c)) return 0;
    cp = (cp << 6) | (c & 0x3Fu);
  }
  // The bytes E0 80 AF decode to 0x2F, below 0x800, and are rejected: "/" has to be written as one
  // byte.
  const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  if (overlong || surrogate || cp > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string SanitizeTypedText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t length = ValidSequenceLength(utf8, i);
    if (length == 0) {
      // Only one byte is skipped, so valid text right after a broken lead is kept: C3 41 loses C3
      // and keeps "A".
      ++i;
      continue;
    }
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const bool control = length == 1 && (lead < 0x20 || lead == 0x7F);
    if (!control) out.append(utf8.substr(i, length));
    i += length;
  }
  return out;
}

// The text's end counts as a boundary and is returned without reading a byte there.
std::size_t CodePointBoundaryAtOrBefore(std::string_view text, std::size_t pos) {
  pos = std::min(pos, text.size());
  while (pos > 0 && pos < text.size() && IsContinuation(static_cast<unsigned char>(text[pos]))) --pos;
  return pos;
}

std::size_t PreviousCodePointStart(std::string_view text, std::size_t pos) {
  // A position inside a character is first moved to its start, so the result is the character
  // before it. In "aé" (three bytes), 3 gives 1, but 2 moves to 1 and gives 0.
  pos = CodePointBoundaryAtOrBefore(text, pos);
  if (pos == 0) return 0;
  --pos;
  while (pos > 0 && IsContinuation(static_cast<unsigned char>(text[pos]))) --pos;
  return pos;
}

}  // namespace valence::platform
