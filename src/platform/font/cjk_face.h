// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which of the four CJK faces a label's text is set in. Han characters look different in Japan, Korea,
// the mainland and Taiwan, and the script alone cannot tell them apart (日本語 has no kana, 設定 is
// written alike), so the language the text is written in decides:
//
//   CjkFaceFor("Japanese", "水素")          // CjkFace::JP
//   CjkFaceFor("ChineseTraditional", "設定") // CjkFace::TC
//   CjkFaceFor("", "ひらがな")               // no language given: by the script, CjkFace::JP
//
// Languages are the game's language names ("Japanese", "Korean", "ChineseSimplified",
// "ChineseTraditional"); any other, or none, falls back to the script: kana Japanese, Hangul Korean,
// everything else Simplified Chinese.

#include <cstddef>
#include <string_view>

namespace valence::platform {

enum class CjkFace { JP, KR, SC, TC };

CjkFace CjkFaceFor(std::string_view language, std::string_view text);

// The face's family name: "Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC", "Noto Sans CJK TC".
const char* CjkFamily(CjkFace face);

}  // namespace valence::platform
