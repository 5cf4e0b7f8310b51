// SPDX-License-Identifier: GPL-3.0-or-later
// The samples the screens show besides the string tables speak the current language: the pictures of
// the format menu and the numbers on the squares behind a typed-answer quiz.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "localization/game_translations.h"
#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence {
namespace {

using testing::DriverHarness;

// Looks for the ASCII digits only. In UTF-8 the bytes of other characters are all 0x80 or above,
// so "79" gives true and "٧٩" gives false.
bool HasWesternDigit(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TEST(LocalizedSamples, FormatPicturesShowGoldAndHydrogenInTheLanguage) {
  for (const char* language : {"English", "German", "Japanese", "Russian", "Arabic"}) {
    SCOPED_TRACE(language);
    DriverHarness h({"--lang", language});
    h.Ok({{"cmd", "advance"}, {"seconds", 0.5}});  // the start-up's language change has run
    GameController& g = h.Game();
    const std::string gold = g.GetLocalizedElementName(79, false);
    // Both sides come from the running game, so this shows only that they agree. The digit check
    // and the fixed Russian word below would still fail if both had stayed English.
    EXPECT_EQ(testing::Get(h, "m2_multipleChoice_questionExample_Text")["label"]["text"], gold);
    const std::string one = testing::Get(h, "m2_textInput_numberExample_Text")["label"]["text"];
    EXPECT_EQ(one, g.gameTranslations->GetLocalizedAtomicNumberForGraphic(g.periodicTable.Elements.front()));
    const bool arabic = g.currentLanguage == g.arabic.get();
    // Arabic has to show no ASCII digit, while the other four languages have to show at least one.
    EXPECT_EQ(HasWesternDigit(one), !arabic) << one;
    if (std::string(language) == "Russian") {
      EXPECT_EQ(gold, "Золото");
    }
  }
}

TEST(LocalizedSamples, SquaresBehindATypedQuizUseTheQuizDigits) {
  for (const char* language : {"English", "Arabic"}) {
    SCOPED_TRACE(language);
    DriverHarness h({"--dt", "0.05", "--lang", language});
    // The squares take their numbers from the quiz being played, so it has to be running before
    // they are read.
    testing::StartQuiz(h, GameController::textInputGameFormat, GameController::atomicNumberToName,
                       GameController::level1);
    GameController& g = h.Game();
    const bool arabic = g.currentLanguage == g.arabic.get();
    int squares = 0;
    for (const auto& square : g.backgroundElements) {
      // Squares without an element have no atomic number to compare with and are not counted.
      if (square.Element == nullptr) continue;
      const std::string shown = square.PrimaryText->label()->text;
      EXPECT_EQ(HasWesternDigit(shown), !arabic) << shown;
      EXPECT_EQ(shown, g.ShapeForCurrentLanguage(std::to_string(square.Element->AtomicNumber)));
      ++squares;
    }
    // Without this count the test would pass when no square held an element, because the checks in
    // the loop would never run.
    EXPECT_GT(squares, 20);
  }
}

}  // namespace
}  // namespace valence
