// SPDX-License-Identifier: GPL-3.0-or-later
// The custom quiz: the selection on the custom-choice table, kept per format and question type, and the
// level a start builds from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/store/preferences_store.h"
#include "support/driver_harness.h"
#include "support/game_fixture.h"
#include "support/quiz_play.h"

namespace valence {
namespace {

using nlohmann::json;

// Starts a game set to multiple choice and name to symbol, so the keys stored by a tap begin with
// "MC:NS:". Setting the format or type pointer is only half of a switch: the tests then call
// UpdateAllElementActivity to load the selection that belongs to the pair.
struct CustomChoice : ::testing::Test {
  void SetUp() override {
    f.Start();
    g().currentGameFormat = &GameController::multipleChoiceGameFormat;
    g().currentGameType = &GameController::nameToAtomicSymbol;
  }
  GameController& g() { return *f.game; }
  // Takes an atomic number, which counts from 1, while the table counts from 0: E(118) is
  // Elements[117].
  Element& E(int z) { return g().periodicTable.Elements[static_cast<std::size_t>(z - 1)]; }
  void Tap(int z) {
    // A failed ASSERT leaves only this helper, not the test that called it; it keeps the click
    // below from going through a null pointer.
    ASSERT_NE(E(z).MenuElementCustom, nullptr);
    ASSERT_NE(E(z).MenuElementCustom->button(), nullptr);
    E(z).MenuElementCustom->button()->Click();
  }
  // Gathers the keys that hold a stored selection, for whichever format and type, and passes over
  // all other preferences. An element whose state was never stored has no key here, which is how
  // the tests tell a default from a stored value.
  std::vector<std::string> ActivityKeys() {
    std::vector<std::string> keys;
    for (const auto& entry : f.prefs->All()) {
      if (entry.key.find(":IsActive") != std::string::npos) keys.push_back(entry.key);
    }
    return keys;
  }
  // The cell shows exactly the state of its element.
  void ExpectLook(int z) {
    SCOPED_TRACE("element " + std::to_string(z));
    const Element& e = E(z);
    const bool selected = e.IsToBeTested;
    const platform::Image* image = e.MenuElementCustom->ImageInChildren(true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, selected ? g().activeBoxSpriteCustom : g().inactiveBoxSpriteCustom);
    // Of the category's box colours, index 0 is the selected look and index 2 the unselected one.
    EXPECT_EQ(image->color, e.Category->BoxColors[selected ? 0 : 2]);
    const std::vector<platform::TextLabel*> labels = e.MenuElementCustom->RichLabelsInChildren(true);
    ASSERT_FALSE(labels.empty());
    // All labels in the cell must change together, so one left in the old colour fails.
    for (const platform::TextLabel* label : labels) {
      EXPECT_EQ(label->color, selected ? GameController::black : GameController::inactiveBlack);
    }
  }

