// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard play on a desktop, through the driver's keys: the paged menus, the main buttons, the options
// by digit, Tab with its focus ring, and the window title naming the screen.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::DriverHarness;
using testing::SettleInput;
using testing::State;

void Key(DriverHarness& h, const std::string& key) {
  h.Ok({{"cmd", "key"}, {"key", key}});
  SettleInput(h);
}

TEST(KeyboardPlay, AQuizFromTheTitleToTheEndWithKeysAlone) {
  DriverHarness h({"--dt", "0.05", "--seed", "4", "--lang", "English"});
  SettleInput(h);
  Key(h, "Return");
  ASSERT_EQ(State(h)["currentMenu"], 2);
  Key(h, "Right");
  EXPECT_EQ(State(h)["m2_Scroller"]["_currentPage"], 1);
  Key(h, "Space");
  ASSERT_EQ(State(h)["currentMenu"], 3);
  EXPECT_EQ(State(h)["currentGameFormat"], "MC");
  Key(h, "Right");
  Key(h, "Left");
  EXPECT_EQ(State(h)["m3_Scroller"]["_currentPage"], 0);
  Key(h, "Return");
  ASSERT_EQ(State(h)["currentMenu"], 4);
  Key(h, "Right");
  Key(h, "Return");
  ASSERT_EQ(State(h)["currentMenu"], 0);
  for (int answered = 0; answered < 40 && State(h)["currentMenu"] == 0; ++answered) {
    const json before = State(h);
    // Every other question the right option's digit, else another one.
    int option = answered % 6;
    for (int i = 0; i < 6; ++i) {
      const bool isRight = before["multipleChoiceOptions"][static_cast<std::size_t>(i)] == before["currentElement"];
      if (isRight == (answered % 2 == 0)) {
        option = i;
        if (isRight) break;
      }
    }
    const int offered = before["multipleChoiceOptions"][static_cast<std::size_t>(option)];
    Key(h, std::to_string(option + 1));
    h.Ok({{"cmd", "advance"}, {"seconds", 1}});
    const json after = State(h);
    ASSERT_EQ(after["correctVal"].get<int>() + after["incorrectVal"].get<int>(),
              before["correctVal"].get<int>() + before["incorrectVal"].get<int>() + 1)
        << "digit " << option + 1 << " answered nothing";
    const bool right = offered == before["currentElement"];
    EXPECT_EQ(after["correctVal"].get<int>() - before["correctVal"].get<int>(), right ? 1 : 0)
        << "digit " << option + 1 << " answered another option";
  }
  h.Ok({{"cmd", "advance"}, {"seconds", 4}});
  ASSERT_EQ(State(h)["currentMenu"], 6);
  EXPECT_EQ(h.Ok({{"cmd", "prefs"}})["prefs"]["NumOfGamesPlayed"]["value"], 1);
  // Escape leaves the end screen for the level menu, as the back button does.
  Key(h, "Escape");
  EXPECT_EQ(State(h)["currentMenu"], 4);
}

TEST(KeyboardPlay, KeysThatMeanNothingHereDoNothing) {
  DriverHarness h({"--dt", "0.05", "--lang", "English"});
  SettleInput(h);
  // On the title: no pages to turn, no options, Escape has nowhere to go.
  for (const char* key : {"Left", "Right", "1", "Escape", "Back"}) {
    Key(h, key);
    EXPECT_EQ(State(h)["currentMenu"], 1) << key;
  }
  Key(h, "Return");
  Key(h, "Right");
  Key(h, "Right");
  Key(h, "Return");  // text input
  Key(h, "Return");
  Key(h, "Right");
  Key(h, "Return");
  ASSERT_EQ(State(h)["currentMenu"], 0);
  ASSERT_EQ(State(h)["currentGameFormat"], "TI");
  // The field has the keys: digits and spaces are typed, not options or buttons.
  h.Ok({{"cmd", "type"}, {"text", "1 "}});
  Key(h, "1");
  Key(h, "Space");
  Key(h, "Tab");
  EXPECT_EQ(h.Game().keyboardFocus, nullptr) << "Tab stays with the field";
  EXPECT_FALSE(testing::Get(h, "focusRing")["activeSelf"]);
  EXPECT_EQ(State(h)["currentMenu"], 0);
  EXPECT_EQ(State(h)["incorrectVal"], 0);
  EXPECT_EQ(State(h)["correctVal"], 0);
}

