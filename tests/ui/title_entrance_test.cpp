// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/store/preferences_store.h"
#include "support/driver_harness.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::DriverHarness;


// The title's start button is wired by the menus; until they are, the test wires the handler itself.
void WireStartButton(DriverHarness& h) {
  GameController& g = h.Game();
  if (g.m1_Start_Button->button()->onClick.empty()) g.m1_Start_Button->button()->AddListener([&g] { g.ClickStartMenu1(); });
}

TEST(TitleEntrance, StartButtonTakesPressesOnlyAfterTheWholeEntrance) {
  DriverHarness h({"--dt", "0.05"});
  WireStartButton(h);
  // Everything of the title waits for the entrance; only the squares are there, already falling.
  for (const char* name : {"m1_Start_Button", "m1_Title_Image", "m1_BackgroundFade_1", "settingsButton", "m1_RateApp"}) {
    EXPECT_FALSE(Get(h, name)["activeSelf"].get<bool>()) << name;
  }
  EXPECT_TRUE(State(h)["moveBackgroundElementsDown"].get<bool>());
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "m1_Start_Button"}})["hit"], nullptr);

  // 1.5 s, then 0.2 s, then the start button's fade-in of about 0.25 s, plus the language step's frames.
  double unlockedAt = -1;
  double time = 0;
  bool tappedWhileLocked = false;
  while (time < 4) {
    time = h.Ok({{"cmd", "advance"}, {"seconds", 0.05}})["time"].get<double>();
    const json state = State(h);
    if (state["canClickButtons"].get<bool>()) {
      unlockedAt = time;
      break;
    }
    // Once the button shows but before the entrance ends, a press reaches it and is refused.
    if (!tappedWhileLocked && Get(h, "m1_Start_Button")["activeSelf"].get<bool>()) {
      tappedWhileLocked = true;
      EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "m1_Start_Button"}})["hit"], "m1_Start_Button");
      EXPECT_EQ(State(h)["currentGameMode"], "");
      EXPECT_EQ(State(h)["currentMenu"], 1);
    }
  }
  EXPECT_TRUE(tappedWhileLocked);
  EXPECT_GT(unlockedAt, 1.5 + 0.2 + 0.25);
  EXPECT_LT(unlockedAt, 2.3);
  EXPECT_EQ(State(h)["currentMenu"], 1);

  // The title stands complete: full size, fully opaque.
  EXPECT_EQ(Get(h, "m1_Title_Image")["localScale"][0], 1.0);
  EXPECT_EQ(Get(h, "m1_Start_Button")["localScale"][0], 1.0);
  EXPECT_EQ(Get(h, "m1_Start_Button")["image"]["color"][3], 1.0);
  EXPECT_EQ(Get(h, "m1_BackgroundFade_1")["image"]["color"][3], 1.0);
  EXPECT_EQ(Get(h, "m1_BackgroundFade_2")["image"]["color"][3], 1.0);

  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "m1_Start_Button"}})["hit"], "m1_Start_Button");
  EXPECT_EQ(State(h)["currentGameMode"], "Standard Mode");
  h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  EXPECT_EQ(State(h)["currentMenu"], 2);
  EXPECT_TRUE(State(h)["moveBackgroundElementsDown"].get<bool>()) << "the squares keep falling on menu 2";
}

TEST(TitleEntrance, SettingsAndRateButtonsComeLast) {
  struct Case {
    int gamesPlayed;
    bool rateShown;
  } cases[] = {{0, false}, {6, true}};
  for (const Case& c : cases) {
    const std::string prefs = testing::TempPath("rate.sqlite");
    {
      platform::Log log(false);
      auto store = platform::PreferencesStore::Open(prefs, log);
      store->SetInt("NumOfGamesPlayed", c.gamesPlayed);
    }
    DriverHarness h({"--dt", "0.05", "--prefs", prefs});
    h.Ok({{"cmd", "advance"}, {"seconds", 4}});
    EXPECT_TRUE(Get(h, "settingsButton")["activeSelf"].get<bool>());
    EXPECT_EQ(Get(h, "settingsButton")["localScale"][0], 1.0);
    EXPECT_EQ(Get(h, "m1_RateApp")["activeSelf"].get<bool>(), c.rateShown) << c.gamesPlayed;
    EXPECT_EQ(State(h)["showRateAppButton"].get<bool>(), c.rateShown);
    if (c.rateShown) {
      EXPECT_EQ(Get(h, "m1_RateApp")["localScale"][0], 1.0);
      EXPECT_EQ(Get(h, "m1_RateApp")["image"]["color"][3], 1.0);
    }
  }
}

TEST(TitleEntrance, TheStartUpLanguageReachesTitleAndSquares) {
  DriverHarness h({"--dt", "0.05", "--lang", "German"});
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  EXPECT_TRUE(Get(h, "title_Obj_German")["activeSelf"].get<bool>());
  EXPECT_FALSE(Get(h, "title_Obj_English")["activeSelf"].get<bool>());
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "Name"}, {"within", "bgElement_7_N"}})["label"]["text"], "Stickstoff");
}

}  // namespace
}  // namespace valence
