// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/text_services.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace valence::platform {
namespace {

std::u32string CodePoints(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    const std::size_t n = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1Fu) : n == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
    for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    out.push_back(cp);
    i += n;
  }
  return out;
}

bool IsArabicIndicDigit(char32_t c) { return c >= 0x0660 && c <= 0x0669; }
bool IsPresentationForm(char32_t c) { return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF); }

TEST(ShapeArabic, JoinsLettersIntoPresentationFormsInVisualOrder) {
  // حديد (iron): hah initial, dal final, yeh initial, dal final; shown right to left, so the
  // left-to-right string starts with the last letter.
  EXPECT_EQ(CodePoints(ShapeArabic("حديد", false, true)), (std::u32string{0xFEAA, 0xFEF3, 0xFEAA, 0xFEA3}));
  // كربون (carbon): kaf initial, reh final, beh initial, waw final, noon isolated.
  EXPECT_EQ(CodePoints(ShapeArabic("كربون", false, true)),
            (std::u32string{0xFEE5, 0xFEEE, 0xFE91, 0xFEAE, 0xFEDB}));
  // Lam followed by alef becomes the single lam-alef ligature.
  EXPECT_EQ(CodePoints(ShapeArabic("لا", false, true)), std::u32string{0xFEFB});
}

