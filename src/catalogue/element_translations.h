// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The element names shown and accepted in each display language. Entry Z - 1 of a list names the
// element with atomic number Z. Texts are UTF-8; Arabic is in logical order, not yet shaped.

#include <array>
#include <string_view>

namespace valence {

struct ElementTranslations {
  using NameList = std::array<std::string_view, 118>;

  static const NameList elementsEnglish;  // British forms
  static const NameList elementsEnglishAmerican;
  static const NameList elementsGerman;
  static const NameList elementsSpanish;
  static const NameList elementsFrench;
  static const NameList elementsJapanese;
  static const NameList elementsChineseTraditional;
  static const NameList elementsChineseSimplified;
  static const NameList elementsPortuguese;
  static const NameList elementsKorean;
  static const NameList elementsRussian;
  static const NameList elementsItalian;
  static const NameList elementsArabic;
  static const NameList elementsIndonesian;

  // The list of the language with this page number (1 English ... 14 American English); null for
  // any other page.
  static const NameList* ListForPage(int page);
};

}  // namespace valence
