// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/periodic_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace valence {
namespace {

// Pins down the 118 elements and ten categories of the periodic table: grid places, weights, mass
// numbers, names and box colours. The fixture builds a table for each test by running the
// initialisers in order, with mass numbers last because they are set on elements that already
// exist. Elements hold pointers to the Category members of their own table, so the tests compare
// addresses. The assertion here forbids copying and moving, which would leave those pointers aimed
// at the old object.
static_assert(!std::is_copy_constructible_v<PeriodicTable> && !std::is_move_constructible_v<PeriodicTable> &&
                  !std::is_copy_assignable_v<PeriodicTable> && !std::is_move_assignable_v<PeriodicTable>,
              "elements point into the table, so it must stay where it was built");

class PeriodicTableTest : public ::testing::Test {
 protected:
  PeriodicTableTest() {
    table.InitializeCategories();
    table.InitializeElements();
    table.InitializeMassNumbers();
  }
  // Relies on the order that the first test checks. Z(0) turns into a huge index, so at() throws
  // instead of reading outside the vector.
  const Element& Z(int atomicNumber) const { return table.Elements.at(static_cast<std::size_t>(atomicNumber - 1)); }

  PeriodicTable table;
};

TEST_F(PeriodicTableTest, ElementZIsAtIndexZMinusOne) {
  // An ASSERT, as Z() would throw for the missing elements of a shorter table.
  ASSERT_EQ(table.Elements.size(), 118u);
  std::set<std::string> symbols;
  for (int z = 1; z <= 118; ++z) {
    const Element& e = Z(z);
    EXPECT_EQ(e.AtomicNumber, z);
    // Also guards the indexing below, which needs at least one character.
    ASSERT_TRUE(e.AtomicSymbol.size() == 1 || e.AtomicSymbol.size() == 2) << z;
    // The cast matters: passing a negative char to isupper is undefined.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(e.AtomicSymbol[0]))) << z;
    if (e.AtomicSymbol.size() == 2) {
      EXPECT_TRUE(std::islower(static_cast<unsigned char>(e.AtomicSymbol[1]))) << z;
    }
    EXPECT_TRUE(symbols.insert(e.AtomicSymbol).second) << "symbol twice: " << e.AtomicSymbol;
  }
  EXPECT_EQ(Z(1).AtomicSymbol, "H");
  EXPECT_EQ(Z(26).AtomicSymbol, "Fe");
  EXPECT_EQ(Z(118).AtomicSymbol, "Og");
}

TEST_F(PeriodicTableTest, EveryGridPositionHoldsOneElementExceptTheFortyFourEmptyOnes) {
  std::set<std::pair<int, int>> expectedEmpty;  // (column, row)
  // Row 1 has 16 gaps, rows 2 and 3 have 10 each, and rows 8 and 9 have 4 each, 44 in all. The
  // grid's 18 * 9 = 162 places less 44 leave 118, one for each element.
  for (int c = 2; c <= 17; ++c) expectedEmpty.insert({c, 1});
  for (int r = 2; r <= 3; ++r)
    for (int c = 3; c <= 12; ++c) expectedEmpty.insert({c, r});
  for (int r = 8; r <= 9; ++r)
    for (int c : {1, 2, 3, 18}) expectedEmpty.insert({c, r});
  ASSERT_EQ(expectedEmpty.size(), 44u);

  std::map<std::pair<int, int>, int> occupant;
  for (const Element& e : table.Elements) {
    EXPECT_TRUE(e.Column >= 1 && e.Column <= 18 && e.Row >= 1 && e.Row <= 9) << e.AtomicNumber;
    // On a clash the first element keeps the place, so the message can name both.
    const auto [it, inserted] = occupant.emplace(std::pair{e.Column, e.Row}, e.AtomicNumber);
    EXPECT_TRUE(inserted) << e.AtomicNumber << " shares its position with " << it->second;
  }
  for (int r = 1; r <= 9; ++r) {
    for (int c = 1; c <= 18; ++c) {
      // Exactly one of the two must hold: a place is either occupied or expected to be empty. This
      // catches a gap in the wrong spot as well as an element in a place meant to stay free.
      EXPECT_NE(occupant.contains({c, r}), expectedEmpty.contains({c, r})) << "column " << c << ", row " << r;
    }
  }
}

TEST_F(PeriodicTableTest, LanthanumAndActiniumStandInTheBodyAndTheRestBelow) {
  EXPECT_EQ(std::pair(Z(57).Column, Z(57).Row), std::pair(3, 6));
  EXPECT_EQ(std::pair(Z(89).Column, Z(89).Row), std::pair(3, 7));
  // Fourteen elements fill columns 4 to 17 of each lower row: 58 + 13 = 71 and 90 + 13 = 103 both
  // end at 4 + 13 = 17.
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(std::pair(Z(58 + i).Column, Z(58 + i).Row), std::pair(4 + i, 8)) << 58 + i;
    EXPECT_EQ(std::pair(Z(90 + i).Column, Z(90 + i).Row), std::pair(4 + i, 9)) << 90 + i;
  }
  EXPECT_EQ(std::pair(Z(71).Column, Z(71).Row), std::pair(17, 8));
  EXPECT_EQ(std::pair(Z(103).Column, Z(103).Row), std::pair(17, 9));
  EXPECT_EQ(std::pair(Z(72).Column, Z(72).Row), std::pair(4, 6));  // hafnium follows lanthanum
}

