// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a line of text may break: the Unicode line-breaking algorithm (UAX #14) as ICU tailors it for
// the game's language, the one answer both text renderers (Pango in the window, canvas text in the page)
// follow.
//
//   LineBreaker breaker;
//   for (std::size_t at : breaker.Opportunities("元素を選ぶ。次へ", "Japanese")) ...
//   // at == 3, 6, 9, 12, 18, 21: before every character but 。 (at 15), which no line may start with
//
// An opportunity is the byte offset of the first character of a line that may start there; 0 and the
// text's end are never listed, the offsets ascend and fall on character boundaries. A break is allowed
// after spaces (which stay at the end of the line), after a hyphen inside a word, between ideographs and
// kana, never before closing punctuation (。、」), before a small kana or the prolonged sound mark ー
// (the strict rule, in every language: a line never starts with them) or inside a word of letters.
// After a line feed a line must start: it is listed too. The text is UTF-8, invalid bytes read as
// U+FFFD; the language is a game language name ("Japanese", "ChineseTraditional", ...) or a locale id,
// as text_services.h's IcuLocaleForLanguage takes it. Shaped Arabic (in visual order) breaks at its
// spaces like any other text.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace valence::platform {

class LineBreaker {
 public:
  LineBreaker();
  ~LineBreaker();
  LineBreaker(const LineBreaker&) = delete;
  LineBreaker& operator=(const LineBreaker&) = delete;

  std::vector<std::size_t> Opportunities(std::string_view utf8, std::string_view languageName);

 private:
  struct Impl;  // ICU's iterators, one per language asked for
  std::unique_ptr<Impl> impl_;
};

// The same, with an iterator of its own: for a text now and then.
std::vector<std::size_t> LineBreakOpportunities(std::string_view utf8, std::string_view languageName);

// The ICU locale whose line rules `languageName` follows ("ja_JP@lb=strict").
std::string LineBreakLocale(std::string_view languageName);

}  // namespace valence::platform
