// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "platform/store/preferences_store.h"
#include "support/game_fixture.h"

namespace valence {
namespace {

// Checks the best score shown on the level menu by writing scores to the preferences, turning the
// menu's pages and reading the labels straight back. The fixture chooses the mode, format and type
// that spell the same key Store writes, so a score is found only while those choices stand. Each
// test stores its score before it turns the page, because the page change is what refreshes the
// group. A stored value reads right:wrong:seconds.
platform::DeviceInfo EnglishDevice() {
  platform::DeviceInfo d;
  d.systemLanguage = "English";
  return d;
}

// The level menu over the small scene, with multiple choice and names to symbols chosen.
struct LevelMenu : ::testing::Test {
  void SetUp() override {
    f.Start();
    g().InitializeScrollers();
    g().currentGameMode = "Standard Mode";
    g().currentGameFormat = &GameController::multipleChoiceGameFormat;
    g().currentGameType = &GameController::nameToAtomicSymbol;
    g().currentMenu = 4;
  }
  GameController& g() { return *f.game; }
  void Store(int levelNum, const std::string& value) {
    // The level number ends the key, not the page: the score seen on page 10 goes under 9.
    f.prefs->SetString("Standard Mode:Multiple Choice:Name to AtomicSymbol:" + std::to_string(levelNum), value);
  }
  std::string Percent() { return g().m4_HighScore_Percent->label()->text; }
  std::string Time() { return g().m4_HighScore_Time->label()->text; }
  bool Shown() { return g().m4_HighScore->ActiveSelf(); }

  testing::GameFixture f{EnglishDevice()};
};

// Ordinary levels show a percentage and the custom level a plain fraction. 17:1:95 is 17 right of
// 18, so 94% or 17/18, and 95 seconds read 1:35. Minutes do not roll over into hours: 3600 seconds
// stay 60:00.
TEST_F(LevelMenu, TheBestScoreOfTheOfferedLevel) {
  struct Case {
    int page;
    const char* stored;
    const char* percent;
    const char* time;
  };
  // Page 10 holds level 9 (period 3); page 0 the custom level.
  const Case cases[] = {
      {10, "17:1:95", "94%", "1:35"},
      {10, "1:7:20", "13%", "0:20"},  // one eighth rounds half away from zero
      {10, "3:0:3600", "100%", "60:00"},
      {0, "17:1:95", "17/18", "1:35"},
      {0, "7:3:62", "7/10", "1:02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Store(g().levels[static_cast<std::size_t>(c.page)]->levelNum, c.stored);
    g().m4_ScrollSnapRect.SetPage(c.page);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Percent(), c.percent);
    EXPECT_EQ(Time(), c.time);
  }
}

TEST_F(LevelMenu, PagingShowsAndHidesTheScoreAndSwapsTheButtonCaption) {
  Store(9, "17:1:95");
  g().m4_ScrollSnapRect.SetPage(3);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(g().m4_Select_Text->ActiveSelf());
  EXPECT_TRUE(g().m4_Start_Text->ActiveSelf());
  // A glide changes the page at its start.
  g().m4_ScrollSnapRect.LerpToPage(10);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Percent(), "94%");
  // No custom score is stored here, so page 0 hides the group again.
  g().m4_ScrollSnapRect.LerpToPage(0);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(g().m4_Select_Text->ActiveSelf());
  EXPECT_FALSE(g().m4_Start_Text->ActiveSelf());
  // Another format has its own scores.
  g().currentGameFormat = &GameController::periodicTableGameFormat;
  g().m4_ScrollSnapRect.SetPage(10);
  EXPECT_FALSE(Shown());
}

TEST_F(LevelMenu, TheCustomMenuShowsTheCustomScoreAndLeavesTheCaptions) {
  Store(0, "4:1:10");
  g().m4_ScrollSnapRect.SetPage(10);
  g().currentMenu = 10;
  // No page turns here, so the refresh is called directly. Menu 10 takes level 0's score although
  // the pager still stands on page 10: 4 right and 1 wrong give 4/5.
  g().UpdateMenuDisplayedHighScore();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Percent(), "4/5");
  EXPECT_TRUE(g().m4_Start_Text->ActiveSelf());
}

TEST_F(LevelMenu, OtherMenusLeaveTheGroupAlone) {
  Store(9, "17:1:95");
  g().m4_ScrollSnapRect.SetPage(10);
  ASSERT_TRUE(Shown());
  g().currentMenu = 3;
  // Page 2 has no stored score, so a refresh here would hide the group.
  g().m4_ScrollSnapRect.SetPage(2);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Percent(), "94%");
}

TEST_F(LevelMenu, ADamagedScoreShowsNoneRightInsteadOfDividingByZero) {
  Store(9, "garbage");
  g().m4_ScrollSnapRect.SetPage(10);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Percent(), "0%");
}

TEST_F(LevelMenu, ArabicTruncatesAndUsesArabicDigitsAndPercentSign) {
  // Two right of three is 66.7 percent, which tells truncating from rounding.
  g().currentLanguage = g().arabic.get();
  Store(9, "2:1:30");
  g().m4_ScrollSnapRect.SetPage(10);
  const std::string percent = Percent();
  EXPECT_NE(percent.find("\u0666\u0666"), std::string::npos) << percent;  // 66, not 67
  EXPECT_NE(percent.find("\u066A"), std::string::npos) << percent;
  EXPECT_EQ(percent.find_first_of("0123456789%"), std::string::npos) << percent;
  EXPECT_EQ(Time().find_first_of("0123456789"), std::string::npos) << Time();
}

}  // namespace
}  // namespace valence
