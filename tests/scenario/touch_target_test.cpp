// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest button of a screen, as the contact sheet reports it: the shortest side among the buttons
// that take presses, measured where the button is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/touch_targets.h"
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
  }
}

}  // namespace
}  // namespace valence::testing
