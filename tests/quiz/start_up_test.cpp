// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include "support/game_fixture.h"
#include "app/game_scene.h"

namespace valence {
namespace {

using testing::GameFixture;

// Checks the static quiz records first, then the state the controller reaches once the fixture has
// started it. The catalogue tests read GameController's static levels, game types and formats; the
// page-order test also needs a controller, but no Start, because its level list is read straight
// after construction. The start-up tests put their inputs in place before Start, the device
// through the fixture's constructor and the language through the preferences, and then look at the
// game's fields. The last test builds controller and scene by hand, since it has to spoil names
// before BindScene looks them up.
TEST(QuizCatalogue, LevelPagesFollowTheMenuOrder) {
  GameFixture f;
  const auto& levels = f.game->levels;
  EXPECT_EQ(levels[0], &GameController::level0);
  EXPECT_EQ(levels[8], &GameController::level8);
  EXPECT_EQ(levels[9], &GameController::level26);  // random 20
  EXPECT_EQ(levels[10], &GameController::level9);  // period 3
  EXPECT_EQ(levels[26], &GameController::level25);
  // Page and level number part at page 9, which holds level 26. From there the number lags by one:
  // page 10 has levelNum 9 and page 26 has levelNum 25.
  for (int page = 10; page <= 26; ++page) EXPECT_EQ(levels[page]->levelNum, page - 1) << page;
  EXPECT_EQ(levels[9]->levelNum, 26);
  // The two full-table levels share one array and are told apart by identity only.
  EXPECT_EQ(GameController::level8.questions.data(), GameController::level26.questions.data());
  EXPECT_NE(&GameController::level8, &GameController::level26);
}

// The listed elements sit on the edges of each level's ranges, so a range that is off by one
// fails. The counts also check each other: levels 22 to 25 hold 14 + 36 + 40 + 28 = 118 elements,
// and level 7 is the full table without the 28 of level 25, which leaves 90.
TEST(QuizCatalogue, LevelContents) {
  struct Case {
    const PeriodicTableSpecs* level;
    std::size_t count;
    std::set<int> mustHave, mustNotHave;
  };
  const Case cases[] = {
      {&GameController::level0, 1, {1}, {}},
      {&GameController::level3, 26, {20, 31, 36}, {21, 30, 37}},
      {&GameController::level4, 34, {38, 49, 54}, {39, 48, 55}},
      {&GameController::level6, 72, {57, 72, 86}, {58, 71, 87}},
      {&GameController::level7, 90, {89, 104, 118}, {90, 103}},
      {&GameController::level9, 8, {11, 18}, {10, 19}},
      {&GameController::level12, 32, {55, 86}, {54, 87}},
      {&GameController::level21, 7, {2, 118}, {1}},
      {&GameController::level22, 14, {2, 88}, {5}},  // the s block includes helium
      {&GameController::level23, 36, {5, 10, 113, 118}, {2, 11, 19}},
      {&GameController::level24, 40, {57, 89, 104, 112}, {58, 90, 113}},
      {&GameController::level25, 28, {58, 71, 90, 103}, {57, 89}},
  };
  for (const Case& c : cases) {
    const std::set<int> asked(c.level->questions.begin(), c.level->questions.end());
    EXPECT_EQ(c.level->questions.size(), c.count) << c.level->levelNum;
    EXPECT_EQ(asked.size(), c.count) << "repeated element in level " << c.level->levelNum;
    for (int z : c.mustHave) EXPECT_TRUE(asked.count(z)) << c.level->levelNum << " lacks " << z;
    for (int z : c.mustNotHave) EXPECT_FALSE(asked.count(z)) << c.level->levelNum << " has " << z;
    // is_sorted accepts equal neighbours, so ascending order without repeats is proved only
    // together with the set size above.
    EXPECT_TRUE(std::is_sorted(c.level->questions.begin(), c.level->questions.end()));
  }
}

TEST(QuizCatalogue, RecordsAsStoredInKeys) {
  // Titles are compared letter by letter: writing "Atomic Weight" with a space would fail here.
  EXPECT_EQ(GameController::nameToAtomicWeight.title, "Name to AtomicWeight");
  EXPECT_EQ(GameController::atomicSymbolToName.abbreviation, "SN");
  EXPECT_EQ(GameController::atomicWeightToName.page, 6);
  EXPECT_EQ(GameController::multipleChoiceGameFormat.title, "Multiple Choice");
  EXPECT_EQ(GameController::textInputGameFormat.abbreviation, "TI");
}

TEST(StartUp, RunsTheSequenceAndEndsOnTheTitleMenu) {
  GameFixture f;
  f.Start();
  GameController& g = *f.game;
  EXPECT_EQ(&GameController::Instance(), &g);
  EXPECT_FALSE(g.m7_EditorTools->ActiveSelf());
  EXPECT_EQ(g.canvases[1], g.menu1);
  // Slots 5 and 9 stay null after start-up, so code that walks canvases must test the pointer
  // first, as the loop below does.
  EXPECT_EQ(g.canvases[5], nullptr);
  EXPECT_EQ(g.canvases[9], nullptr);
  EXPECT_EQ(g.canvases[12], g.q_Objects);
  for (std::size_t i = 0; i < g.canvases.size(); ++i) {
    if (g.canvases[i]) {
      EXPECT_EQ(g.canvases[i]->canvas()->enabled, i == 1) << i;
    }
  }
  EXPECT_EQ(g.periodicTable.Elements.size(), 118u);
  EXPECT_EQ(g.currentMenu, 1);
  EXPECT_EQ(g.previousMenu, 1);
  EXPECT_EQ(g.currentPastResultsElementNumber, 1);
  EXPECT_TRUE(g.canStartQuiz);
  // The expected colour is read from the scene's own node, so recolouring questionElement in the
  // scene does not break this check.
  EXPECT_EQ(g.questionElementColor, f.scene->Find("questionElement")->image()->color);
  EXPECT_EQ(g.questionElementBackgroundColor, g.questionElementColor);

  ASSERT_EQ(g.multipleChoiceOptions.size(), 6u);
  EXPECT_EQ(g.multipleChoiceOptions[0].OptionObject->Name(), "q_Option_1");
  for (const MultipleChoiceOption& option : g.multipleChoiceOptions) {
    EXPECT_FLOAT_EQ(option.Rotation, option.OptionObject->Parent()->localEulerAngles.z);
  }
  // Guards the loop above: if every parent had the same angle, for instance 0, a Rotation that was
  // never copied could still match.
  EXPECT_NE(g.multipleChoiceOptions[0].Rotation, g.multipleChoiceOptions[1].Rotation);
  EXPECT_EQ(g.multipleChoiceOptions[5].Element, nullptr);
}

TEST(StartUp, LanguagesInMenuOrderWithTheirLayout) {
  GameFixture f;
  f.Start();
  GameController& g = *f.game;
  const char* names[] = {"English",  "French", "Spanish", "Portuguese", "German",     "ChineseSimplified",
                         "ChineseTraditional", "Japanese", "Russian", "Korean", "Italian", "Indonesian",
                         "Arabic", "EnglishAmerican"};
  ASSERT_EQ(g.gameLanguages.size(), 14u);
  for (int i = 0; i < 14; ++i) {
    const GameLanguage& l = *g.gameLanguages[static_cast<std::size_t>(i)];
    EXPECT_EQ(l.name, names[i]);
    // Pages count from 1 and the vector from 0: English is index 0 and page 1, EnglishAmerican
    // index 13 and page 14.
    EXPECT_EQ(l.page, i + 1);
    ASSERT_NE(l.languageSquare, nullptr);
    EXPECT_EQ(l.usesRichInputField, l.name != "ChineseSimplified" && l.name != "ChineseTraditional" &&
                                        l.name != "Japanese")
        << l.name;
    // Font size and input field are separate choices. Korean has the large size but keeps the rich
    // field, while Japanese has the normal size and no rich field, so neither can be derived from
    // the other.
    const bool large = l.name == "ChineseSimplified" || l.name == "ChineseTraditional" || l.name == "Korean";
    EXPECT_FLOAT_EQ(l.fontSize, large ? 80 : 45) << l.name;
    ASSERT_NE(l.titleObject, nullptr) << l.name;
  }
  EXPECT_EQ(g.german->languageSquare->Name(), "m7_german");
  EXPECT_EQ(g.german->titleObject->Name(), "title_Obj_German");
  // Russian points at the title object named for English, so a title object does not identify its
  // language.
  EXPECT_EQ(g.russian->titleObject->Name(), "title_Obj_English");
  EXPECT_EQ(g.arabic->decimalCategory, DecimalCategory::arabicComma);
  EXPECT_EQ(g.russian->decimalCategory, DecimalCategory::comma);
  EXPECT_EQ(g.korean->decimalCategory, DecimalCategory::point);
}

TEST(StartUp, LanguageFromStoreElseDevice) {
  struct Case {
    const char* stored;  // null: nothing stored
    const char* device;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, "German", "German"},
      {nullptr, "English", "EnglishAmerican"},  // a device in English gets the American forms
      {nullptr, "Dutch", "EnglishAmerican"},
      {nullptr, "Unknown", "EnglishAmerican"},
      {"English", "German", "English"},  // a stored choice wins and is taken literally
      {"Japanese", "English", "Japanese"},
      {"german", "French", "EnglishAmerican"},  // names compare case-sensitively
  };
  for (const Case& c : cases) {
    platform::DeviceInfo device;
    device.systemLanguage = c.device;
    GameFixture f(device);
    // Must come before Start, after which the chosen language is checked. A null row writes
    // nothing, so the key is absent rather than empty.
    if (c.stored) f.prefs->SetString("currentLanguage", c.stored);
    f.Start();
    EXPECT_EQ(f.game->currentLanguage->name, c.expected) << (c.stored ? c.stored : "-") << " / " << c.device;
  }
}

TEST(StartUp, LowQualityDeviceAtMostOneGigabyte) {
  // The limit is inclusive: 1024 still counts as low and 1025 does not. Only the first entry
  // spells out std::pair, because the list's element type is deduced from it.
  for (const auto& [memory, low] : {std::pair{512, true}, {1024, true}, {1025, false}, {8192, false}}) {
    platform::DeviceInfo device;
    device.systemMemoryMb = memory;
    GameFixture f(device);
    f.Start();
    EXPECT_EQ(f.game->isLowQualityDevice, low) << memory;
  }
}

TEST(StartUp, MissingAndRepeatedNamesAreListedTogether) {
  platform::Log log{false};
  platform::TaskScheduler tasks;
  auto prefs = platform::PreferencesStore::OpenInMemory(log);
  platform::Random random(1);
  platform::DeviceInfo device;
  GameController game({tasks, *prefs, random, log, device});
  std::string error;
  auto scene = app::BuildGameScene(&error);
  ASSERT_NE(scene, nullptr) << error;
  scene->Find("menu3")->SetName("menu3_renamed");
  // One rename makes two problems: m7_korean is gone, and m7_german now exists twice.
  scene->Find("m7_korean")->SetName("m7_german");
  // All problems come back in one string, so binding has to carry on past the first bad name; the
  // three searches below read the same result.
  const std::string problems = game.BindScene(*scene);
  EXPECT_NE(problems.find("menu3"), std::string::npos) << problems;
  EXPECT_NE(problems.find("m7_korean"), std::string::npos) << problems;
  EXPECT_NE(problems.find("more than once m7_german"), std::string::npos) << problems;
}

}  // namespace
}  // namespace valence
