// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include "catalogue/element_translations.h"
#include "platform/core/decimal.h"
#include "platform/text/text_services.h"
#include "quiz/game_controller.h"

namespace valence {

namespace {

// Judges a typed answer and supplies the correct one for display. Typed text is cut to its first
// word, lowercased and compared with the forms accepted for the current game type's page; a match
// yields the current element, anything else a placeholder element, and both carry the typed word
// away with them. These constants are the page numbers that the parser and the display method both
// branch on, so a new page needs a branch in each.
constexpr int kNZ = 1, kNS = 2, kNW = 3, kZN = 4, kSN = 5, kWN = 6;

// Length in bytes of the first word: up to the first space, tab, line break or ideographic space.
std::size_t FirstWordLength(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return i;
    // The ideographic space takes three bytes in UTF-8, hence the three-byte comparison. Near the
    // end of the text substr returns fewer bytes, which cannot match.
    if (text.substr(i, 3) == "\u3000") return i;
  }
  return text.size();
}

// Leading blanks are skipped, so that a space typed before the answer does not turn it into an empty word.
std::string_view FirstWord(std::string_view text) {
  std::size_t start = 0;
  // A length of 0 means a blank at the start. The size test has to come first, because an
  // exhausted text also gives 0 and the loop would run past the end. For "  iron ore" start stops
  // at 2 and the word is "iron".
  while (start < text.size() && FirstWordLength(text.substr(start)) == 0) {
    start += text.substr(start, 3) == "\u3000" ? 3 : 1;
  }
  text.remove_prefix(start);
  // The result is a view into the caller's text, valid only as long as that text is.
  return text.substr(0, FirstWordLength(text));
}

}  // namespace

bool GameController::IsBlankAnswer(std::string_view typedText) { return FirstWord(typedText).empty(); }

bool GameController::EqualWithoutDiacritics(std::string_view input1, std::string_view input2) {
  return platform::EqualIgnoringAccents(input1, input2);
}

