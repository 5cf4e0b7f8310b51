// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/element_translations.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/periodic_table.h"

namespace valence {
namespace {

using NameList = ElementTranslations::NameList;

// Checks the fourteen lists of element names for encoding, uniqueness, known entries and the page
// that selects each. AllLists ties a list to a label for failure messages and to its page, and the
// tests that sweep whole lists walk it, so a list left out of it escapes them. Decode turns an
// entry into code points and Fold lowers their case, which lets names be compared by letter
// instead of by byte. Entries are indexed by atomic number minus one, and messages print the
// atomic number.
struct NamedList {
  std::string_view name;
  const NameList* list;
  int page;
};

const std::vector<NamedList>& AllLists() {
  // Static, so the returned reference stays valid. The pages run from 1 to 14 without a gap, which
  // makes 0 and 15 the nearest invalid ones in the page test.
  static const std::vector<NamedList> lists = {
      {"elementsEnglish", &ElementTranslations::elementsEnglish, 1},
      {"elementsFrench", &ElementTranslations::elementsFrench, 2},
      {"elementsSpanish", &ElementTranslations::elementsSpanish, 3},
      {"elementsPortuguese", &ElementTranslations::elementsPortuguese, 4},
      {"elementsGerman", &ElementTranslations::elementsGerman, 5},
      {"elementsChineseSimplified", &ElementTranslations::elementsChineseSimplified, 6},
      {"elementsChineseTraditional", &ElementTranslations::elementsChineseTraditional, 7},
      {"elementsJapanese", &ElementTranslations::elementsJapanese, 8},
      {"elementsRussian", &ElementTranslations::elementsRussian, 9},
      {"elementsKorean", &ElementTranslations::elementsKorean, 10},
      {"elementsItalian", &ElementTranslations::elementsItalian, 11},
      {"elementsIndonesian", &ElementTranslations::elementsIndonesian, 12},
      {"elementsArabic", &ElementTranslations::elementsArabic, 13},
      {"elementsEnglishAmerican", &ElementTranslations::elementsEnglishAmerican, 14},
  };
  return lists;
}

// Code points of well-formed UTF-8, or nothing.
std::optional<std::u32string> Decode(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes; 0xE6 >> 4 is
    // 0xE, so three. A stray continuation byte such as 0x80 fits no case and gives 0.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // Stops before reading past the end of a cut-off sequence. A length of 0 must also leave here,
    // as it would never advance the loop.
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    // The shift keeps the payload bits of the lead byte: five for two bytes, four for three, three
    // for four. For É, bytes C3 89, this gives 3, and the loop makes (3 << 6) | 9 = 0xC9.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next >> 6) != 0x2) return std::nullopt;
      cp = (cp << 6) | (next & 0x3F);
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// Lower case for the cased scripts these lists use: Latin-1 and basic Cyrillic.
char32_t Fold(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  // Ё and its neighbours lie 0x50 below their small forms, not 0x20: 0x401 becomes 0x451.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

// Includes characters that pass for a plain space, hyphen or apostrophe, or cannot be seen at all:
// U+00A0 and U+3000 are spaces, U+2010 and U+2011 hyphens, U+2019 a curly apostrophe, and U+200B
// has no width.
bool IsSeparatorLike(char32_t c) {
  return c == U' ' || c == U'-' || c == U'\'' || c == U'\t' || c == 0xA0 || c == 0x2010 || c == 0x2011 ||
         c == 0x2019 || c == 0x3000 || c == 0x200B || c < 0x20;
}

TEST(ElementTranslations, EveryEntryIsOneNonEmptyWord) {
  for (const NamedList& l : AllLists()) {
    for (std::size_t i = 0; i < l.list->size(); ++i) {
      const std::string_view entry = (*l.list)[i];
      EXPECT_FALSE(entry.empty()) << l.name << " " << i + 1;
      const auto decoded = Decode(entry);
      // Must be an ASSERT, because the loop below dereferences the result.
      ASSERT_TRUE(decoded.has_value()) << l.name << " " << i + 1 << " is not UTF-8";
      for (const char32_t c : *decoded) {
        EXPECT_FALSE(IsSeparatorLike(c)) << l.name << " " << i + 1 << ": " << entry;
      }
    }
  }
}

TEST(ElementTranslations, NamesWithinAListDifferAlsoIgnoringCase) {
  for (const NamedList& l : AllLists()) {
    std::map<std::u32string, std::size_t> seen;
    for (std::size_t i = 0; i < l.list->size(); ++i) {
      // An entry that does not decode becomes an empty name here; a single one goes unnoticed, as
      // the encoding is the previous test's concern.
      std::u32string folded = Decode((*l.list)[i]).value_or(U"");
      for (char32_t& c : folded) c = Fold(c);
      // emplace leaves an existing entry alone, so on a clash it->second is the atomic number that
      // had the name first.
      const auto [it, inserted] = seen.emplace(folded, i + 1);
      EXPECT_TRUE(inserted) << l.name << ": " << i + 1 << " and " << it->second << " read the same";
    }
  }
}

TEST(ElementTranslations, CaseFoldCoversTheScriptsInUse) {
  // The uniqueness test is only as good as its fold.
  const std::vector<std::pair<std::string_view, std::string_view>> samePairs = {
      {"ÉTAIN", "étain"}, {"ZÄSIUM", "zäsium"}, {"ВОДОРОД", "водород"}, {"ЁЖ", "ёж"}};
  for (const auto& [upper, lower] : samePairs) {
    std::u32string a = Decode(upper).value(), b = Decode(lower).value();
    // Only the upper-case side is folded, so the result must equal the true small letters and not
    // merely another folded form.
    for (char32_t& c : a) c = Fold(c);
    EXPECT_EQ(a, b) << upper;
  }
  // Every cased letter in the lists lies where the fold is complete.
  for (const NamedList& l : AllLists()) {
    for (const std::string_view entry : *l.list) {
      for (const char32_t c : Decode(entry).value_or(U"")) {
        const bool latin1 = c < 0x100;
        const bool combiningMark = c >= 0x300 && c <= 0x36F;
        // The range ends at 0x45F, where Fold sends its last capital, 0x40F. A letter outside all
        // four groups, such as U+0141, fails here and shows that Fold needs another range.
        const bool cyrillic = c >= 0x400 && c <= 0x45F;
        const bool uncased = (c >= 0x600 && c <= 0x6FF) || c >= 0x3000;  // Arabic, kana, CJK, Hangul
        EXPECT_TRUE(latin1 || combiningMark || cyrillic || uncased) << l.name << ": " << entry;
      }
    }
  }
}

TEST(ElementTranslations, BritishAndAmericanEnglishDifferInThreeNames) {
  const std::map<int, std::pair<std::string_view, std::string_view>> differences = {
      {13, {"Aluminium", "Aluminum"}}, {16, {"Sulphur", "Sulfur"}}, {55, {"Caesium", "Cesium"}}};
  for (int z = 1; z <= 118; ++z) {
    const auto i = static_cast<std::size_t>(z - 1);
    const auto difference = differences.find(z);
    // Elements missing from the map must match exactly, so a fourth difference fails just as a
    // lost one does.
    if (difference == differences.end()) {
      EXPECT_EQ(ElementTranslations::elementsEnglish[i], ElementTranslations::elementsEnglishAmerican[i]) << z;
    } else {
      EXPECT_EQ(ElementTranslations::elementsEnglish[i], difference->second.first);
      EXPECT_EQ(ElementTranslations::elementsEnglishAmerican[i], difference->second.second);
    }
  }
}

TEST(ElementTranslations, RussianMoscoviumCarriesItsCombiningAccent) {
  const std::string_view name = ElementTranslations::elementsRussian[115 - 1];
  EXPECT_EQ(name, "\u041C\u043E\u0441\u043A\u043E\u0301\u0432\u0438\u0439");
  EXPECT_NE(name.find("\xCC\x81"), std::string_view::npos);
  // The accent sits on a plain о, not on a precomposed letter.
  EXPECT_EQ(name.find("\u00F3"), std::string_view::npos);
  // find counts bytes: the four Cyrillic letters before this о take two each, so it starts at 8.
  EXPECT_EQ(name.find("\u043E\u0301"), 8u);
}

TEST(ElementTranslations, ScriptsAndAnchorsOfTheLists) {
  struct Anchor {
    const NameList* list;
    int z;
    std::string_view name;
  };
  // A known name at a fixed atomic number shows that a list holds its own language and is not
  // shifted. Hydrogen tells the two Chinese lists apart, since both use the Latin names for 117
  // and 118.
  const std::vector<Anchor> anchors = {
      {&ElementTranslations::elementsGerman, 1, "Wasserstoff"},
      {&ElementTranslations::elementsGerman, 55, "Z\u00E4sium"},
      {&ElementTranslations::elementsFrench, 50, "\u00C9tain"},
      {&ElementTranslations::elementsSpanish, 1, "Hidr\u00F3geno"},
      {&ElementTranslations::elementsPortuguese, 24, "Cr\u00F4mio"},
      {&ElementTranslations::elementsItalian, 91, "Protoattinio"},
      {&ElementTranslations::elementsIndonesian, 16, "Belerang"},
      {&ElementTranslations::elementsJapanese, 1, "\u6C34\u7D20"},
      {&ElementTranslations::elementsKorean, 1, "\uC218\uC18C"},
      {&ElementTranslations::elementsChineseTraditional, 1, "\u6C2B"},
      {&ElementTranslations::elementsChineseSimplified, 1, "\u6C22"},
      {&ElementTranslations::elementsChineseTraditional, 117, "Tennessine"},
      {&ElementTranslations::elementsChineseTraditional, 118, "Oganesson"},
      {&ElementTranslations::elementsChineseSimplified, 117, "Tennessine"},
      {&ElementTranslations::elementsChineseSimplified, 118, "Oganesson"},
      {&ElementTranslations::elementsRussian, 1, "\u0412\u043E\u0434\u043E\u0440\u043E\u0434"},
      {&ElementTranslations::elementsArabic, 1, "\u0647\u064A\u062F\u0631\u0648\u062C\u064A\u0646"},
      {&ElementTranslations::elementsEnglish, 118, "Oganesson"},
  };
  for (const Anchor& a : anchors) EXPECT_EQ((*a.list)[static_cast<std::size_t>(a.z - 1)], a.name) << a.name;

  // Arabic is stored unshaped: base letters, no presentation forms.
  for (const std::string_view entry : ElementTranslations::elementsArabic) {
    for (const char32_t c : Decode(entry).value_or(U"")) {
      // Presentation forms are encoded from U+FB50 upwards, so a shaped letter falls outside this
      // block, as would a Latin letter or a space.
      EXPECT_TRUE(c >= 0x600 && c <= 0x6FF) << entry;
    }
  }
}

TEST(ElementTranslations, PagesSelectTheirLanguagesLists) {
  std::set<const NameList*> distinct;
  for (const NamedList& l : AllLists()) {
    EXPECT_EQ(ElementTranslations::ListForPage(l.page), l.list) << "page " << l.page;
    distinct.insert(l.list);
  }
  // The set holds addresses, so 14 means that no two pages share a list.
  EXPECT_EQ(distinct.size(), 14u);
  for (const int page : {0, -1, 15, 1000}) EXPECT_EQ(ElementTranslations::ListForPage(page), nullptr) << page;
}

TEST(ElementTranslations, CatalogueNamesAreTheEnglishListsButForTheirSpelling) {
  PeriodicTable table;
  table.InitializeCategories();
  table.InitializeElements();
  for (const Element& e : table.Elements) {
    const auto i = static_cast<std::size_t>(e.AtomicNumber - 1);
    // Sulfur and Cesium follow the American list, but element 13 does not: it must read Aluminium
    // although the lists differ there too.
    const bool american = e.AtomicNumber == 16 || e.AtomicNumber == 55;
    const NameList& list =
        american ? ElementTranslations::elementsEnglishAmerican : ElementTranslations::elementsEnglish;
    EXPECT_EQ(e.AtomicName, list[i]) << e.AtomicNumber;
  }
}

}  // namespace
}  // namespace valence
