// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/preferences_store.h"
#include "support/driver_harness.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::DriverHarness;

using testing::kSettle;

// Drives the whole game through the command harness to check the settings panel's sound switch and
// its privacy button. A test usually opens the panel, taps a button by name, lets time pass, then
// compares the game's state, the stored preference and the look of the two sound buttons. The
// stored value reads as JSON null while the key is absent, which keeps "never chosen" apart from a
// stored 0. Cues are read off a running list, so OpenSettings has to come before the tap whose
// sound is checked.
json StoredSound(DriverHarness& h) {
  const json prefs = h.Ok({{"cmd", "prefs"}})["prefs"];
  return prefs.contains("isSoundEnabled") ? prefs["isSoundEnabled"]["value"] : json(nullptr);
}
// The reply names the node that took the tap, so a tap that lands on something else fails here.
// ASSERT_EQ leaves only this helper; the calling test goes on.
void Tap(DriverHarness& h, const std::string& name) { ASSERT_EQ(h.Ok({{"cmd", "tap"}, {"name", name}})["hit"], name); }
void Settle(DriverHarness& h) { h.Ok({{"cmd", "advance"}, {"seconds", kSettle}}); }

// A store that already holds a sound setting, as a later start finds it.
std::string StoreWithSound(int value) {
  const std::string path = testing::TempPath("prefs.sqlite");
  platform::Log log(false);
  // Written straight to the store, so a test can start from numbers such as 2 or -1 without going
  // through the switch.
  platform::PreferencesStore::Open(path, log)->SetInt("isSoundEnabled", value);
  return path;
}

// The look of the switch: which button is the current setting (opaque, not clickable); the other has a
// faded plate and is clickable, its icon at full strength so that it does not read as unavailable.
void ExpectSwitchShows(DriverHarness& h, bool soundOn) {
  const std::string current = soundOn ? "m8_Sound_On" : "m8_Sound_Off";
  const std::string other = soundOn ? "m8_Sound_Off" : "m8_Sound_On";
  const auto iconAlpha = [&h](const std::string& button) {
    return h.Ok({{"cmd", "get"}, {"name", button + "_Icon"}})["image"]["color"][3].get<double>();
  };
  EXPECT_EQ(Get(h, current)["button"]["interactable"], false) << current;
  EXPECT_EQ(Get(h, other)["button"]["interactable"], true) << other;
  EXPECT_EQ(Get(h, current)["image"]["color"], json::array({1.0, 1.0, 1.0, 1.0})) << current;
  // Index 3 of a colour is its alpha. The tolerance absorbs the rounding of 0.35, while 1.0 can be
  // compared exactly.
  EXPECT_NEAR(Get(h, other)["image"]["color"][3].get<double>(), 0.35, 1e-6) << other;
  EXPECT_EQ(iconAlpha(current), 1.0) << current;
  EXPECT_EQ(iconAlpha(other), 1.0) << other;
}

void OpenSettings(DriverHarness& h) {
  Settle(h);
  Tap(h, "settingsButton");
  Settle(h);
  ASSERT_EQ(State(h)["currentMenu"], 8);
  // Takes away the cues of opening the panel, so that a later exact list such as {"menu"} holds
  // only the tap under test.
  Sounds(h);
}

TEST(SoundSetting, FirstStartHasSoundOn) {
  DriverHarness h({"--dt", "0.05"});
  OpenSettings(h);
  EXPECT_EQ(State(h)["isSoundOn"], true);
  EXPECT_EQ(StoredSound(h), nullptr) << "nothing is stored until the player chooses";
  ExpectSwitchShows(h, true);
}

TEST(SoundSetting, AnyStoredValueButOneIsOff) {
  for (const int stored : {0, 2, -1}) {
    DriverHarness h({"--dt", "0.05", "--prefs", StoreWithSound(stored)});
    OpenSettings(h);
    EXPECT_EQ(State(h)["isSoundOn"], false) << stored;
    ExpectSwitchShows(h, false);
  }
}

