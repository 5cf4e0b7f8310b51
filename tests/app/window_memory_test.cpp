// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_memory.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "support/driver_harness.h"

namespace valence::app {
namespace {

TEST(WindowMemory, KeepsSizePlaceAndFullscreenAndRefusesDamagedValues) {
  platform::Log log(false);
  auto store = platform::PreferencesStore::OpenInMemory(log);
  EXPECT_FALSE(LoadWindowGeometry(*store)) << "nothing stored yet";
  const WindowGeometry left{1280, 800, -20, 45, true};
  SaveWindowGeometry(*store, left);
  EXPECT_EQ(LoadWindowGeometry(*store), left);

  // Damaged stores: the window opens at its default size instead, and the stored values stay.
  const struct Case {
    const char* key;
    int value;
  } damaged[] = {{"DesktopWindowWidth", 0}, {"DesktopWindowHeight", -5}, {"DesktopWindowWidth", 1 << 20}};
  for (const Case& c : damaged) {
    auto s = platform::PreferencesStore::OpenInMemory(log);
    SaveWindowGeometry(*s, left);
    s->SetInt(c.key, c.value);
    EXPECT_FALSE(LoadWindowGeometry(*s)) << c.key << " = " << c.value;
    EXPECT_EQ(s->GetInt(c.key, 0), c.value);
  }
  auto textual = platform::PreferencesStore::OpenInMemory(log);
  SaveWindowGeometry(*textual, left);
  textual->SetString("DesktopWindowX", "left");
  const auto unplaced = LoadWindowGeometry(*textual);
  ASSERT_TRUE(unplaced);
  EXPECT_FALSE(unplaced->x) << "a position that is no number lets the system place the window";
  EXPECT_EQ(unplaced->width, 1280);
}

TEST(WindowMemory, ItsKeysAreNoneOfTheGames) {
  // A whole run writes many of the game's keys; none of them starts as the window's do.
  testing::DriverHarness h({"--dt", "0.05"});
  h.Ok({{"cmd", "advance"}, {"seconds", 4}});
  h.Ok({{"cmd", "tap"}, {"name", "m1_Start_Button"}});
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  const auto prefs = h.Ok({{"cmd", "prefs"}})["prefs"];
  ASSERT_FALSE(prefs.empty());
  for (const auto& [key, value] : prefs.items()) EXPECT_NE(key.rfind("DesktopWindow", 0), 0u) << key;
}

}  // namespace
}  // namespace valence::app
