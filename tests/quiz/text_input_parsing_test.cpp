// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <map>
#include <string>

#include "catalogue/element_translations.h"
#include "platform/core/decimal.h"
#include "platform/text/text_services.h"
#include "support/game_fixture.h"

namespace valence {
namespace {

using testing::GameFixture;

// Exercises the judging of typed answers. ParseTextInputString takes only the text and reads the
// language, game type and asked element from the controller, so the tests set those fields first,
// and a value stays in force until it is replaced. The verdict is the identity of the returned
// element: the asked element itself for a right answer, a placeholder with atomic number -1 for a
// wrong one, which is why results are compared by address. A table of single cases comes first,
// then the placeholder's behaviour and the answer text shown to the player, and at the end sweeps
// over the name lists of all languages.
class TextInputParsing : public ::testing::Test {
 protected:
  void SetUp() override {
    f.Start();
    g().currentGameFormat = &GameController::textInputGameFormat;
  }
  GameController& g() { return *f.game; }
  // Atomic numbers count from 1 and the vector from 0, so E(26) is Elements[25]; z must lie
  // between 1 and 118, as the index is not checked. The reference leads into the controller's own
  // table, so its address can be compared with a judged result.
  Element& E(int z) { return g().periodicTable.Elements[static_cast<std::size_t>(z - 1)]; }
  // Lets the case tables name a game type by a plain number. A page that none of the six records
  // has gives null, which the judging treats as nothing to judge.
  GameType* Type(int page) {
    for (GameType* t : {&GameController::nameToAtomicNumber, &GameController::nameToAtomicSymbol,
                        &GameController::nameToAtomicWeight, &GameController::atomicNumberToName,
                        &GameController::atomicSymbolToName, &GameController::atomicWeightToName}) {
      if (t->page == page) return t;
    }
    return nullptr;
  }
  GameFixture f;
};

// Page numbers for Type, so they must agree with the page field of the records: WN is 6, the page
// of atomicWeightToName. In the tables NZ asks for the atomic number, NS for the symbol, NW for
// the weight, and the other three for the name.
constexpr int NZ = 1, NS = 2, NW = 3, ZN = 4, SN = 5, WN = 6;

// The weight rows follow from rounding. The typed number must equal the stored weight rounded to
// as many decimals as were typed, with at least three digits in all and no more than are stored.
// For uranium's 238.02891, the texts 238, 238.03 and 238.029 pass; 238.028 is cut off instead of
// rounded and fails, and 238.028910 has one digit too many. For oxygen's 15.999, 16.0 passes and
// 16 is too short.
TEST_F(TextInputParsing, WhichTypedTextsAreRight) {
  struct Case {
    const char* language;
    int type;
    int z;
    std::string typed;
    // Numbers are judged by their spelling, not their value: 026 and 26.0 are both wrong for
    // element 26. A mass number needs both parentheses or none, and Arabic-Indic digits count only
    // when the language is Arabic.
    bool right;
  };
  const Case cases[] = {
      // Names: case and accents do not matter, only the first word counts.
      {"English", ZN, 6, "Carbon", true},
      {"English", ZN, 6, "CARBON", true},
      {"English", ZN, 6, "carbon", true},
      {"English", ZN, 6, "carbon dioxide", true},
      {"English", ZN, 6, "dioxide carbon", false},
      {"English", ZN, 6, "  carbon", true},
      {"English", ZN, 6, "carbon\t", true},
      {"English", ZN, 6, "carbo", false},
      {"English", ZN, 6, "carbonn", false},
      {"English", ZN, 6, "", false},
      {"English", ZN, 6, "   ", false},
      {"English", ZN, 7, "carbon", false},
      // The symbol is an answer when the name is asked for, except when the symbol is the question.
      {"English", ZN, 6, "c", true},
      {"English", ZN, 6, "C", true},
      {"English", WN, 6, "C", true},
      {"English", SN, 6, "carbon", true},
      {"English", SN, 6, "C", false},
      {"English", SN, 6, "c", false},
      {"French", ZN, 2, "Hélium", true},
      {"French", ZN, 2, "HÉLIUM", true},
      {"French", ZN, 2, "helium", true},
      {"French", SN, 2, "Helium", true},
      {"French", ZN, 2, "he", true},
      {"German", WN, 26, "eisen", true},
      {"French", ZN, 42, "Molybdene", true},
      {"French", ZN, 42, "molybdène", true},
      {"Russian", ZN, 115, "Московий", true},  // the stored name carries a stress mark
      {"Russian", ZN, 115, "московии", true},
      // Voicing marks make other kana: potassium and gallium are told apart.
      {"Japanese", ZN, 19, "カリウム", true},
      {"Japanese", ZN, 19, "ガリウム", false},
      {"Japanese", ZN, 31, "ガリウム", true},
      {"Japanese", ZN, 31, "カリウム", false},
      {"Japanese", SN, 31, "カリウム", false},
      {"Japanese", ZN, 31, "\u30AB\u3099リウム", true},  // ga typed as ka and a combining voicing mark
      {"German", WN, 26, "iron", false},
      {"Russian", ZN, 6, "УГЛЕРОД", true},
      {"Japanese", ZN, 6, "炭素", true},
      // Aluminium: British English takes both forms, American English only its own.
      {"English", ZN, 13, "aluminium", true},
      {"English", ZN, 13, "Aluminum", true},
      {"EnglishAmerican", ZN, 13, "aluminum", true},
      {"EnglishAmerican", ZN, 13, "aluminium", false},
      {"English", SN, 13, "aluminum", true},
      // Arabic names are typed unshaped, with or without their marks.
      {"Arabic", ZN, 26, "حديد", true},
      {"Arabic", ZN, 26, "fe", true},
      {"Arabic", SN, 26, "fe", false},
      {"Arabic", SN, 26, "حديد", true},
      {"Arabic", ZN, 13, "ألومنيوم", true},
      {"Arabic", ZN, 13, "الومنيوم", true},
      {"Arabic", ZN, 26, "نحاس", false},
      // Atomic numbers.
      {"English", NZ, 26, "26", true},
      {"English", NZ, 26, " 26 ", true},
      {"English", NZ, 26, "026", false},
      {"English", NZ, 26, "26.0", false},
      {"English", NZ, 26, "fe", false},
      {"English", NZ, 26, "\u0662\u0666", false},
      {"Arabic", NZ, 26, "26", true},
      {"Arabic", NZ, 26, "\u0662\u0666", true},
      // Symbols.
      {"English", NS, 26, "fe", true},
      {"English", NS, 26, "FE", true},
      {"English", NS, 26, "Fe", true},
      {"English", NS, 26, "iron", false},
      {"English", NS, 26, "f", false},
      // Weights: any precision from three digits up to the full one, with a point or a comma.
      {"English", NW, 1, "1.01", true},
      {"English", NW, 1, "1,01", true},
      {"English", NW, 1, "1.008", true},
      {"English", NW, 1, "1,008", true},
      {"English", NW, 1, "1", false},
      {"English", NW, 1, "1.0", false},
      {"English", NW, 1, "1.0080", false},
      {"English", NW, 1, "1\u066B008", false},
      {"French", NW, 1, "1.008", true},
      {"English", NW, 2, "4.00", true},
      {"English", NW, 2, "4.003", true},
      {"English", NW, 2, "4,0026", true},
      {"English", NW, 2, "4.00260", true},
      {"English", NW, 2, "4.002602", true},
      {"English", NW, 2, "4.0", false},
      {"English", NW, 2, "4", false},
      {"English", NW, 8, "16.0", true},
      {"English", NW, 8, "16,00", true},
      {"English", NW, 8, "15.999", true},
      {"English", NW, 8, "16", false},
      {"English", NW, 92, "238", true},
      {"English", NW, 92, "238.0", true},
      {"English", NW, 92, "238,03", true},
      {"English", NW, 92, "238.029", true},
      {"English", NW, 92, "238.0289", true},
      {"English", NW, 92, "238.02891", true},
      {"English", NW, 92, "238.00", false},
      {"English", NW, 92, "238.028", false},
      {"English", NW, 92, "238.028910", false},
      {"English", NW, 14, "28.1", true},
      {"English", NW, 14, "28.09", true},
      {"English", NW, 14, "28.08", false},
      // Mass numbers, with and without parentheses.
      {"English", NW, 118, "294", true},
      {"English", NW, 118, "(294)", true},
      {"English", NW, 118, "294)", false},
      {"English", NW, 118, "(294", false},
      {"English", NW, 43, "98", true},
      {"English", NW, 43, "(98)", true},
      {"English", NW, 43, "97", false},
      // Arabic weights: unshaped and shaped, with either separator.
      {"Arabic", NW, 1, "1\u066B008", true},
      {"Arabic", NW, 1, "\u0661\u066B\u0660\u0660\u0668", true},
      {"Arabic", NW, 1, "\u0661\u066B\u0660\u0661", true},
      {"Arabic", NW, 1, "\u0661.\u0660\u0661", true},
      {"Arabic", NW, 1, "\u0661,\u0660\u0660\u0668", true},
      {"Arabic", NW, 1, "1.01", true},
      {"Arabic", NW, 1, "1,008", true},
      {"Arabic", NW, 1, "\u0661", false},
      {"Arabic", NW, 43, "98", true},
      {"Arabic", NW, 43, "(98)", true},
      {"Arabic", NW, 43, "\u0669\u0668", true},
      {"Arabic", NW, 43, "(\u0669\u0668)", true},
  };
  for (const Case& c : cases) {
    g().currentLanguage = g().StringToGameLanguage(c.language);
    // Ends the test if a name in the table resolves to another language; otherwise the row would
    // be judged by the wrong rules and its result would mean nothing.
    ASSERT_EQ(g().currentLanguage->name, c.language);
    g().currentGameType = Type(c.type);
    g().currentElement = &E(c.z);
    const Element& result = g().ParseTextInputString(c.typed);
    EXPECT_EQ(&result == &E(c.z), c.right)
        << c.language << " type " << c.type << " element " << c.z << " typed \"" << c.typed << '"';
  }
}

TEST_F(TextInputParsing, WrongAnswersResolveToAPlaceholderThatKeepsTheTypedWord) {
  g().currentLanguage = g().english.get();
  g().currentGameType = Type(ZN);
  g().currentElement = &E(6);
  Element& right = g().ParseTextInputString("Carbon dioxide");
  EXPECT_EQ(&right, &E(6));
  // The element keeps the first word only, in the case it was typed, although the comparison
  // itself ignores case.
  EXPECT_EQ(E(6).MostRecentTextInput, "Carbon");

  Element& wrong = g().ParseTextInputString("Nitrogen gas");
  EXPECT_NE(&wrong, &E(6));
  // The fields checked here hold -1 or the Unclassified category, so the placeholder cannot pass
  // for one of the 118 elements. What the player typed is found in MostRecentTextInput.
  EXPECT_EQ(wrong.AtomicNumber, -1);
  EXPECT_EQ(wrong.AtomicName, "-1");
  EXPECT_EQ(wrong.AtomicSymbol, "-1");
  EXPECT_EQ(wrong.AtomicWeight, *platform::Decimal::Parse("-1"));
  EXPECT_EQ(wrong.Category, &g().periodicTable.Unclassified);
  EXPECT_EQ(wrong.Column, -1);
  EXPECT_EQ(wrong.Row, -1);
  EXPECT_EQ(wrong.MostRecentTextInput, "Nitrogen");
  EXPECT_EQ(E(6).MostRecentTextInput, "Carbon") << "a wrong answer leaves the element's own typed word";

  // Each asked element has its own placeholder, so the end screen shows every element's wrong word.
  E(6).MostRecentIncorrectAnswer = &wrong;
  g().currentElement = &E(8);
  Element& otherWrong = g().ParseTextInputString("Sulfur");
  EXPECT_NE(&otherWrong, &wrong);
  // Making a second placeholder must neither move nor overwrite the first, because the stored
  // pointer and the reference above still lead to it.
  EXPECT_EQ(E(6).MostRecentIncorrectAnswer->MostRecentTextInput, "Nitrogen");
  EXPECT_EQ(otherWrong.MostRecentTextInput, "Sulfur");
  // Asking the same element again reuses its placeholder instead of making more.
  g().currentElement = &E(6);
  // Reuse means that an older pointer sees the newest word: the MostRecentIncorrectAnswer set
  // above read Nitrogen before this call and reads Boron after it.
  EXPECT_EQ(&g().ParseTextInputString("Boron"), &wrong);
  EXPECT_EQ(wrong.MostRecentTextInput, "Boron");
}

TEST_F(TextInputParsing, ArabicTypedWordIsKeptShaped) {
  g().currentLanguage = g().arabic.get();
  g().currentGameType = Type(ZN);
  g().currentElement = &E(26);
  EXPECT_EQ(&g().ParseTextInputString("حديد"), &E(26));
  EXPECT_EQ(E(26).MostRecentTextInput, platform::ShapeArabic("حديد", false, true));
  // Shows that shaping changes this word. If ShapeArabic returned its input, the check above would
  // pass for an unshaped text too.
  EXPECT_NE(E(26).MostRecentTextInput, "حديد");
  g().currentGameType = Type(NW);
  // 55 is wrong for iron's weight, which is shown as 55.85, and it also falls short of three
  // digits. It therefore lands in the placeholder, which shows that wrong words are converted as
  // well: the two Western digits come back as Arabic-Indic ones.
  Element& wrong = g().ParseTextInputString("55");
  EXPECT_EQ(wrong.AtomicNumber, -1);
  EXPECT_EQ(wrong.MostRecentTextInput, "\u0665\u0665");
}

TEST_F(TextInputParsing, NothingToJudgeGivesThePlaceholder) {
  // Counted after SetUp has run Start, so keys written during start-up do not disturb the
  // comparison at the end.
  const std::size_t storedKeys = f.prefs->All().size();
  g().currentLanguage = g().english.get();
  // Each of the three calls lacks one thing: a known game type, any game type, and an asked
  // element. The word carbon would be right for element 6 if its name were asked for, so the
  // refusal comes from the state and not from the text.
  GameType unknown{"Unknown", "XX", 9};
  g().currentGameType = &unknown;
  g().currentElement = &E(6);
  EXPECT_EQ(g().ParseTextInputString("carbon").AtomicNumber, -1);
  g().currentGameType = nullptr;
  EXPECT_EQ(g().ParseTextInputString("carbon").AtomicNumber, -1);
  g().currentGameType = Type(ZN);
  // Without an asked element there is none whose placeholder could be used, yet the call must
  // still return a valid reference, again with number -1.
  g().currentElement = nullptr;
  EXPECT_EQ(g().ParseTextInputString("carbon").AtomicNumber, -1);
  // Judging writes nothing to the store: recording the answer is the answer flow's job.
  EXPECT_EQ(f.prefs->All().size(), storedKeys);
}

// The shown answer mirrors what the judging accepts. When the number or the weight is the
// question, the symbol is a valid answer too and follows the name, as in Iron (Fe); when the
// symbol is the question, the name stands alone. Weights take the language's decimal separator, so
// German shows 55,85, and a mass number in parentheses gets a margin tag in front.
TEST_F(TextInputParsing, ExpectedAnswerShownAfterAWrongAnswer) {
  const struct {
    const char* language;
    int type;
    int z;
    std::string expected;
  } cases[] = {
      {"English", ZN, 26, "Iron (Fe)"},
      {"English", WN, 26, "Iron (Fe)"},
      {"English", SN, 26, "Iron"},
      {"English", NZ, 26, "26"},
      {"English", NS, 26, "Fe"},
      {"English", NW, 26, "55.85"},
      {"German", NW, 26, "55,85"},
      {"English", NW, 43, "<margin=0.33em>(98)"},
      {"Arabic", NZ, 26, "\u0662\u0666"},
      {"Arabic", NS, 26, "Fe"},
  };
  for (const auto& c : cases) {
    // The element is passed as an argument here, so only the language and the game type are set on
    // the controller.
    g().currentLanguage = g().StringToGameLanguage(c.language);
    g().currentGameType = Type(c.type);
    EXPECT_EQ(g().GetCurrentAnswerStringTextInputQuiz(E(c.z)), c.expected) << c.language << c.type << c.z;
  }
  GameType unknown{"Unknown", "XX", 0};
  g().currentGameType = &unknown;
  // A game type that is not one of the six gives an empty string, so callers get text in this case
  // too.
  EXPECT_EQ(g().GetCurrentAnswerStringTextInputQuiz(E(26)), "");
}

// The name with every non-spacing mark taken out, as a player without the accents on the keyboard types it.
std::string WithoutAnyMark(std::string_view name) {
  UErrorCode status = U_ZERO_ERROR;
  // Decomposing first turns a letter such as é into e and a separate accent, which the loop can
  // then drop on its own.
  const icu::UnicodeString decomposed = icu::Normalizer2::getNFDInstance(status)->normalize(
      icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))), status);
  icu::UnicodeString bare;
  // Steps by whole code points, because a character outside the basic plane takes two UTF-16 units
  // and a plain i++ would land in its middle.
  for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
    const UChar32 c = decomposed.char32At(i);
    // The Japanese voicing mark is a non-spacing mark as well, so ガ is reduced to カ, which is the
    // reason for the Japanese exception in the test that uses this helper.
    if (u_charType(c) != U_NON_SPACING_MARK) bare.append(c);
  }
  std::string out;
  // Puts together again what decomposition split without removing anything. Korean syllables, for
  // instance, fall apart into single letters; left that way, each such name would differ from its
  // stored form and be counted as accented.
  icu::Normalizer2::getNFCInstance(status)->normalize(bare, status).toUTF8String(out);
  return out;
}