// Without a current element or game type no comparison is made and the answer counts as wrong. The
// returned reference points to the current element or to a placeholder owned by the controller,
// and a later answer can overwrite its MostRecentTextInput.
Element& GameController::ParseTextInputString(std::string_view typedText) {
  const std::string_view word = FirstWord(typedText);
  const std::string languageName = currentLanguage ? currentLanguage->name : std::string();
  // The null test matters: with no current language and no Arabic object, the two null pointers
  // would compare equal.
  const bool isArabic = currentLanguage != nullptr && currentLanguage == arabic.get();
  auto lower = [&](std::string_view text) { return platform::ToLowerCulture(text, languageName); };
  const std::string a = lower(platform::Trim(word));

  bool isRight = false;
  if (currentElement != nullptr && currentGameType != nullptr) {
    const Element& c = *currentElement;
    const int z = c.AtomicNumber;
    const int page = currentGameType->page;
    if (page == kZN || page == kWN || page == kSN) {
      const std::string name = lower(GetLocalizedElementName(z, false));
      isRight = EqualWithoutDiacritics(a, name) || a == name;
      // The symbol is accepted on pages kZN and kWN but not on kSN: for iron, "fe" is right on the
      // first two and wrong on the third.
      if (page != kSN) isRight = isRight || a == lower(c.AtomicSymbol);
      if (isArabic && z >= 1 && z <= 118) {
        // The displayed Arabic name is shaped and marked up, so the plain one is what accents are ignored on.
        const std::string plain = lower(ElementTranslations::elementsArabic[static_cast<std::size_t>(z - 1)]);
        isRight = isRight || a == plain || EqualWithoutDiacritics(a, plain);
      }
      if (const auto alternative = c.AlternativeAtomicNames.find(languageName);
          alternative != c.AlternativeAtomicNames.end()) {
        isRight = isRight || a == lower(alternative->second);
      }
    } else if (page == kNZ) {
      const std::string number = std::to_string(z);
      // The comparison is on text, so for element 26 "26" is right and "026" is wrong. Arabic
      // accepts plain and shaped digits.
      isRight = a == number || (isArabic && a == ShapeForCurrentLanguage(number));
    } else if (page == kNS) {
      isRight = a == lower(c.AtomicSymbol);
    } else if (page == kNW) {
      std::vector<std::string> candidates;
      // A zero weight means the mass number is asked for instead, with or without brackets: 294
      // accepts "294" and "(294)". If the mass number is not positive either, the list stays empty
      // and no answer matches.
      if (c.AtomicWeight.IsZero()) {
        if (c.MassNumber > 0) {
          const std::string m = std::to_string(c.MassNumber);
          candidates = {m, "(" + m + ")"};
          if (isArabic) {
            const std::string shaped = ShapeForCurrentLanguage(m);
            candidates.push_back(shaped);
            candidates.push_back("(" + shaped + ")");
          }
        }
      } else {
        // The length includes the decimal mark, so one less is the digit count. For 55.845 the
        // length is 6 and p runs over 3, 4 and 5. Point and comma are both accepted in every
        // language.
        const int fullLength = static_cast<int>(c.AtomicWeight.ToString().size());
        for (int p = 3; p <= fullLength - 1; ++p) {
          std::vector<std::string> forms = {StringByNumberOfDigits(c.AtomicWeight, DecimalCategory::point, p),
                                            StringByNumberOfDigits(c.AtomicWeight, DecimalCategory::comma, p)};
          if (isArabic) {
            forms.push_back(StringByNumberOfDigits(c.AtomicWeight, DecimalCategory::arabicComma, p));
            // The count n is fixed before the loop because the body appends to the same vector;
            // testing against the growing size would never end.
            for (std::size_t i = 0, n = forms.size(); i < n; ++i) forms.push_back(ShapeForCurrentLanguage(forms[i]));
          }
          candidates.insert(candidates.end(), forms.begin(), forms.end());
        }
      }
      for (const std::string& candidate : candidates) isRight = isRight || a == candidate;
    }
  }

  Element* result = currentElement;
  if (!isRight) {
    const int z = currentElement ? currentElement->AtomicNumber : 0;
    // Each element has its own placeholder, so a wrong answer for element 26 goes to slot 26 and
    // leaves the text kept for others alone. Slot 0 serves when there is no element in range.
    const std::size_t slot = z >= 1 && z <= 118 ? static_cast<std::size_t>(z) : 0;
    std::unique_ptr<Element>& placeholder = textInputPlaceholders[slot];
    if (!placeholder) {
      // Created on the first wrong answer and reused afterwards. The number -1 lies outside 1 to
      // 118, so it cannot pass for a real element.
      placeholder = std::make_unique<Element>(-1, "-1", "-1", *platform::Decimal::FromParts(-1, 0),
                                              &periodicTable.Unclassified, -1, -1);
    }
    result = placeholder.get();
  }
  // Uses the word as typed, not the lowercased copy, so "Iron ore" is kept from "Iron" with its
  // capital. It is recorded for right and wrong answers alike.
  result->MostRecentTextInput = ShapeForCurrentLanguage(std::string(word));
  return *result;
}

// Works on the element passed in, not on currentElement, so it can also describe an earlier
// question. It gives an empty string when there is no game type or the page is outside 1 to 6.
std::string GameController::GetCurrentAnswerStringTextInputQuiz(const Element& thisElement) const {
  if (currentGameType == nullptr) return "";
  const int z = thisElement.AtomicNumber;
  switch (currentGameType->page) {
    case kZN:
    case kWN:
      return GetLocalizedElementName(z, true);
    case kSN:
      return GetLocalizedElementName(z, false);
    case kNZ:
      return GetLocalizedNumberString(static_cast<float>(z));
    case kNS:
      return thisElement.AtomicSymbol;
    case kNW:
      return GetLocalizedAtomicWeightString(thisElement, true);
    default:
      return "";
  }
}

}  // namespace valence