TEST_F(PeriodicTableTest, AnElementHasEitherAWeightOrAMassNumber) {
  // Two single elements, six from 84 to 89 and 26 from 93 to 118 make 34. Elements 90 to 92 lie
  // between the two runs but do have weights.
  std::set<int> withoutWeight = {43, 61};
  for (int z = 84; z <= 89; ++z) withoutWeight.insert(z);
  for (int z = 93; z <= 118; ++z) withoutWeight.insert(z);
  ASSERT_EQ(withoutWeight.size(), 34u);
  for (const Element& e : table.Elements) {
    if (withoutWeight.contains(e.AtomicNumber)) {
      // A zero weight stands for "none", so code that shows a weight has to look at the mass
      // number in this case.
      EXPECT_TRUE(e.AtomicWeight.IsZero()) << e.AtomicNumber;
      EXPECT_GE(e.MassNumber, 98) << e.AtomicNumber;
    } else {
      EXPECT_GT(e.AtomicWeight, platform::Decimal{}) << e.AtomicNumber;
      // -1 marks an element without a mass number; the constructor sets it, as the placeholder in
      // the last test shows.
      EXPECT_EQ(e.MassNumber, -1) << e.AtomicNumber;
    }
  }
  EXPECT_EQ(Z(43).MassNumber, 98);
  EXPECT_EQ(Z(95).MassNumber, 243);  // below its neighbour 94
  // Neighbours that share one mass number, so the values cannot be taken to rise with atomic
  // number.
  for (const auto& [a, b, mass] : {std::tuple{96, 97, 247}, {107, 108, 270}, {117, 118, 294}}) {
    EXPECT_EQ(Z(a).MassNumber, mass) << a;
    EXPECT_EQ(Z(b).MassNumber, mass) << b;
  }
}

TEST_F(PeriodicTableTest, MassNumbersWaitForTheElements) {
  // A second table is needed, because the fixture's own already has its elements.
  PeriodicTable fresh;
  fresh.InitializeCategories();
  fresh.InitializeMassNumbers();  // out of order: nothing to set, and no crash
  EXPECT_TRUE(fresh.Elements.empty());
}

TEST_F(PeriodicTableTest, WeightsKeepTheirWrittenDigits) {
  // 72630 with scale 3 is 72.630, so the final zero is part of the stored value.
  EXPECT_EQ(Z(32).AtomicWeight.Coefficient(), 72630);
  EXPECT_EQ(Z(32).AtomicWeight.Scale(), 3);
  // Equality goes by value and ignores that zero, so it cannot show a lost digit. The ToString
  // comparisons below can.
  EXPECT_EQ(Z(32).AtomicWeight, platform::Decimal::Parse("72.63"));
  // 43 and 118 have no weight and print as a plain "0".
  const std::map<int, std::string> written = {
      {1, "1.008"},     {2, "4.002602"},   {9, "18.998403163"}, {32, "72.630"},   {50, "118.710"},
      {51, "121.760"},  {52, "127.60"},    {55, "132.90545196"}, {66, "162.500"}, {79, "196.966570"},
      {82, "207.2"},    {83, "208.98040"}, {92, "238.02891"},   {43, "0"},        {118, "0"},
  };
  for (const auto& [z, text] : written) EXPECT_EQ(Z(z).AtomicWeight.ToString(), text) << z;
  // Standard weights are not monotonic in atomic number; the table keeps the exceptions.
  EXPECT_GT(Z(52).AtomicWeight, Z(53).AtomicWeight);
  EXPECT_GT(Z(90).AtomicWeight, Z(91).AtomicWeight);
}