// Each list's names typed as they are stored, judged for every element of the list.
TEST_F(TextInputParsing, NoNameOfAListIsTakenForAnotherElement) {
  ASSERT_EQ(g().gameLanguages.size(), 14u);
  for (GameLanguage* language : g().gameLanguages) {
    const ElementTranslations::NameList* names = ElementTranslations::ListForPage(language->page);
    ASSERT_NE(names, nullptr) << language->name;
    g().currentLanguage = language;
    // With the number as the question, both name and symbol are accepted, so a name in one list
    // that spells another element's symbol would show up here as well.
    g().currentGameType = Type(ZN);
    // Every pair is tried: 118 x 118 = 13,924 calls for each language and 194,936 for the
    // fourteen.
    for (int asked = 1; asked <= 118; ++asked) {
      g().currentElement = &E(asked);
      for (int typed = 1; typed <= 118; ++typed) {
        const std::string text((*names)[static_cast<std::size_t>(typed - 1)]);
        const bool right = &g().ParseTextInputString(text) == &E(asked);
        // Catches both directions: an element's own name refused, and another element's name
        // accepted. Since only the first word is compared, two names that begin with the same word
        // would fail too. The message is built only for a mismatch.
        if (right != (typed == asked)) {
          ADD_FAILURE() << language->name << ": \"" << text << "\" (element " << typed << ") judged "
                        << (right ? "right" : "wrong") << " for element " << asked;
        }
      }
    }
  }
}