  testing::GameFixture f;
};

TEST_F(CustomChoice, AFreshInstallShowsTheFirstTwentyForEveryFormatAndTypeAndStoresNothing) {
  for (GameFormat* format : {&GameController::periodicTableGameFormat, &GameController::multipleChoiceGameFormat,
                             &GameController::textInputGameFormat}) {
    for (GameType* type : {&GameController::nameToAtomicNumber, &GameController::nameToAtomicSymbol,
                           &GameController::nameToAtomicWeight, &GameController::atomicNumberToName,
                           &GameController::atomicSymbolToName, &GameController::atomicWeightToName}) {
      SCOPED_TRACE(format->abbreviation + ":" + type->abbreviation);
      g().currentGameFormat = format;
      g().currentGameType = type;
      g().UpdateAllElementActivity();
      // Three formats times six types make 18 selections, and each must load as 1 to 20 on and 21
      // to 118 off. ASSERT stops at the first wrong element instead of reporting up to 118
      // failures per pair.
      for (int z = 1; z <= 118; ++z) ASSERT_EQ(E(z).IsToBeTested, z <= 20) << z;
    }
  }
  for (int z : {1, 20, 21, 57, 71, 118}) ExpectLook(z);  // lanthanoid and actinoid boxes sit in wrappers
  // Loading must not write the defaults back: with 18 pairs loaded, there is still no activity
  // key.
  EXPECT_TRUE(ActivityKeys().empty());
}

TEST_F(CustomChoice, TwoTapsBringACellBackAndStoreItsStateExplicitly) {
  g().UpdateAllElementActivity();
  // Element 1 starts selected and 26 unselected, so the toggle is tried in both directions.
  for (int z : {1, 26}) {
    SCOPED_TRACE(z);
    const bool before = E(z).IsToBeTested;
    const std::string key = "MC:NS:" + std::to_string(z) + ":IsActive";
    Tap(z);
    EXPECT_EQ(E(z).IsToBeTested, !before);
    // The fallback of -1 sets a missing key apart from a stored 0. For element 1 the first tap
    // stores 0, for element 26 it stores 1.
    EXPECT_EQ(f.prefs->GetInt(key, -1), before ? 0 : 1);
    ExpectLook(z);
    Tap(z);
    EXPECT_EQ(E(z).IsToBeTested, before);
    EXPECT_EQ(f.prefs->GetInt(key, -1), before ? 1 : 0) << "the default no longer applies";
    ExpectLook(z);
  }
  // Four taps on two elements leave one key each: the second tap overwrites the value and does not
  // delete the key.
  EXPECT_EQ(ActivityKeys().size(), 2u);
  // Reloading reads the stored values, not the defaults.
  f.prefs->SetInt("MC:NS:3:IsActive", 0);
  f.prefs->SetInt("MC:NS:90:IsActive", 7);  // any value but 0 reads as selected
  g().UpdateAllElementActivity();
  EXPECT_FALSE(E(3).IsToBeTested);
  EXPECT_TRUE(E(90).IsToBeTested);
  ExpectLook(3);
  ExpectLook(90);
}

TEST_F(CustomChoice, ASelectionBelongsToOneFormatAndType) {
  g().UpdateAllElementActivity();
  Tap(1);   // off
  Tap(26);  // on
  // Each entry differs from the fixture's pair in one part only, the first in the format and the
  // second in the type. A key that left out either part would carry the taps over and fail here.
  const struct {
    GameFormat* format;
    GameType* type;
  } others[] = {{&GameController::textInputGameFormat, &GameController::nameToAtomicSymbol},
                {&GameController::multipleChoiceGameFormat, &GameController::nameToAtomicWeight}};
  for (const auto& other : others) {
    g().currentGameFormat = other.format;
    g().currentGameType = other.type;
    g().UpdateAllElementActivity();
    EXPECT_TRUE(E(1).IsToBeTested);
    EXPECT_FALSE(E(26).IsToBeTested);
  }
  // Back to the first pair: the taps must return from the store, since the loads in between have
  // overwritten the elements' flags.
  g().currentGameFormat = &GameController::multipleChoiceGameFormat;
  g().currentGameType = &GameController::nameToAtomicSymbol;
  g().UpdateAllElementActivity();
  EXPECT_FALSE(E(1).IsToBeTested);
  EXPECT_TRUE(E(26).IsToBeTested);
  const std::vector<std::string> keys = ActivityKeys();
  // Loading the other two pairs must have stored nothing. The comparison is by set, so the order
  // in which the store lists its keys does not matter.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()),
            (std::set<std::string>{"MC:NS:1:IsActive", "MC:NS:26:IsActive"}));
}

TEST_F(CustomChoice, TheLevelHoldsTheSelectionInAscendingOrderAndOutlivesTheNextBuild) {
  // Switches 3 to 20 off through the store instead of by taps, with the keys the game itself
  // builds for the current format and type. With 118 switched on, the load below leaves 1, 2 and
  // 118.
  for (int z = 3; z <= 20; ++z) f.prefs->SetInt(g().GetPreviousElementActivityKey(E(z)), 0);
  f.prefs->SetInt(g().GetPreviousElementActivityKey(E(118)), 1);
  g().UpdateAllElementActivity();
  g().GenerateCustomQuestionList();
  ASSERT_NE(g().currentLevel, nullptr);
  EXPECT_EQ(g().currentLevel->levelNum, 0);
  EXPECT_EQ(std::vector<int>(g().currentLevel->questions.begin(), g().currentLevel->questions.end()),
            (std::vector<int>{1, 2, 118}));
  // A second start replaces the level without touching the placeholder level of the menu.
  Tap(2);
  // No reload comes before this build: the tap on 2 has to reach the new level through the
  // element's own flag.
  g().GenerateCustomQuestionList();
  EXPECT_EQ(std::vector<int>(g().currentLevel->questions.begin(), g().currentLevel->questions.end()),
            (std::vector<int>{1, 118}));
  // level0 is shared by the whole class, so a build that wrote into it would leak the picked
  // elements into whatever uses it later. Its single question must still be there after two
  // builds.
  EXPECT_NE(g().currentLevel, &GameController::level0);
  EXPECT_EQ(GameController::level0.questions.size(), 1u);
}

// --- the whole game, by taps


void TapButton(testing::DriverHarness& h, const std::string& name) {
  // The driver reports what the tap landed on; a button that is covered or out of place gives
  // another name and fails here.
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", name}})["hit"], name);
  // Lets the input settle before the next command, as a button may start a change of menu. TapCell
  // does without this, since its taps stay on the same table.
  testing::SettleInput(h);
}

void TapCell(testing::DriverHarness& h, const std::string& cell) {
  // The search is limited to the custom table's parent, so a cell of that name elsewhere cannot be
  // the one tapped.
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", cell}, {"within", "m4_periodicTableMenuCustomParent"}})["hit"], cell);
}

// Title to the custom-choice menu with multiple choice and names to atomic numbers.
void OpenCustomChoice(testing::DriverHarness& h) {
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  TapButton(h, "m1_Start_Button");
  TapButton(h, "m2_Next_Button");
  TapButton(h, "m2_Select_Button");
  TapButton(h, "m3_Select_Button");
  TapButton(h, "m4_Start_Button");  // the level scroller opens on its custom page
  // Menu 10 is the custom choice. The ASSERT ends only this helper, so after a failure the
  // scenario goes on from the wrong screen and reports further errors.
  ASSERT_EQ(State(h)["currentMenu"], 10);
}

// The default selection is 1..20: these taps leave hydrogen, helium and oganesson.
void PickOneTwoAndOneHundredEighteen(testing::DriverHarness& h) {
  const char* symbols[] = {"Li", "Be", "B", "C", "N", "O", "F", "Ne", "Na",
                           "Mg", "Al", "Si", "P", "S", "Cl", "Ar", "K", "Ca"};
  // The symbols start at lithium, hence the offset of 3: z = 3 gives "Cell_3_Li" and z = 20 gives
  // "Cell_20_Ca". Each tap switches off an element that is on by default, so this helper relies on
  // an untouched selection.
  for (int z = 3; z <= 20; ++z) TapCell(h, "Cell_" + std::to_string(z) + "_" + symbols[z - 3]);
  TapCell(h, "Cell_118_Og");
}

TEST(CustomQuizScenario, AQuizOnThePickedElementsAsksExactlyThemAndBackReturnsToTheChoice) {
  testing::DriverHarness h({"--dt", "0.05", "--seed", "5", "--lang", "English"});
  OpenCustomChoice(h);
  PickOneTwoAndOneHundredEighteen(h);
  const json prefs = h.Ok({{"cmd", "prefs"}})["prefs"];
  EXPECT_EQ(prefs["MC:NZ:118:IsActive"]["value"], 1);
  EXPECT_EQ(prefs["MC:NZ:3:IsActive"]["value"], 0);
  // Hydrogen is in the quiz by default and was not tapped, so it has no key; only the tapped
  // elements 3 and 118 were stored.
  EXPECT_FALSE(prefs.contains("MC:NZ:1:IsActive"));

  TapButton(h, "m10_StartQuiz_Button");
  json s = State(h);
  ASSERT_EQ(s["currentMenu"], 0);
  EXPECT_EQ(s["currentLevel"]["levelNum"], 0);
  EXPECT_EQ(s["currentLevel"]["questions"], json({1, 2, 118}));
  // The questions may come in any order, so they are gathered in a multiset, which would also show
  // one asked twice in place of another.
  std::multiset<int> asked;
  for (int q = 0; q < 3; ++q) {
    // Read before answering, since the answer moves the quiz on to the next element.
    asked.insert(State(h)["currentElement"].get<int>());
    ASSERT_TRUE(testing::AnswerMultipleChoice(h, true));
  }
  EXPECT_EQ(asked, (std::multiset<int>{1, 2, 118}));
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  testing::SettleInput(h);
  EXPECT_EQ(State(h)["currentMenu"], 6);
  // The last part of the score's key is the level number, 0 for a custom level.
  EXPECT_TRUE(h.Ok({{"cmd", "prefs"}})["prefs"].contains("Standard Mode:Multiple Choice:Name to AtomicNumber:0"));

  TapButton(h, "backButton");
  s = State(h);
  EXPECT_EQ(s["currentMenu"], 10);
  // The menu shows the stored pick again and the custom level's best score.
  EXPECT_EQ(h.Ok({{"cmd", "element"}, {"z", 118}})["element"]["IsToBeTested"], true);
  EXPECT_EQ(h.Ok({{"cmd", "element"}, {"z", 3}})["element"]["IsToBeTested"], false);
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "m4_HighScore"}})["activeInHierarchy"], true);
  // Three questions, all answered correctly above, give 3/3.
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "m4_HighScore_Percent"}})["label"]["text"], "3/3");
}

