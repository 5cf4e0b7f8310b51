// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/driver_harness.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::DriverHarness;

using testing::kSettle;


// Taps a button and lets the switch it starts run to its end.
void TapAndSettle(DriverHarness& h, const std::string& name) {
  // An ASSERT in a void helper ends just the helper, not the test that called it. If the tap hits
  // something else, the advance below is skipped and the caller runs on, so callers check the menu
  // they arrived at themselves.
  ASSERT_EQ(h.Ok({{"cmd", "tap"}, {"name", name}})["hit"], name);
  h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
}

// Goes back by Escape or by the on-screen button, then lets the switch run out. Just the button
// branch checks that its press landed; a key press that was ignored shows in the state and sounds
// the caller reads afterwards.
void BackAndSettle(DriverHarness& h, bool byKey) {
  if (byKey) {
    h.Ok({{"cmd", "key"}, {"key", "Escape"}});
  } else {
    ASSERT_EQ(h.Ok({{"cmd", "tap"}, {"name", "backButton"}})["hit"], "backButton");
  }
  h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
}

// The tests share the android platform because Escape goes back there while the mouse's back key
// does not; BackKeysByPlatform builds its own arguments to compare the two platforms.
std::vector<std::string> AndroidArgs() { return {"--dt", "0.05", "--platform", "android"}; }

TEST(MenuNavigation, TitleToLevelChoiceByTaps) {
  DriverHarness h(AndroidArgs());
  h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
  json s = State(h);
  ASSERT_EQ(s["currentMenu"], 1);
  ASSERT_EQ(s["canClickButtons"], true);

  // Each row gives the button to press, the menu it must lead to and that menu's canvas. The rows
  // form one walk, 1 to 2 to 3 to 4, so a row works only from the menu the row before it reached.
  const struct {
    const char* button;
    int menu;
    const char* canvas;
  } path[] = {{"m1_Start_Button", 2, "menu2"}, {"m2_Select_Button", 3, "menu3"}, {"m3_Select_Button", 4, "menu4"}};
  // Holds the menu the next step leaves. The first step expects previousMenu 1; the loop then sets
  // this to 2, which is what the second step has to report.
  int from = 1;
  for (const auto& step : path) {
    TapAndSettle(h, step.button);
    s = State(h);
    EXPECT_EQ(s["currentMenu"], step.menu) << step.button;
    EXPECT_EQ(s["previousMenu"], from) << step.button;
    EXPECT_EQ(s["canClickButtons"], true) << step.button;
    EXPECT_EQ(Get(h, step.canvas)["canvas"]["enabled"], true) << step.button;
    // The pressed button faded away and was restored at once for its menu's next visit.
    const json pressed = Get(h, step.button);
    // The whole vector is compared, so a restored button needs x and y back at 1 and z at 0. Index
    // 3 of the colour below is its alpha.
    EXPECT_EQ(pressed["localScale"], json::array({1.0, 1.0, 0.0})) << step.button;
    EXPECT_EQ(pressed["image"]["color"][3], 1.0) << step.button;
    from = step.menu;
  }
  // Arriving is not enough: the menus left behind must be hidden too, checked here for the first
  // and the third of the walk.
  EXPECT_EQ(Get(h, "menu1")["canvas"]["enabled"], false);
  EXPECT_EQ(Get(h, "menu3")["canvas"]["enabled"], false);
  s = State(h);
  // No page was turned on the way, so the choices are those of the first pages: PT for the format
  // and NZ for the type.
  EXPECT_EQ(s["currentGameMode"], "Standard Mode");
  EXPECT_EQ(s["currentGameFormat"], "PT");
  EXPECT_EQ(s["currentGameType"], "NZ");
  // The new menu's main button came in fully.
  const json start = Get(h, "m4_Start_Button");
  EXPECT_EQ(start["localScale"], json::array({1.0, 1.0, 0.0}));
  EXPECT_EQ(start["image"]["color"][3], 1.0);
  // The label has an alpha of its own, so a button image that is fully in does not prove that its
  // text is. The "within" key limits the lookup to the start button.
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "m4_select_Text"}, {"within", "m4_Start_Button"}})["label"]["color"][3], 1.0);

  // The first level page is the custom level: it opens the custom choice, no quiz starts.
  TapAndSettle(h, "m4_Start_Button");
  s = State(h);
  EXPECT_EQ(s["currentMenu"], 10);
  EXPECT_EQ(s["currentLevel"]["levelNum"], 0);
  EXPECT_EQ(Get(h, "menu0_quiz")["canvas"]["enabled"], false);
}