// Where leaving out the marks still spells the same name, the plain spelling is right; in Japanese it
// spells another word (ガリウム becomes カリウム), so it is wrong.
TEST_F(TextInputParsing, AccentedNamesAreMatchedByTheirPlainSpelling) {
  std::map<std::string, int> accentedNames;
  for (GameLanguage* language : g().gameLanguages) {
    const ElementTranslations::NameList* names = ElementTranslations::ListForPage(language->page);
    ASSERT_NE(names, nullptr) << language->name;
    g().currentLanguage = language;
    const bool marksMakeOtherLetters = language->name == "Japanese";
    for (GameType* type : {Type(ZN), Type(SN), Type(WN)}) {
      g().currentGameType = type;
      for (int z = 1; z <= 118; ++z) {
        const std::string_view name = (*names)[static_cast<std::size_t>(z - 1)];
        const std::string plain = WithoutAnyMark(name);
        if (plain == name) continue;  // no accent
        // The same names come round for each of the three game types; counting them for one type
        // alone counts each name once.
        if (type == Type(ZN)) ++accentedNames[language->name];
        g().currentElement = &E(z);
        // The right-hand side is false for Japanese, so there the plain spelling must be refused,
        // while in all other lists it must be accepted. Running all three types includes the
        // symbol question, where the symbol is no way to be right and the name has to match by
        // itself.
        EXPECT_EQ(&g().ParseTextInputString(plain) == &E(z), !marksMakeOtherLetters)
            << language->name << " type " << type->page << ": \"" << plain << "\" for \"" << name << '"';
      }
    }
  }
  // The lists that carry marks, so that the table above cannot pass empty.
  for (const char* language : {"German", "Spanish", "French", "Portuguese", "Russian", "Arabic", "Japanese"}) {
    // Indexing the map adds a zero for a language that was never counted, so a list without marks
    // fails here instead of being passed over.
    EXPECT_GT(accentedNames[language], 0) << language;
  }
  // Uses count, which adds no entry: each term is 1 if the language had at least one accented name
  // and 0 otherwise, so the sum is 0 only if none of the three had any.
  EXPECT_EQ(accentedNames.count("English") + accentedNames.count("Korean") + accentedNames.count("Italian"), 0u);
}

// This comparison is stricter than the judging built around it. It tells helium from Helium,
// though HÉLIUM is a right answer in French, so case has to be dealt with outside it. It also
// calls two empty strings equal, though an empty answer is judged wrong, so that refusal is not
// made here either.
TEST(EqualWithoutDiacritics, IgnoresMarksButNotLettersOrCase) {
  const struct {
    std::string a, b;
    bool equal;
  } cases[] = {
      {"helium", "hélium", true},  {"alumínio", "aluminio", true}, {"ألومنيوم", "الومنيوم", true},
      {"helium", "Helium", false}, {"fer", "feu", false},          {"", "", true},
      {"carbon", "carbone", false},
      {"ガリウム", "カリウム", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameController::EqualWithoutDiacritics(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace valence
