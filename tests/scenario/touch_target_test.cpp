// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest button of a screen, as the contact sheet reports it: the shortest side among the areas
// that take presses (a button's drawn rectangle and its hit margin); and, at a phone's landscape size,
// buttons a thumb can hit without reaching another one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/touch_targets.h"
#include "platform/input/ui_raycast.h"
#include "support/driver_harness.h"

namespace valence::testing {
namespace {

TEST(TouchTargets, TheSmallestPressableButtonOfTheScreen) {
  for (const char* screen : {"1920x1080", "915x412"}) {
    SCOPED_TRACE(screen);
    DriverHarness h({"--dt", "0.05", "--screen", screen});
    h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
    h.Ok({{"cmd", "tap"}, {"name", "m1_Start_Button"}});
    h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
    const app::TouchTarget smallest = app::SmallestTarget(h.Game(), h.App().ScaleFactor());
    ASSERT_FALSE(smallest.name.empty());
    const nlohmann::json rect = Get(h, smallest.name)["worldRect"];
    EXPECT_NEAR(smallest.width, rect[2].get<float>(), 0.5f);
    EXPECT_NEAR(smallest.height, rect[3].get<float>(), 0.5f);
    // No button of the format menu that a finger can press is smaller.
    for (const char* name : {"backButton", "settingsButton", "m2_Next_Button", "m2_Select_Button"}) {
      const nlohmann::json r = Get(h, name)["worldRect"];
      EXPECT_LE(std::min(smallest.width, smallest.height), std::min(r[2].get<float>(), r[3].get<float>())) << name;
    }
    // The previous-page arrow of the first page takes no press and does not count.
    EXPECT_NE(smallest.name, "m2_Prev_Button");
    // Without a hit margin there, what takes presses is what is drawn.
    EXPECT_EQ(smallest.hitWidth, smallest.width);
    EXPECT_EQ(smallest.hitHeight, smallest.height);
  }
}

// A phone held sideways, 915x412 CSS px at 2.625 device pixels each.
constexpr const char* kPhone = "2402x1082";
constexpr float kThumb = 44 * 2.625f;  // device pixels

// Walks a few screens at phone size: the title, settings, the format menu, the level menu, past results.
template <typename Visit>
void WalkPhoneScreens(DriverHarness& h, Visit visit) {
  h.Ok({{"cmd", "advance"}, {"seconds", kSettle + 3}});
  visit("title");
  const auto go = [&h](const char* button) {
    h.Ok({{"cmd", "tap"}, {"name", button}});
    h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
  };
  go("settingsButton");
  visit("settings");
  go("backButton");
  go("m1_Start_Button");
  visit("formats");
  go("m2_Select_Button");
  go("m3_Select_Button");
  visit("levels");
  go("pastResultsButton");
  visit("past results");
}

bool IsTableCell(const platform::UiNode& button) { return button.Name().rfind("Cell_", 0) == 0; }

TEST(TouchTargets, AtPhoneSizeEveryButtonButTheTableCellsTakesAThumbAndNoneReachesAnother) {
  // A player of six games, so that the title asks for a rating too.
  const std::string store = TempPath("rating.sqlite");
  {
    DriverHarness seed({"--prefs", store});
    seed.App().Prefs().SetInt("NumOfGamesPlayed", 6);
  }
  DriverHarness h({"--dt", "0.05", "--screen", kPhone, "--prefs", store});
  const float scale = h.App().ScaleFactor();
  int cells = 0, margins = 0;
  WalkPhoneScreens(h, [&](const std::string& screen) {
    SCOPED_TRACE(screen);
    const std::vector<platform::UiNode*> buttons = h.Game().FocusableButtons();
    ASSERT_FALSE(buttons.empty());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const platform::Rect hit = platform::HitBounds(*buttons[i]);
      // Table cells stand 80-86 units apart in a table that fills the screen: they cannot grow to a thumb
      // (and their drawn corners already meet).
      if (IsTableCell(*buttons[i])) {
        ++cells;
      } else {
        EXPECT_GE(std::min(hit.width, hit.height) * scale, kThumb) << buttons[i]->Path();
      }
      // A hit margin reaches into free space only.
      if (hit == buttons[i]->WorldBounds()) continue;
      ++margins;
      for (std::size_t j = 0; j < buttons.size(); ++j) {
        if (j == i) continue;
        EXPECT_FALSE(hit.Overlaps(platform::HitBounds(*buttons[j]))) << buttons[i]->Path() << " reaches " << buttons[j]->Path();
      }
    }
    if (screen == "settings") {
      // What the contact sheet reports for the screen reaches a thumb too.
      const app::TouchTarget smallest = app::SmallestTarget(h.Game(), scale);
      EXPECT_GE(std::min(smallest.hitWidth, smallest.hitHeight), kThumb) << smallest.name;
    }
  });
  EXPECT_GT(cells, 100);  // the past results' table was seen
  EXPECT_EQ(margins, 6);   // the title's rating prompt, four settings switches, the past results' close button
  // The end screen's rating prompt (shown after a result that is not a new best) beside its neighbours.
  const platform::Rect rate = platform::HitBounds(*h.Game().e_RateApp);
  EXPECT_GE(std::min(rate.width, rate.height) * scale, kThumb);
  for (const platform::UiNode* other : {h.Game().e_Restart, h.Game().pastResultsButton, h.Game().e_Scroller}) {
    EXPECT_FALSE(rate.Overlaps(platform::HitBounds(*other))) << other->Name();
  }
}

TEST(TouchTargets, APressInTheHitMarginPressesTheButton) {
  DriverHarness h({"--dt", "0.05", "--screen", kPhone});
  h.Ok({{"cmd", "advance"}, {"seconds", kSettle + 3}});
  h.Ok({{"cmd", "tap"}, {"name", "settingsButton"}});
  h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
  const nlohmann::json drawn = Get(h, "m8_ClearerText")["worldRect"];  // x, y from the top left, width, height
  const float x = drawn[0].get<float>() + drawn[2].get<float>() / 2;
  const float top = drawn[1].get<float>();
  const float margin = 13 * h.App().ScaleFactor();
  // Just above what is drawn: the switch takes it and turns on.
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"x", x}, {"y", top - margin + 2}})["hit"], "m8_ClearerText");
  EXPECT_TRUE(h.Game().clearerText);
  h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  // Beyond the margin: not the switch.
  EXPECT_NE(h.Ok({{"cmd", "tap"}, {"x", x}, {"y", top - margin - 3}})["hit"], "m8_ClearerText");
  EXPECT_TRUE(h.Game().clearerText);
}

}  // namespace
}  // namespace valence::testing