// The way to a menu from the title, and where back leads from there.
struct BackCase {
  const char* name;
  // Pressed in order from the title, each one settled before the next. For SettingsToType the
  // first two taps reach menu 3, and settingsButton then opens menu 8 from there.
  std::vector<std::string> taps;
  int menu;
  int backTo;
};
// Failure messages name the case instead of printing its bytes.
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

// Menu 8 appears three times with the targets 1, 3 and 10, because back from the settings must
// return to the menu they were opened from and not to a fixed one.
const BackCase kBackCases[] = {
    {"FormatToTitle", {"m1_Start_Button"}, 2, 1},
    {"TypeToFormat", {"m1_Start_Button", "m2_Select_Button"}, 3, 2},
    {"LevelToType", {"m1_Start_Button", "m2_Select_Button", "m3_Select_Button"}, 4, 3},
    {"CustomToLevel", {"m1_Start_Button", "m2_Select_Button", "m3_Select_Button", "m4_Start_Button"}, 10, 4},
    {"SettingsToTitle", {"settingsButton"}, 8, 1},
    {"SettingsToType", {"m1_Start_Button", "m2_Select_Button", "settingsButton"}, 8, 3},
    {"SettingsToCustom",
     {"m1_Start_Button", "m2_Select_Button", "m3_Select_Button", "m4_Start_Button", "settingsButton"}, 8, 10},
};

// The bool selects the key (true) or the on-screen button (false). With seven table rows that
// makes fourteen tests, each with a driver of its own.
class BackNavigation : public ::testing::TestWithParam<std::tuple<BackCase, bool>> {};

TEST_P(BackNavigation, LeadsToTheMenuOfTheTable) {
  const auto& [c, byKey] = GetParam();
  DriverHarness h(AndroidArgs());
  h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
  for (const std::string& tap : c.taps) TapAndSettle(h, tap);
  // Stops here if the walk ended on another menu, since the back step would then be measured from
  // the wrong place.
  ASSERT_EQ(State(h)["currentMenu"], c.menu);
  // Reading the sounds also empties the list. This call throws away the cues of the walk, so the
  // check at the end sees the back press alone.
  Sounds(h);

  BackAndSettle(h, byKey);
  const json s = State(h);
  EXPECT_EQ(s["currentMenu"], c.backTo);
  EXPECT_EQ(s["previousMenu"], c.menu);
  EXPECT_EQ(s["canClickButtons"], true);
  EXPECT_EQ(Sounds(h), std::vector<std::string>{"back"});
}

// The generator names each test after its row and its bool, as in FormatToTitleByKey and
// FormatToTitleByButton. GoogleTest needs these names to be unique, so a new row needs a name no
// other row has.
INSTANTIATE_TEST_SUITE_P(Menus, BackNavigation,
                         ::testing::Combine(::testing::ValuesIn(kBackCases), ::testing::Bool()),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) +
                                  (std::get<1>(param.param) ? "ByKey" : "ByButton");
                         });

TEST(MenuNavigation, BackKeyOnTheTitleDoesNothing) {
  DriverHarness h(AndroidArgs());
  h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
  Sounds(h);
  BackAndSettle(h, true);
  const json s = State(h);
  EXPECT_EQ(s["currentMenu"], 1);
  EXPECT_EQ(s["canClickButtons"], true);
  // The canvases are checked beside the menu number, so a quiz that was made visible without a
  // change of currentMenu would fail the test as well.
  EXPECT_EQ(Get(h, "menu1")["canvas"]["enabled"], true);
  EXPECT_EQ(Get(h, "menu0_quiz")["canvas"]["enabled"], false);
  EXPECT_TRUE(Sounds(h).empty());
}

TEST(MenuNavigation, BackKeysByPlatform) {
  // Escape is the phone's back key; a desktop also takes the mouse's back button. On the title neither
  // does anything.
  const struct Case {
    const char* platform;
    const char* key;
    bool goesBack;
  } cases[] = {{"desktop", "Escape", true}, {"desktop", "Back", true}, {"android", "Escape", true},
               {"android", "Back", false}};
  for (const Case& c : cases) {
    // The platform is a start-up argument, so each case needs a new driver. It tries the key on
    // the title first and then on menu 2, where goesBack decides between ending on 1 and staying
    // on 2.
    DriverHarness h({"--dt", "0.05", "--platform", c.platform});
    h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
    Sounds(h);
    h.Ok({{"cmd", "key"}, {"key", c.key}});
    h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
    EXPECT_EQ(State(h)["currentMenu"], 1) << c.platform << " " << c.key << " on the title";
    EXPECT_TRUE(Sounds(h).empty()) << c.platform << " " << c.key << " on the title";
    TapAndSettle(h, "m1_Start_Button");
    // Drops the cue of the tap on the start button. What is counted below is the key's own cue:
    // one if it goes back, none for Back on android.
    Sounds(h);
    h.Ok({{"cmd", "key"}, {"key", c.key}});
    h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
    EXPECT_EQ(State(h)["currentMenu"], c.goesBack ? 1 : 2) << c.platform << " " << c.key;
    EXPECT_EQ(Sounds(h).size(), c.goesBack ? 1u : 0u) << c.platform << " " << c.key;
    // The driver is still on menu 2 in this case. That the button works now also shows that the
    // ignored key did not leave input locked.
    if (!c.goesBack) {
      // The on-screen back button works on every platform.
      BackAndSettle(h, false);
      EXPECT_EQ(State(h)["currentMenu"], 1);
    }
  }
}