TEST_F(PeriodicTableTest, CatalogueKeepsItsOwnEnglishNames) {
  EXPECT_EQ(Z(13).AtomicName, "Aluminium");
  EXPECT_EQ(Z(16).AtomicName, "Sulfur");
  EXPECT_EQ(Z(55).AtomicName, "Cesium");
  EXPECT_EQ(Z(118).AtomicName, "Oganesson");
}

TEST_F(PeriodicTableTest, OnlyAluminiumHasAnAlternativeNameAndOnlyInEnglish) {
  for (const Element& e : table.Elements) {
    if (e.AtomicNumber == 13) {
      // Compares the whole map, so a second language or another spelling fails too.
      EXPECT_EQ(e.AlternativeAtomicNames, (std::map<std::string, std::string>{{"English", "Aluminum"}}));
    } else {
      EXPECT_TRUE(e.AlternativeAtomicNames.empty()) << e.AtomicNumber;
    }
  }
}

TEST_F(PeriodicTableTest, ElementsReferToTheTablesOwnCategories) {
  // Keyed by address, so a copy of a category with equal contents would not be accepted. The
  // counts add up to 118, leaving no element over.
  const std::map<const Category*, std::pair<std::string, int>> expected = {
      {&table.AlkaliMetal, {"AlkaliMetal", 6}},
      {&table.AlkalineEarthMetal, {"AlkalineEarthMetal", 6}},
      {&table.Lanthanoid, {"Lanthanoid", 15}},
      {&table.Actinoid, {"Actinoid", 15}},
      {&table.TransitionMetal, {"TransitionMetal", 35}},
      {&table.PostTransitionMetal, {"PostTransitionMetal", 8}},
      {&table.Metalloid, {"Metalloid", 7}},
      {&table.ReactiveNonMetal, {"ReactiveNonMetal", 11}},
      {&table.NobleGas, {"NobleGas", 6}},
      {&table.Unclassified, {"Unclassified", 9}},
  };
  std::map<const Category*, int> counts;
  for (const Element& e : table.Elements) {
    // Also stops on a null category, which is not among the keys.
    ASSERT_TRUE(expected.contains(e.Category)) << e.AtomicNumber << " refers to a category outside the table";
    ++counts[e.Category];
  }
  for (const auto& [category, nameAndCount] : expected) {
    // A category that no element uses is added here with a count of 0 and so fails against its
    // expected number.
    EXPECT_EQ(counts[category], nameAndCount.second) << nameAndCount.first;
  }
  // The first and last of each run of fifteen, 57 to 71 and 89 to 103, followed by single elements
  // whose category is easily mistaken.
  EXPECT_EQ(Z(57).Category, &table.Lanthanoid);
  EXPECT_EQ(Z(71).Category, &table.Lanthanoid);
  EXPECT_EQ(Z(89).Category, &table.Actinoid);
  EXPECT_EQ(Z(103).Category, &table.Actinoid);
  EXPECT_EQ(Z(112).Category, &table.TransitionMetal);
  EXPECT_EQ(Z(85).Category, &table.Metalloid);
  EXPECT_EQ(Z(1).Category, &table.ReactiveNonMetal);
}

// from_chars rounds the decimal text straight to the nearest float. Going through double would
// round twice and could end on a neighbouring float, and the colours are compared without a
// tolerance.
float NearestFloat(std::string_view decimal) {
  float value = 0;
  const auto result = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
  EXPECT_EQ(result.ec, std::errc{}) << decimal;
  return value;
}