TEST(KeyboardPlay, TabWalksTheButtonsWithARingAndEnterPressesTheFocusedOne) {
  DriverHarness h({"--dt", "0.05", "--lang", "English"});
  SettleInput(h);
  Key(h, "Return");
  ASSERT_EQ(State(h)["currentMenu"], 2);
  EXPECT_FALSE(testing::Get(h, "focusRing")["activeSelf"]) << "no ring before Tab";

  // Reading order: the back arrow (top left) first, the main button (bottom) last; Shift+Tab goes back.
  std::vector<std::string> order;
  for (int i = 0; i < 12; ++i) {
    Key(h, "Tab");
    const std::string focused = h.Game().keyboardFocus ? h.Game().keyboardFocus->Name() : "";
    ASSERT_FALSE(focused.empty());
    if (!order.empty() && focused == order.front()) break;
    order.push_back(focused);
    // The ring is shown around the focused button.
    const json ring = testing::Get(h, "focusRing")["worldRect"];
    const json button = testing::Get(h, focused)["worldRect"];
    EXPECT_TRUE(testing::Get(h, "focusRing")["activeInHierarchy"]) << focused;
    EXPECT_LT(ring[0].get<double>(), button[0].get<double>()) << focused;
    EXPECT_LT(ring[1].get<double>(), button[1].get<double>()) << focused;
    EXPECT_GT(ring[0].get<double>() + ring[2].get<double>(), button[0].get<double>() + button[2].get<double>()) << focused;
    EXPECT_GT(ring[1].get<double>() + ring[3].get<double>(), button[1].get<double>() + button[3].get<double>()) << focused;
  }
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order.front(), "backButton");
  EXPECT_EQ(order.back(), "m2_Select_Button");
  EXPECT_NE(std::find(order.begin(), order.end(), "m2_Next_Button"), order.end());
  EXPECT_EQ(std::find(order.begin(), order.end(), "m3_Select_Button"), order.end()) << "only this screen's buttons";
  Key(h, "ShiftTab");
  EXPECT_EQ(h.Game().keyboardFocus->Name(), order.back());

  // Enter presses the focused button, not the main one: the back arrow leads to the title.
  while (h.Game().keyboardFocus->Name() != "backButton") Key(h, "Tab");
  Key(h, "Return");
  EXPECT_EQ(State(h)["currentMenu"], 1);
  EXPECT_FALSE(testing::Get(h, "focusRing")["activeSelf"]) << "the focus stays with the screen it was on";
}

TEST(KeyboardPlay, TheWindowTitleNamesTheGameAndTheScreen) {
  DriverHarness h({"--dt", "0.05", "--lang", "English"});
  SettleInput(h);
  EXPECT_EQ(h.Game().WindowTitle(), "Valence — The Periodic Table Quiz");
  Key(h, "Return");
  EXPECT_EQ(h.Game().WindowTitle(), "Valence — Select Game");
  Key(h, "Right");
  Key(h, "Return");
  EXPECT_EQ(h.Game().WindowTitle(), "Valence — Select Questions");
  // In another language, the same screen's heading in that language.
  Key(h, "Escape");
  h.Ok({{"cmd", "tap"}, {"name", "settingsButton"}});
  SettleInput(h);
  h.Ok({{"cmd", "tap"}, {"name", "m8_changeLanguage"}});
  SettleInput(h);
  h.Ok({{"cmd", "tap"}, {"name", "m7_german"}});
  SettleInput(h);
  Key(h, "Escape");
  const std::string heading = testing::Get(h, "m8_settings_title")["label"]["text"];
  EXPECT_EQ(State(h)["currentMenu"], 8);
  EXPECT_EQ(h.Game().WindowTitle(), "Valence — " + heading);
  EXPECT_NE(heading, "Settings");
}

}  // namespace
}  // namespace valence