TEST(MenuNavigation, PressesDuringASwitchAreDropped) {
  DriverHarness h(AndroidArgs());
  h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
  Sounds(h);

  // While the pressed button fades out: a second press, the settings button and the back key.
  h.Ok({{"cmd", "tap"}, {"name", "m1_Start_Button"}});
  // The lock is already on before the test advances any time, so the three presses below all meet
  // it.
  ASSERT_EQ(State(h)["canClickButtons"], false);
  h.Ok({{"cmd", "tap"}, {"name", "m1_Start_Button"}});
  h.Ok({{"cmd", "tap"}, {"name", "settingsButton"}});
  h.Ok({{"cmd", "key"}, {"key", "Escape"}});
  // This time has to end after the switch to menu 2 and before its entrance is over. The two
  // asserts below check that, so a changed animation length stops the test instead of letting it
  // miss the second window.
  h.Ok({{"cmd", "advance"}, {"seconds", 0.2}});

  // While the next menu's main button comes in.
  json s = State(h);
  ASSERT_EQ(s["currentMenu"], 2);
  ASSERT_EQ(s["canClickButtons"], false);
  // Had one of these been taken, the select button would have led on to menu 3 or the back button
  // to menu 1.
  h.Ok({{"cmd", "tap"}, {"name", "m2_Select_Button"}});
  h.Ok({{"cmd", "tap"}, {"name", "backButton"}});

  h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
  s = State(h);
  EXPECT_EQ(s["currentMenu"], 2);
  EXPECT_EQ(s["previousMenu"], 1);
  EXPECT_EQ(s["canClickButtons"], true);
  // Six presses were made and one was taken, so exactly one cue may sound; a dropped press has to
  // be silent too.
  EXPECT_EQ(Sounds(h), std::vector<std::string>{"menu"});
}

TEST(MenuNavigation, SharedButtonsPerMenu) {
  const struct {
    const char* button;  // pressed to reach the menu; empty for the title at start-up
    int menu;
    bool back, settings, pastResults;
  } table[] = {
      {"", 1, false, true, false},
      {"m1_Start_Button", 2, true, true, false},
      {"m2_Select_Button", 3, true, true, false},
      {"m3_Select_Button", 4, true, true, true},
      {"m4_Start_Button", 10, true, true, true},
      {"settingsButton", 8, true, false, false},
      {"backButton", 10, true, true, true},
  };
  DriverHarness h(AndroidArgs());
  h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
  // One driver walks through all rows, so their order matters: each button is pressed on the menu
  // the row before it reached. The last row goes back from the settings to menu 10, which must
  // show again the two buttons that menu 8 had hidden.
  for (const auto& row : table) {
    if (*row.button) TapAndSettle(h, row.button);
    ASSERT_EQ(State(h)["currentMenu"], row.menu) << row.button;
    EXPECT_EQ(Get(h, "backButton")["activeSelf"], row.back) << row.menu;
    EXPECT_EQ(Get(h, "settingsButton")["activeSelf"], row.settings) << row.menu;
    EXPECT_EQ(Get(h, "pastResultsButton")["activeSelf"], row.pastResults) << row.menu;
  }
}

TEST(MenuNavigation, CuesOfTheMenuButtons) {
  DriverHarness h(AndroidArgs());
  h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
  EXPECT_TRUE(Sounds(h).empty()) << "start-up is silent";

  // The cue sounds at the press, before the switch has gone anywhere.
  h.Ok({{"cmd", "tap"}, {"name", "m1_Start_Button"}});
  EXPECT_EQ(Sounds(h), std::vector<std::string>{"menu"});
  h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
  // The switch adds no cue of its own when it finishes; the one read before was all.
  EXPECT_TRUE(Sounds(h).empty());

  h.Ok({{"cmd", "tap"}, {"name", "settingsButton"}});
  EXPECT_EQ(Sounds(h), std::vector<std::string>{"menu"});
  h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
  h.Ok({{"cmd", "tap"}, {"name", "backButton"}});
  EXPECT_EQ(Sounds(h), std::vector<std::string>{"back"});
}

}  // namespace
}  // namespace valence
