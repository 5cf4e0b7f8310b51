// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/font/cjk_face.h"

namespace valence::platform {

// Picks a face from the language name, or else from the UTF-8 lead bytes of the text, and gives
// each face its family name.
CjkFace CjkFaceFor(std::string_view language, std::string_view text) {
  if (language == "Japanese") return CjkFace::JP;
  if (language == "Korean") return CjkFace::KR;
  if (language == "ChineseSimplified") return CjkFace::SC;
  if (language == "ChineseTraditional") return CjkFace::TC;
  bool hangul = false;
  // Adding 2 to i, not subtracting from the size, keeps texts under three bytes from wrapping
  // round; they end as SC.
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 == 0xE3) {
      const auto b1 = static_cast<unsigned char>(text[i + 1]);
      if (b1 >= 0x81 && b1 <= 0x83) return CjkFace::JP;  // U+3040..U+30FF, kana
    } else if (b0 >= 0xEA && b0 <= 0xED) {
      // Only noted, since kana further on still decides for JP.
      hangul = true;  // U+A000..U+DFFF, in practice the Hangul syllables
    }
  }
  return hangul ? CjkFace::KR : CjkFace::SC;
}

const char* CjkFamily(CjkFace face) {
  switch (face) {
    case CjkFace::JP: return "Noto Sans CJK JP";
    case CjkFace::KR: return "Noto Sans CJK KR";
    case CjkFace::TC: return "Noto Sans CJK TC";
    case CjkFace::SC: break;
  }
  return "Noto Sans CJK SC";
}

}  // namespace valence::platform
