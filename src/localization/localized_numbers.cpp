// SPDX-License-Identifier: GPL-3.0-or-later
#include <charconv>
#include <string>
#include <system_error>

#include "catalogue/element_translations.h"
#include "platform/text/text_services.h"
#include "quiz/game_controller.h"

namespace valence {

namespace {

// Turns weights, element names and plain numbers into text for the current language. Weights are
// padded to a fixed number of digits and given the language's decimal mark, and names come from
// the list for the language's page. Arabic text then goes through ShapeArabic, because the
// renderer draws characters in the order given. Markup and brackets are added outside the shaped
// part, so shaping does not touch them.
constexpr int kArabicPage = 13;
// The same text as GameTranslations::blackRichTextTag; a change to one has to be made in both.
constexpr std::string_view kArabicNamePrefix = "<material=\"Cambay Bold TMP\"><color=\"black\">";
constexpr std::string_view kArabicDecimalSeparator = "\u066B";

}  // namespace

std::string GameController::ShapeForCurrentLanguage(std::string text) const {
  // Arabic is recognised by its record here, while GetLocalizedElementName goes by page, so the
  // Arabic record must keep page 13.
  if (currentLanguage == nullptr || currentLanguage != arabic.get()) return text;
  return platform::ShapeArabic(text, false, true);
}

std::string GameController::StringByNumberOfDigits(const platform::Decimal& weight, DecimalCategory decimalCategory,
                                                   int numberOfDigits) {
  std::string s = weight.ToGeneralString(numberOfDigits);
  const bool hasPoint = s.find('.') != std::string::npos;
  // Lengths are tiny; the difference cannot overflow.
  const int d = numberOfDigits - static_cast<int>(s.size());
  // The point takes up one character of the length, hence one zero more than the difference. For
  // four digits "12.1" has d = 0 and becomes "12.10", while "1.008" has d = -1 and stays.
  if (d >= 0 && hasPoint) {
    s.append(static_cast<std::size_t>(d) + 1, '0');
  } else if (d >= 1) {
    // A whole number gets its point first: "16" has d = 2 and becomes "16.00".
    s += '.';
    s.append(static_cast<std::size_t>(d), '0');
  }
  const std::size_t point = s.find('.');
  if (decimalCategory == DecimalCategory::point || point == std::string::npos) return s;
  // The mark is exchanged last, since the Arabic separator takes more than one byte in UTF-8 and
  // would upset the length count above.
  s.replace(point, 1, decimalCategory == DecimalCategory::comma ? std::string_view(",") : kArabicDecimalSeparator);
  return s;
}

std::string GameController::GetLocalizedAtomicWeightString(const Element& thisElement, bool isAdjustMargins) const {
  // A zero weight means there is none to show, so the mass number stands in brackets instead: 98
  // gives "(98)". isAdjustMargins matters only in this case.
  if (thisElement.AtomicWeight.IsZero()) {
    const std::string m = ShapeForCurrentLanguage(std::to_string(thisElement.MassNumber));
    return (isAdjustMargins ? "<margin=0.33em>(" : "(") + m + ")";
  }
  const DecimalCategory category = currentLanguage ? currentLanguage->decimalCategory : DecimalCategory::point;
  return ShapeForCurrentLanguage(StringByNumberOfDigits(thisElement.AtomicWeight, category, 4));
}

std::string GameController::GetLocalizedElementName(int atomicNumber, bool includeAtomicNumber) const {
  // Atomic numbers count from 1 and the lists from 0, so 118 reads index 117. Anything outside
  // that range gives an empty string.
  if (currentLanguage == nullptr || atomicNumber < 1 || atomicNumber > 118) return "";
  const ElementTranslations::NameList* names = ElementTranslations::ListForPage(currentLanguage->page);
  if (names == nullptr) return "";
  const auto i = static_cast<std::size_t>(atomicNumber - 1);
  const bool isArabic = currentLanguage->page == kArabicPage;
  std::string name = isArabic ? std::string(kArabicNamePrefix) + platform::ShapeArabic((*names)[i], false, true)
                              : std::string((*names)[i]);
  // The flag adds the atomic symbol. If the periodic table has no entry at this index, the bare
  // name is returned.
  if (!includeAtomicNumber || i >= periodicTable.Elements.size()) return name;
  const std::string& sym = periodicTable.Elements[i].AtomicSymbol;
  // Symbol first for Arabic, so that it reads correctly once the line is laid out right to left.
  if (isArabic) return "(" + sym + ") " + name;
  return name + " (" + sym + ")";
}

std::string GameController::GetLocalizedNumberString(float thisNumber) const {
  char buffer[64];
  // Plain notation, the fewest digits that read back as the same float.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, thisNumber, std::chars_format::fixed);
  // to_chars writes no terminating zero, so the string is built from the end pointer.
  const std::string text = result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
  return ShapeForCurrentLanguage(text);
}

}  // namespace valence
