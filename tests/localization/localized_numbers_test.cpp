// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "catalogue/element_translations.h"
#include "localization/game_translations.h"
#include "platform/core/decimal.h"
#include "platform/text/text_services.h"
#include "support/game_fixture.h"

namespace valence {
namespace {

using testing::GameFixture;

// The markup that comes before each Arabic element name. It is compared character by character,
// including the quotes, so a change to it in the game has to be repeated here.
const std::string kArabicPrefix = "<material=\"Cambay Bold TMP\"><color=\"black\">";

// The text must be a valid number, since the result of Parse is dereferenced. Starting from text
// keeps a float literal from rounding the value first, which matters for exact halves such as
// 55.845.
platform::Decimal Weight(const char* text) { return *platform::Decimal::Parse(text); }

// Replaces only the first match, which is enough for a weight with a single point, and returns the
// text unchanged when there is none.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  if (const auto at = s.find(from); at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

class LocalizedNumbers : public ::testing::Test {
 protected:
  void SetUp() override { f.Start(); }
  GameController& g() { return *f.game; }
  // Takes the atomic number, not the index: E(1) is the first entry, index 0. z must be at least
  // 1, because the cast would turn a negative index into a huge one.
  const Element& E(int z) { return g().periodicTable.Elements[static_cast<std::size_t>(z - 1)]; }
  GameFixture f;
};

TEST(StringByNumberOfDigits, SignificantDigitsTrailingZerosAndSeparators) {
  using D = DecimalCategory;
  struct Case {
    const char* weight;
    D category;
    int digits;
    std::string expected;
  };
  const Case cases[] = {
      // Four digits: the catalogue's examples, halves of a final 5 rounding up.
      {"1.008", D::point, 4, "1.008"},
      {"4.002602", D::point, 4, "4.003"},
      {"15.999", D::point, 4, "16.00"},
      {"28.085", D::point, 4, "28.09"},
      {"39.0983", D::point, 4, "39.10"},
      {"55.845", D::point, 4, "55.85"},
      {"107.8682", D::point, 4, "107.9"},
      {"238.02891", D::point, 4, "238.0"},
      // Three digits.
      {"1.008", D::point, 3, "1.01"},
      {"238.02891", D::point, 3, "238"},
      {"15.999", D::point, 3, "16.0"},
      {"4.002602", D::point, 3, "4.00"},
      {"55.845", D::point, 3, "55.8"},
      // More digits than the rounding leaves keep their zeros.
      {"4.002602", D::point, 6, "4.00260"},
      {"1.5", D::point, 4, "1.500"},
      // Separators.
      {"1.008", D::comma, 4, "1,008"},
      {"238.02891", D::comma, 4, "238,0"},
      {"1.008", D::arabicComma, 4, "1\u066B008"},
      {"15.999", D::arabicComma, 4, "16\u066B00"},
      // A whole number with n digits has no point to replace.
      {"1235", D::comma, 4, "1235"},
      {"1234.6", D::arabicComma, 4, "1235"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameController::StringByNumberOfDigits(Weight(c.weight), c.category, c.digits), c.expected)
        << c.weight << " with " << c.digits << " digits, category " << static_cast<int>(c.category);
  }
}

TEST_F(LocalizedNumbers, WeightStringsOfTheCatalogueInEachSeparator) {
  // Only the form with a point is written out; the other languages' forms are derived from it by
  // exchanging the separator.
  const struct {
    int z;
    std::string pointForm;
  } cases[] = {{1, "1.008"}, {2, "4.003"}, {8, "16.00"}, {14, "28.09"}, {19, "39.10"},
               {26, "55.85"}, {47, "107.9"}, {92, "238.0"}};
  for (const auto& c : cases) {
    // Setting the field is enough, with no call to ChangeGameLanguage, because the weight string
    // is built from currentLanguage on each call.
    g().currentLanguage = g().english.get();
    EXPECT_EQ(g().GetLocalizedAtomicWeightString(E(c.z), false), c.pointForm) << c.z;
    // A weight is never indented; only mass numbers are.
    EXPECT_EQ(g().GetLocalizedAtomicWeightString(E(c.z), true), c.pointForm) << c.z;
    g().currentLanguage = g().german.get();
    EXPECT_EQ(g().GetLocalizedAtomicWeightString(E(c.z), true), Replace(c.pointForm, ".", ",")) << c.z;
    g().currentLanguage = g().japanese.get();
    EXPECT_EQ(g().GetLocalizedAtomicWeightString(E(c.z), true), c.pointForm) << c.z;
    g().currentLanguage = g().arabic.get();
    // The separator is exchanged before shaping, and shaping then turns the digits into Arabic
    // ones.
    EXPECT_EQ(g().GetLocalizedAtomicWeightString(E(c.z), true),
              platform::ShapeArabic(Replace(c.pointForm, ".", "\u066B"), false, true))
        << c.z;
  }
  g().currentLanguage = g().arabic.get();
  // Written out by hand, so that at least one Arabic weight is checked without relying on
  // ShapeArabic: 1.008 as four Arabic digits around the Arabic separator.
  EXPECT_EQ(g().GetLocalizedAtomicWeightString(E(1), false), "\u0661\u066B\u0660\u0660\u0668");
}

TEST_F(LocalizedNumbers, MassNumberInParenthesesWithMarginOnlyWhenAsked) {
  // Elements 43 and 118 show a whole mass number in parentheses in place of a weight. The flag
  // adds only the margin tag in front; the number stays the same, in Arabic digits for Arabic.
  const struct {
    GameLanguage* language;
    bool margins;
    int z;
    std::string expected;
  } cases[] = {
      {g().english.get(), false, 43, "(98)"},
      {g().english.get(), true, 43, "<margin=0.33em>(98)"},
      {g().french.get(), true, 43, "<margin=0.33em>(98)"},
      {g().english.get(), false, 118, "(294)"},
      {g().arabic.get(), false, 43, "(\u0669\u0668)"},
      {g().arabic.get(), true, 43, "<margin=0.33em>(\u0669\u0668)"},
  };
  for (const auto& c : cases) {
    g().currentLanguage = c.language;
    EXPECT_EQ(g().GetLocalizedAtomicWeightString(E(c.z), c.margins), c.expected) << c.language->name << c.z;
  }
}

TEST_F(LocalizedNumbers, ElementNamesPerLanguage) {
  // Element 13 is listed twice because British and American English spell it differently, so each
  // must read its own list.
  const struct {
    GameLanguage* language;
    int z;
    std::string plain, withSymbol;
  } cases[] = {
      {g().english.get(), 26, "Iron", "Iron (Fe)"},
      {g().german.get(), 26, "Eisen", "Eisen (Fe)"},
      {g().french.get(), 2, "Hélium", "Hélium (He)"},
      {g().japanese.get(), 6, "炭素", "炭素 (C)"},
      {g().russian.get(), 6, "Углерод", "Углерод (C)"},
      {g().english.get(), 13, "Aluminium", "Aluminium (Al)"},
      {g().englishAmerican.get(), 13, "Aluminum", "Aluminum (Al)"},
      {g().english.get(), 118, "Oganesson", "Oganesson (Og)"},
  };
  for (const auto& c : cases) {
    g().currentLanguage = c.language;
    EXPECT_EQ(g().GetLocalizedElementName(c.z, false), c.plain) << c.language->name << c.z;
    EXPECT_EQ(g().GetLocalizedElementName(c.z, true), c.withSymbol) << c.language->name << c.z;
  }
  // Every language reads its own list, for every element.
  for (GameLanguage* language : g().gameLanguages) {
    // Arabic names carry markup and shaping and would not equal the plain list entry; the next
    // test covers them.
    if (language == g().arabic.get()) continue;
    g().currentLanguage = language;
    const auto* names = ElementTranslations::ListForPage(language->page);
    for (int z = 1; z <= 118; ++z) {
      // The lists start at index 0, so element z is entry z - 1. ASSERT_EQ ends the test at the
      // first difference, where a wrong list could otherwise report up to 118 of them.
      ASSERT_EQ(g().GetLocalizedElementName(z, false), (*names)[static_cast<std::size_t>(z - 1)]) << language->name;
    }
  }
}

TEST_F(LocalizedNumbers, ArabicNameCarriesTheMarkupAndTheSymbolComesFirst) {
  g().currentLanguage = g().arabic.get();
  // Iron, shaped: presentation forms in visual order.
  const std::string shapedIron = "\uFEAA\uFEF3\uFEAA\uFEA3";
  // Visual order puts the last letter first: the string begins with the final form of dal and ends
  // with the initial form of hah, the first letter of the word.
  EXPECT_EQ(g().GetLocalizedElementName(26, false), kArabicPrefix + shapedIron);
  // The symbol stands before the markup, so the material and colour tags apply to the name and not
  // to the symbol.
  EXPECT_EQ(g().GetLocalizedElementName(26, true), "(Fe) " + kArabicPrefix + shapedIron);
  for (int z : {1, 13, 118}) {
    const std::string shaped =
        platform::ShapeArabic(ElementTranslations::elementsArabic[static_cast<std::size_t>(z - 1)], false, true);
    EXPECT_EQ(g().GetLocalizedElementName(z, false), kArabicPrefix + shaped) << z;
  }
}

TEST_F(LocalizedNumbers, NamesOutsideTheListsAreEmpty) {
  // Pages 0 and 15 have no list of names. Both languages are locals, but currentLanguage is
  // pointed elsewhere before the test ends, and the fixture outlives them.
  GameLanguage unlisted(nullptr, "Klingon", 15, DecimalCategory::point);
  GameLanguage pageZero(nullptr, "None", 0, DecimalCategory::point);
  for (GameLanguage* language : {&unlisted, &pageZero}) {
    g().currentLanguage = language;
    EXPECT_EQ(g().GetLocalizedElementName(26, false), "") << language->page;
    // Asking for the symbol must not leave a lone "(Fe)" behind when there is no name.
    EXPECT_EQ(g().GetLocalizedElementName(26, true), "") << language->page;
  }
  g().currentLanguage = g().english.get();
  // Valid atomic numbers run from 1 to 118, so 0 and 119 are the nearest values outside, with -1
  // and 1000 further off.
  for (int z : {-1, 0, 119, 1000}) {
    EXPECT_EQ(g().GetLocalizedElementName(z, false), "") << z;
    EXPECT_EQ(g().GetLocalizedElementName(z, true), "") << z;
  }
  // With no language set the lookup must return an empty name and not read through the null
  // pointer.
  g().currentLanguage = nullptr;
  EXPECT_EQ(g().GetLocalizedElementName(26, true), "");
}

TEST_F(LocalizedNumbers, NumbersAndTheGraphicsAtomicNumber) {
  // A separate object on which neither Start nor ChangeGameLanguage is called: its atomic number
  // text follows the game's currentLanguage alone.
  GameTranslations translations(g());
  // The numbers are floats, yet 26 must appear without a decimal point, and 0.1f as "0.1" although
  // its stored value is only close to that.
  const struct {
    GameLanguage* language;
    float number;
    std::string expected;
  } cases[] = {
      {g().english.get(), 26, "26"},      {g().german.get(), 118, "118"},
      {g().english.get(), 0.5f, "0.5"},   {g().english.get(), 0.1f, "0.1"},
      {g().arabic.get(), 26, "\u0662\u0666"}, {g().arabic.get(), 118, "\u0661\u0661\u0668"},
  };
  for (const auto& c : cases) {
    g().currentLanguage = c.language;
    EXPECT_EQ(g().GetLocalizedNumberString(c.number), c.expected) << c.language->name << " " << c.number;
  }
  g().currentLanguage = g().english.get();
  EXPECT_EQ(translations.GetLocalizedAtomicNumberForGraphic(E(79)), "79");
  g().currentLanguage = g().arabic.get();
  EXPECT_EQ(translations.GetLocalizedAtomicNumberForGraphic(E(79)), "\u0667\u0669");
}

}  // namespace
}  // namespace valence