TEST(ShapeArabic, DigitsBecomeArabicIndicOnlyWhenAsked) {
  const std::u32string hindu = CodePoints(ShapeArabic("26", false, true));
  EXPECT_EQ(hindu, (std::u32string{0x0662, 0x0666}));
  EXPECT_EQ(ShapeArabic("26", false, false), "26");
  EXPECT_EQ(CodePoints(ShapeArabic("1\u066B008", false, true)), (std::u32string{0x0661, 0x066B, 0x0660, 0x0660, 0x0668}));
  for (const char32_t c : CodePoints(ShapeArabic("حديد 0123456789", false, false))) {
    EXPECT_FALSE(IsArabicIndicDigit(c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(ShapeArabic, MixedTextComesOutInDisplayOrder) {
  // Logical "iron 26": read right to left the name comes first, so the number stands on the left.
  EXPECT_EQ(CodePoints(ShapeArabic("حديد 26", false, true)),
            (std::u32string{0x0662, 0x0666, 0x20, 0xFEAA, 0xFEF3, 0xFEAA, 0xFEA3}));
  // Latin inside Arabic keeps its own order; brackets are mirrored so they still enclose it.
  EXPECT_EQ(CodePoints(ShapeArabic("هيدروجين (H)", false, true)),
            (std::u32string{'(', 'H', ')', ' ', 0xFEE6, 0xFEF4, 0xFE9F, 0xFEED, 0xFEAD, 0xFEAA, 0xFEF4, 0xFEEB}));
  // Each line keeps its own place.
  EXPECT_EQ(CodePoints(ShapeArabic("حديد\n26", false, true)),
            (std::u32string{0xFEAA, 0xFEF3, 0xFEAA, 0xFEA3, '\n', 0x0662, 0x0666}));
}

TEST(ShapeArabic, VowelMarksOnlyWhenAsked) {
  const std::string voweled = "كَرْبُون";
  const std::u32string without = CodePoints(ShapeArabic(voweled, false, true));
  EXPECT_EQ(without, CodePoints(ShapeArabic("كربون", false, true)));
  const std::u32string with = CodePoints(ShapeArabic(voweled, true, true));
  EXPECT_GT(with.size(), without.size());
  for (const char32_t c : with) EXPECT_TRUE(IsPresentationForm(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(ShapeArabic, TextWithoutArabicKeepsItsOrder) {
  for (const std::string text : {"Fe", "Hello (world) 123", "123 abc", "12:34", "(98)", "", "Москва", "金 Gold"}) {
    EXPECT_EQ(ShapeArabic(text, false, false), text);
  }
  EXPECT_EQ(CodePoints(ShapeArabic("123 abc", false, true)), (std::u32string{0x0661, 0x0662, 0x0663, ' ', 'a', 'b', 'c'}));
  // No bidi controls in the result: the override belongs to the renderer.
  for (const char32_t c : CodePoints(ShapeArabic("حديد (Fe) 26", false, true))) {
    EXPECT_FALSE(c >= 0x202A && c <= 0x202E) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(WrapLeftToRightOverride, WrapsEveryLine) {
  EXPECT_EQ(WrapLeftToRightOverride("ab"), "\u202Dab\u202C");
  EXPECT_EQ(WrapLeftToRightOverride("a\nb"), "\u202Da\u202C\n\u202Db\u202C");
  EXPECT_EQ(WrapLeftToRightOverride(""), "\u202D\u202C");
}

TEST(EqualIgnoringAccents, Table) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"Московий", "Моско\u0301вий", true},          // the stored Russian name of 115 carries a stress mark
      {"Московий", "Моско́вий", true},
      {"Москoвий", "Моско́вий", false},               // a Latin "o" is another letter
      {"e", "é", true},
      {"e", "e\u0301", true},                          // decomposed and composed forms
      {"Molibdeno", "Molibdêno", true},
      {"Ёж", "Еж", true},
      {"fluor", "fluör", true},
      {"iron", "irom", false},
      {"Iron", "iron", false},                         // case is not ignored here
      {"", "", true},
      {"a", "", false},
      {"\u0301", "", false},                           // a mark over no letter accents nothing
      {"e\u0301", "\u0301", false},
      {"Άργος", "Αργος", true},                         // Greek tonos
      {"Калий", "Калии", true},                         // the breve of й is folded with the other Cyrillic marks
      {"حَدِيد", "حديد", true},                         // Arabic vowel marks
      {"ألومنيوم", "الومنيوم", true},                   // hamza over alef
      {"زئبق", "زيبق", true},                           // hamza over yeh
      {"حديد", "حدبد", false},
      // The kana voicing marks make other letters.
      {"ガリウム", "カリウム", false},
      {"が", "か", false},
      {"パ", "ハ", false},
      {"バ", "パ", false},
      {"\u30AC", "\u30AB\u3099", true},               // composed and decomposed ga are the same letter
      {"e\u3099", "e", true},                          // over a Latin letter even this mark is an accent
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualIgnoringAccents(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(EqualIgnoringAccents(c.b, c.a), c.equal) << c.b << " vs " << c.a;
  }
}

TEST(ToLowerCulture, Table) {
  struct Case {
    const char* text;
    const char* language;
    const char* lower;
  };
  const std::vector<Case> cases = {
      {"CARBON", "English", "carbon"},
      {"Carbon", "EnglishAmerican", "carbon"},
      {"EISEN Ä Ö Ü", "German", "eisen ä ö ü"},
      {"ЖЕЛЕЗО", "Russian", "железо"},
      {"ÉTAIN", "French", "étain"},
      {"Fe", "ChineseSimplified", "fe"},
      {"鉄", "Japanese", "鉄"},
      {"حديد", "Arabic", "حديد"},
      {"ΣΊΔΗΡΟΣ", "English", "σίδηρος"},                 // final sigma by context
      {"IRMAK", "tr", "ırmak"},                           // a locale id chooses its own rules
      {"IRMAK", "NotALanguage", "irmak"},
      {"", "English", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ToLowerCulture(c.text, c.language), c.lower) << c.text;
}

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEnds) {
  EXPECT_EQ(Trim("  carbon \t\n"), "carbon");
  EXPECT_EQ(Trim("\u3000\u00A0carbon dioxide\u2003"), "carbon dioxide");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(Trim("a"), "a");
  EXPECT_EQ(Trim("\u200Ba"), "\u200Ba");  // zero-width space is not white space
}

TEST(FormatPercentWholeDevice, HalvesAwayFromZeroInTheLocalePattern) {
  struct Case {
    double fraction;
    const char* locale;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0.125, "en_US", "13%"},
      {0.375, "en_US", "38%"},      // not to even
      {2.0 / 3.0, "en_US", "67%"},
      {17.0 / 18.0, "en_US", "94%"},
      {1.0, "en_US", "100%"},
      {0.0, "en_US", "0%"},
      {0.145, "en_US", "15%"},      // decimal halves, not the binary value below them
      {-0.125, "en_US", "-13%"},
      {0.125, "fr_FR", "13\u00A0%"},
      {0.125, "de_DE.UTF-8", "13\u00A0%"},
      {0.125, "German", "13\u00A0%"},
      {0.125, "Japanese", "13%"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPercentWholeDevice(c.fraction, c.locale), c.text) << c.fraction << " " << c.locale;
  EXPECT_EQ(FormatPercentWholeDevice(std::numeric_limits<double>::quiet_NaN(), "en_US"), "");
}

}  // namespace
}  // namespace valence::platform
