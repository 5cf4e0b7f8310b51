// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "localization/game_translations.h"
#include "localization/typed_answer_captions.h"
#include "support/game_fixture.h"

namespace valence {
namespace {

TEST(TypedAnswerCaptions, EveryLanguageHasAllThree) {
  for (const char* name : {"English", "EnglishAmerican", "French", "Spanish", "Portuguese", "German",
                           "ChineseSimplified", "ChineseTraditional", "Japanese", "Russian", "Korean", "Italian",
                           "Indonesian", "Arabic"}) {
    const TypedAnswerCaptions& c = TypedAnswerCaptionsFor(name);
    EXPECT_FALSE(c.nameOrSymbol.empty() || c.elementName.empty() || c.atomicSymbol.empty()) << name;
    // The substring test leaves out both "English" and "EnglishAmerican". Each other language
    // needs its own element caption, so one that fell back to the English texts fails here.
    if (std::string_view(name).find("English") == std::string_view::npos) {
      EXPECT_NE(c.elementName, TypedAnswerCaptionsFor("English").elementName) << name;
    }
  }
  // An unknown name gets the English captions, not empty ones or an error.
  EXPECT_EQ(TypedAnswerCaptionsFor("Klingon").elementName, "Element Name");
}

TEST(TypedAnswerCaptions, TheEmptyFieldNamesWhatToType) {
  testing::GameFixture f;
  f.Start();
  f.Frames(1);
  GameController& g = *f.game;
  g.currentLanguage = g.german.get();
  g.gameTranslations->ChangeGameLanguage(g.german.get());
  // The pairs copy their strings when they are built, so the change to German has to come first.
  // Built earlier, atomicNumber and atomicWeight would hold the previous language's texts.
  const std::pair<GameType*, std::string> cases[] = {
      {&GameController::nameToAtomicNumber, g.gameTranslations->atomicNumber},
      {&GameController::nameToAtomicSymbol, "Elementsymbol"},
      {&GameController::nameToAtomicWeight, g.gameTranslations->atomicWeight},
      {&GameController::atomicNumberToName, "Name oder Symbol"},
      {&GameController::atomicSymbolToName, "Elementname"},
      {&GameController::atomicWeightToName, "Name oder Symbol"},
  };
  for (const auto& [type, caption] : cases) {
    g.currentGameType = type;
    EXPECT_EQ(g.TextInputPlaceholderCaption(), caption) << type->abbreviation;
    // Two of the expected captions are read from the translations. If they were empty, an empty
    // placeholder would match them and the comparison above would pass.
    EXPECT_FALSE(caption.empty());
  }
  g.currentLanguage = g.arabic.get();
  g.gameTranslations->ChangeGameLanguage(g.arabic.get());
  g.currentGameType = &GameController::atomicSymbolToName;
  // rfind with position 0 tests only the start of the string: it returns 0 when the caption begins
  // with the tag and npos otherwise.
  EXPECT_EQ(g.TextInputPlaceholderCaption().rfind(GameTranslations::blackRichTextTag, 0), 0u);
}

}  // namespace
}  // namespace valence