TEST_F(PeriodicTableTest, BoxColoursAreTheNearestFloatsToTheTable) {
  using Rgb = std::array<std::string_view, 3>;
  // For each category, three colours of three channels, in the order of BoxColors. They are kept
  // as text so that NearestFloat does the only rounding.
  const std::vector<std::pair<const Category*, std::array<Rgb, 3>>> colours = {
      {&table.AlkaliMetal,
       {{{"0.976", "0.824", "0.816"}, {"0.93", "0.438", "0.492"}, {"0.984", "0.91", "0.886"}}}},
      {&table.AlkalineEarthMetal,
       {{{"0.961", "0.879", "0.789"}, {"0.902", "0.621", "0.418"}, {"0.976", "0.937", "0.871"}}}},
      {&table.Lanthanoid,
       {{{"0.98", "0.922", "0.891"}, {"0.961", "0.762", "0.754"}, {"0.984", "0.957", "0.922"}}}},
      {&table.Actinoid,
       {{{"0.965", "0.871", "0.895"}, {"0.906", "0.602", "0.766"}, {"0.98", "0.933", "0.925"}}}},
      {&table.TransitionMetal,
       {{{"0.965", "0.926", "0.797"}, {"0.906", "0.781", "0.434"}, {"0.98", "0.961", "0.875"}}}},
      {&table.PostTransitionMetal,
       {{{"0.902", "0.941", "0.852"}, {"0.695", "0.828", "0.621"}, {"0.949", "0.965", "0.902"}}}},
      {&table.Metalloid,
       {{{"0.902", "0.949", "0.934"}, {"0.695", "0.863", "0.898"}, {"0.949", "0.969", "0.945"}}}},
      {&table.ReactiveNonMetal,
       {{{"0.852", "0.895", "0.914"}, {"0.531", "0.68", "0.832"}, {"0.922", "0.945", "0.933"}}}},
      {&table.NobleGas,
       {{{"0.898", "0.863", "0.871"}, {"0.691", "0.566", "0.691"}, {"0.945", "0.929", "0.914"}}}},
      {&table.Unclassified,
       {{{"0.9", "0.9", "0.9"}, {"0.7", "0.7", "0.7"}, {"0.945", "0.945", "0.925"}}}},
  };
  for (std::size_t c = 0; c < colours.size(); ++c) {
    const auto& [category, expected] = colours[c];
    for (std::size_t k = 0; k < 3; ++k) {
      const platform::Color& actual = category->BoxColors[k];
      // Exact comparison: a channel worked out by arithmetic that lands one float away fails.
      EXPECT_EQ(actual.r, NearestFloat(expected[k][0])) << "category " << c << ", colour " << k;
      EXPECT_EQ(actual.g, NearestFloat(expected[k][1])) << "category " << c << ", colour " << k;
      EXPECT_EQ(actual.b, NearestFloat(expected[k][2])) << "category " << c << ", colour " << k;
      // Alpha is not in the table above; it must be fully opaque throughout.
      EXPECT_EQ(actual.a, 1.0f) << "category " << c << ", colour " << k;
    }
  }
}

TEST_F(PeriodicTableTest, NewElementsStartWithEmptyQuizFields) {
  // Runs after all three initialisers, so none of them may touch the quiz fields.
  for (const Element& e : table.Elements) {
    EXPECT_FALSE(e.IsMostRecentlyCorrect);
    EXPECT_EQ(e.MostRecentIncorrectAnswer, nullptr);
    EXPECT_TRUE(e.MostRecentTextInput.empty());
    EXPECT_FALSE(e.IsToBeTested);
    EXPECT_EQ(e.FractionCorrect, 0.0f);
    EXPECT_EQ(e.EndResult.RowObject, nullptr);
    EXPECT_EQ(e.QuizElement, nullptr);
    EXPECT_EQ(e.QuizElement_Text, nullptr);
  }
  // A stand-alone record, as the answer formats make for "no element".
  const Element placeholder(119, "", "", platform::Decimal{}, nullptr, 0, 0);
  // No initialiser has run on this record, so the -1 comes from the constructor itself.
  EXPECT_EQ(placeholder.MassNumber, -1);
  // A null category is allowed on such a record, so code that may meet one must check before
  // following the pointer.
  EXPECT_EQ(placeholder.Category, nullptr);
}

}  // namespace
}  // namespace valence
