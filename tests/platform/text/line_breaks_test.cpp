// SPDX-License-Identifier: GPL-3.0-or-later
// Where a line may break, by the Unicode rules as ICU tailors them: the answer both renderers follow.

#include "platform/text/line_breaks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/text/text_services.h"

namespace valence::platform {
namespace {

// The text with "|" where a line may start.
std::string Marked(const std::string& text, const std::vector<std::size_t>& breaks) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (next < breaks.size() && breaks[next] == i) {
      out += '|';
      ++next;
    }
    out += text[i];
  }
  return out;
}

std::string Unmarked(std::string marked) {
  std::erase(marked, '|');
  return marked;
}

// Shaped Arabic with "|" after each space.
std::string ArabicMarked(std::string_view logical) {
  std::string out;
  for (char c : ShapeArabic(logical, false, true)) {
    out += c;
    if (c == ' ') out += '|';
  }
  return out;
}

struct BreakCase {
  const char* what;
  const char* language;
  std::string marked;  // the text with "|" where a line may start
};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.what; }

class LineBreakRules : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakRules, BreakOnlyWhereTheRulesAllow) {
  const BreakCase& c = GetParam();
  const std::string text = Unmarked(c.marked);
  EXPECT_EQ(Marked(text, LineBreakOpportunities(text, c.language)), c.marked) << c.what;
}

const BreakCase kCases[] = {
    // Between ideographs and kana, but never before the closing marks: a line never starts with 。 or 、.
    {"Japanese full stop and comma", "Japanese", "元|素|を|選|ん|で、|次|へ|進|む。|水|素"},
    // Nor with a small kana or ー (the strict rule), nor after an opening bracket or before a closing one.
    {"Japanese small kana, prolonged mark, brackets", "Japanese", "シャッ|ター、|「ス|ト|ロ|ン|チ|ウ|ム」|と|「ラ|ザ|ホー|ジ|ウ|ム」"},
    {"Japanese iteration mark and wave dash", "Japanese", "時々|（１〜|２|時|間）"},
    {"Chinese full-width punctuation", "ChineseSimplified", "选|择|元|素|（第|１|族）。|下|一|步，|开|始！"},
    {"Traditional Chinese", "ChineseTraditional", "「元|素|週|期|表」|測|驗"},
    // Spaces, and between syllables; not before the full stop or after the opening parenthesis.
    {"Korean with spaces", "Korean", "원|소 |이|름|을 |입|력|하|세|요. |(예: |수|소)"},
    // Shaped, in visual order: only at the spaces, never inside a word of joined letters.
    {"Arabic shaped", "Arabic", ArabicMarked("اختر العناصر من الجدول الدوري (لا شيء)")},
    // After the hyphen of a compound, not before the number a hyphen joins to.
    {"German compounds with hyphen", "German", "Sauerstoff-|Atom |und |Wasserstoff-|Isotope |1-10"},
    {"Russian", "Russian", "Выберите |элементы: |s-|блок, |«Старт»"},
    {"a web address", "English", "https://|example.org/|privacy"},
    {"parentheses, a dash, a slash", "French", "Hydrogène |(H) |— |l’élément |1 |oui/|non|—|dit-|il"},
    {"a line feed", "English", "Right\n|Wrong"},
};

// "Japanese full stop and comma" is named JapaneseFullStopAndComma.
std::string CaseName(const ::testing::TestParamInfo<BreakCase>& info) {
  std::string name;
  bool upper = true;
  for (const char* c = info.param.what; *c; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c)) == 0) {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
    upper = false;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, LineBreakRules, ::testing::ValuesIn(kCases), CaseName);

TEST(LineBreakRules, AnyTextGivesOffsetsInsideIt) {
  EXPECT_TRUE(LineBreakOpportunities("", "Japanese").empty());
  EXPECT_TRUE(LineBreakOpportunities("word", "").empty());
  // Invalid bytes read as U+FFFD, which breaks like a letter; a language the game does not have is a locale id.
  const std::string bad = "a\xFF\xFE b";
  EXPECT_EQ(LineBreakOpportunities(bad, "Klingon"), (std::vector<std::size_t>{4}));
  LineBreaker breaker;
  for (const char* text : {"\xE5\x85", "\xF0\x9F\x98", " ", "\n\n", "a\n"}) {
    for (std::size_t at : breaker.Opportunities(text, "Japanese")) {
      EXPECT_GT(at, 0u);
      EXPECT_LT(at, std::string(text).size());
    }
  }
}

TEST(LineBreakRules, OneBreakerServesEveryLanguage) {
  LineBreaker breaker;
  // The same text under two rules: Japanese and Chinese keep the small kana and ー (CSS's strict), as does
  // every language.
  EXPECT_EQ(Marked("ストロンチウム", breaker.Opportunities("ストロンチウム", "Japanese")), "ス|ト|ロ|ン|チ|ウ|ム");
  EXPECT_EQ(Marked("Na-K", breaker.Opportunities("Na-K", "German")), "Na-|K");
  EXPECT_EQ(Marked("ジャー", breaker.Opportunities("ジャー", "English")), "ジャー");
  EXPECT_EQ(LineBreakLocale("Japanese"), "ja_JP@lb=strict");
  EXPECT_EQ(LineBreakLocale("ChineseTraditional"), "zh_Hant_TW@lb=strict");
}

}  // namespace
}  // namespace valence::platform