TEST(SoundSetting, OffButtonIsSilentAndStoredAfterItsPulse) {
  DriverHarness h({"--dt", "0.05"});
  OpenSettings(h);
  Tap(h, "m8_Sound_Off");
  // During the pulse the setting has not changed yet and the button takes no second press.
  EXPECT_EQ(State(h)["isSoundOn"], true);
  EXPECT_EQ(Get(h, "m8_Sound_Off")["button"]["interactable"], false);
  Settle(h);
  EXPECT_EQ(State(h)["isSoundOn"], false);
  EXPECT_EQ(StoredSound(h), 0);
  // No cue although sound was still on when the button was pressed.
  EXPECT_TRUE(Sounds(h).empty());
  ExpectSwitchShows(h, false);
  EXPECT_EQ(Get(h, "m8_Sound_Off")["localScale"], json::array({1.0, 1.0, 0.0}));
}

TEST(SoundSetting, OnButtonIsHeardAtOnce) {
  DriverHarness h({"--dt", "0.05", "--prefs", StoreWithSound(0)});
  OpenSettings(h);
  Tap(h, "m8_Sound_On");
  EXPECT_EQ(Sounds(h), std::vector<std::string>{"menu"});
  // Read before any time passes: the 1 is stored with the press, without waiting for the pulse to
  // end.
  EXPECT_EQ(StoredSound(h), 1);
  Settle(h);
  EXPECT_EQ(State(h)["isSoundOn"], true);
  ExpectSwitchShows(h, true);
}

TEST(SoundSetting, ChoiceSurvivesARestart) {
  // The braces end each harness before the next opens the same path, so the choice can only come
  // back through the stored preferences.
  const std::string prefs = testing::TempPath("prefs.sqlite");
  {
    DriverHarness h({"--dt", "0.05", "--prefs", prefs});
    OpenSettings(h);
    Tap(h, "m8_Sound_Off");
    Settle(h);
  }
  {
    DriverHarness h({"--dt", "0.05", "--prefs", prefs});
    OpenSettings(h);
    EXPECT_EQ(State(h)["isSoundOn"], false);
    ExpectSwitchShows(h, false);
    Tap(h, "m8_Sound_On");
    Settle(h);
  }
  DriverHarness h({"--dt", "0.05", "--prefs", prefs});
  EXPECT_EQ(State(h)["isSoundOn"], true);
}

// OpenSettings is not used because it would take the cues away; the one read at the end covers the
// whole run. Ending on menu 8 shows that the presses did work, so the silence is not that of
// ignored taps.
TEST(SoundSetting, NoCueWhileSoundIsOff) {
  DriverHarness h({"--dt", "0.05", "--platform", "android", "--prefs", StoreWithSound(0)});
  Settle(h);
  // Every kind of press that has a cue: large and none transitions, back button, back key, privacy.
  for (const char* button : {"m1_Start_Button", "m2_Select_Button", "settingsButton", "backButton"}) {
    Tap(h, button);
    Settle(h);
  }
  h.Ok({{"cmd", "key"}, {"key", "Escape"}});
  Settle(h);
  Tap(h, "settingsButton");
  Settle(h);
  Tap(h, "m8_Analytics");
  Settle(h);
  EXPECT_EQ(State(h)["currentMenu"], 8);
  EXPECT_TRUE(Sounds(h).empty());
}

TEST(SettingsMenu, PrivacyButtonOnlyPulsesWithItsCue) {
  DriverHarness h({"--dt", "0.05"});
  OpenSettings(h);
  Tap(h, "m8_Analytics");
  EXPECT_EQ(Sounds(h), std::vector<std::string>{"menu"});
  EXPECT_EQ(Get(h, "m8_Analytics")["button"]["interactable"], false);
  Settle(h);
  EXPECT_EQ(Get(h, "m8_Analytics")["button"]["interactable"], true);
  EXPECT_EQ(Get(h, "m8_Analytics")["localScale"], json::array({1.0, 1.0, 0.0}));
  EXPECT_EQ(State(h)["currentMenu"], 8);
  // The privacy press leaves the sound preference unwritten.
  EXPECT_EQ(StoredSound(h), nullptr);
}

}  // namespace
}  // namespace valence