TEST(CustomQuizScenario, StartWithNothingPickedStaysOnTheChoice) {
  testing::DriverHarness h({"--dt", "0.05", "--lang", "English"});
  OpenCustomChoice(h);
  PickOneTwoAndOneHundredEighteen(h);
  // Hydrogen, helium and oganesson are the three still selected, so one more tap on each empties
  // the selection.
  for (const char* cell : {"Cell_1_H", "Cell_2_He", "Cell_118_Og"}) TapCell(h, cell);
  TapButton(h, "m10_StartQuiz_Button");
  const json s = State(h);
  EXPECT_EQ(s["currentMenu"], 10);
  // Not only must the screen stay: the previous menu must be 10 as well, the quiz must hold no
  // questions and the timer must be off.
  EXPECT_EQ(s["previousMenu"], 10);
  EXPECT_EQ(s["currentLevel"]["questions"], json::array());
  EXPECT_FALSE(s["timerOn"]);
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "menu10_custom"}})["canvas"]["enabled"], true);
  // The start button came back and takes the next press.
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "m10_StartQuiz_Button"}})["localScale"][0], 1);
  // A single element is enough to start, so the refused press has not blocked the next one.
  TapCell(h, "Cell_8_O");
  TapButton(h, "m10_StartQuiz_Button");
  EXPECT_EQ(State(h)["currentMenu"], 0);
}

}  // namespace
}  // namespace valence
