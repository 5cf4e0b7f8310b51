// SPDX-License-Identifier: GPL-3.0-or-later
// The map of what the player knows, reached from the title: cell colours, today's due count, the chart
// of right answers per day, the way back, and right to left in Arabic.

#include <gtest/gtest.h>

#include <string>

#include "results/review_scheduler.h"
#include "support/driver_harness.h"
#include "ui/knowledge_colors.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::DriverHarness;
using testing::Get;
using testing::State;

json ColorJson(platform::Color c) { return json::array({c.r, c.g, c.b, c.a}); }

// A player who knows hydrogen well, keeps missing helium, played iron before review keys existed, and
// answered right on two of the last days and once long ago.
void SeedPlayer(DriverHarness& h) {
  platform::PreferencesStore& prefs = h.App().Prefs();
  const json clock = h.Ok({{"cmd", "clock"}});
  const auto at = [&](double daysAgo) {
    return std::to_string(static_cast<long long>(clock["now"].get<double>() - daysAgo * review::kSecondsPerDay));
  };
  const long long today = clock["day"];
  prefs.SetString("Review:PT:NZ:1", "200000:2000:" + at(0));
  prefs.SetString("Review:MC:SN:1", "150000:2000:" + at(1));
  prefs.SetString("Review:MC:NZ:2", "487:7621:" + at(1));
  prefs.SetString("MC:NZ:26:Ans", "1:1:1:1:1:1:1:1:1:1:");
  prefs.SetInt("RightAnswersOnDay:" + std::to_string(today), 5);
  prefs.SetInt("RightAnswersOnDay:" + std::to_string(today - 1), 10);
  prefs.SetInt("RightAnswersOnDay:" + std::to_string(today - 40), 99);
}

void OpenMap(DriverHarness& h) {
  h.Ok({{"cmd", "advance"}, {"seconds", testing::kSettle}});
  ASSERT_EQ(h.Ok({{"cmd", "tap"}, {"name", "m1_KnowledgeMap_Button"}})["hit"], "m1_KnowledgeMap_Button");
  h.Ok({{"cmd", "advance"}, {"seconds", 1.5}});
  ASSERT_EQ(State(h)["currentMenu"], GameController::kKnowledgeMapMenu);
}

float BarHeight(DriverHarness& h, int day) { return Get(h, "m12_Bar_" + std::to_string(day))["size"][1]; }

TEST(KnowledgeMap, ColoursEachElementByWhatIsKnownAndShowsTodayAndTheLastThirtyDays) {
  DriverHarness h;
  SeedPlayer(h);
  OpenMap(h);
  GameController& g = h.Game();
  const double now = h.Ok({{"cmd", "clock"}})["now"];
  const auto& e = g.periodicTable.Elements;
  const float hydrogen = g.KnowledgeOf(e[0], now), helium = g.KnowledgeOf(e[1], now), iron = g.KnowledgeOf(e[25], now);
  EXPECT_GT(hydrogen, 0.95f);
  EXPECT_LT(helium, 0.5f);
  EXPECT_GT(iron, helium);
  EXPECT_LT(iron, hydrogen);
  EXPECT_EQ(g.KnowledgeOf(e[2], now), -1.0f);
  for (const auto& [z, known] : {std::pair{1, hydrogen}, {2, helium}, {26, iron}, {3, -1.0f}}) {
    const json cell = h.Ok({{"cmd", "get"}, {"name", "Mini_" + std::to_string(z)}, {"within", "m12_Table"}});
    EXPECT_EQ(cell["image"]["color"], ColorJson(KnowledgeColor(known))) << z;
  }
  EXPECT_NE(KnowledgeColor(hydrogen), KnowledgeColor(helium));

  // Helium is overdue and iron's history makes it due now; hydrogen is months away.
  EXPECT_EQ(Get(h, "m12_DueToday_Count")["label"]["text"], "2");
  EXPECT_EQ(Get(h, "m12_Chart_Max")["label"]["text"], "10");
  EXPECT_GT(BarHeight(h, 29), BarHeight(h, 30));
  EXPECT_GT(BarHeight(h, 30), BarHeight(h, 28));
  for (int day = 1; day <= 28; ++day) EXPECT_EQ(BarHeight(h, day), BarHeight(h, 1)) << day;
  EXPECT_LT(Get(h, "m12_Bar_1")["worldRect"][0], Get(h, "m12_Bar_30")["worldRect"][0]);
  EXPECT_EQ(h.Ok({{"cmd", "layout"}})["problems"], json::array());
  EXPECT_EQ(g.WindowTitle(), "Valence — What You Know");

  // Back to the title, by the key as by the button.
  h.Ok({{"cmd", "key"}, {"key", "Escape"}});
  h.Ok({{"cmd", "advance"}, {"seconds", 1.5}});
  EXPECT_EQ(State(h)["currentMenu"], 1);
  EXPECT_FALSE(Get(h, "menu12_knowledgeMap")["canvas"]["enabled"]);
  OpenMap(h);
  ASSERT_EQ(h.Ok({{"cmd", "tap"}, {"name", "backButton"}})["hit"], "backButton");
  h.Ok({{"cmd", "advance"}, {"seconds", 1.5}});
  EXPECT_EQ(State(h)["currentMenu"], 1);
}

// With colour-blind colours chosen, the map's cells and key take the results' colour-blind steps, each
// key step apart from the next.
TEST(KnowledgeMap, FollowsTheColourBlindColours) {
  DriverHarness h;
  SeedPlayer(h);
  h.App().Prefs().SetInt("colourBlindColours", 1);
  h.Game().colourBlindColours = true;
  OpenMap(h);
  GameController& g = h.Game();
  const double now = h.Ok({{"cmd", "clock"}})["now"];
  for (const int z : {1, 2, 26}) {
    const float known = g.KnowledgeOf(g.periodicTable.Elements[z - 1], now);
    const json cell = h.Ok({{"cmd", "get"}, {"name", "Mini_" + std::to_string(z)}, {"within", "m12_Table"}});
    EXPECT_EQ(cell["image"]["color"], ColorJson(KnowledgeColor(known, true))) << z;
    EXPECT_NE(KnowledgeColor(known, true), KnowledgeColor(known, false)) << z;
  }
  for (int step = 1; step <= 5; ++step) {
    const json swatch = Get(h, "m12_Key_Swatch_" + std::to_string(step))["image"]["color"];
    EXPECT_EQ(swatch, ColorJson(KnowledgeKeyColor(step - 1, 5, true))) << step;
    if (step > 1) {
      EXPECT_NE(swatch, Get(h, "m12_Key_Swatch_" + std::to_string(step - 1))["image"]["color"]) << step;
    }
  }
  EXPECT_EQ(h.Ok({{"cmd", "layout"}})["problems"], json::array());
}

// A player with no right answers yet sees an empty chart topped by nothing, not by one.
TEST(KnowledgeMap, AnEmptyChartShowsNoneAsItsTop) {
  DriverHarness h;
  OpenMap(h);
  EXPECT_EQ(Get(h, "m12_Chart_Max")["label"]["text"], "0");
  EXPECT_EQ(Get(h, "m12_DueToday_Count")["label"]["text"], "0");
  EXPECT_EQ(BarHeight(h, 30), BarHeight(h, 1));
}

TEST(KnowledgeMap, ReadsRightToLeftInArabicAndFitsInEveryScript) {
  for (const char* language : {"English", "Arabic", "Japanese"}) {
    SCOPED_TRACE(language);
    DriverHarness h({"--lang", language});
    SeedPlayer(h);
    OpenMap(h);
    const bool rightToLeft = std::string(language) == "Arabic";
    const float side = Get(h, "m12_SidePanel")["localPosition"][0];
    const float table = Get(h, "m12_TablePanel")["localPosition"][0];
    EXPECT_EQ(side < table, rightToLeft);
    const float first = Get(h, "m12_Bar_1")["worldRect"][0], today = Get(h, "m12_Bar_30")["worldRect"][0];
    EXPECT_EQ(today < first, rightToLeft);
    const float less = Get(h, "m12_Key_Less")["worldRect"][0], more = Get(h, "m12_Key_More")["worldRect"][0];
    EXPECT_EQ(more < less, rightToLeft);
    EXPECT_EQ(Get(h, "m12_Title")["label"]["text"] == "What You Know", std::string(language) == "English");
    EXPECT_EQ(Get(h, "m12_Chart_Max")["label"]["text"], std::string(language) == "Arabic" ? "\u0661\u0660" : "10");
    EXPECT_EQ(h.Ok({{"cmd", "layout"}})["problems"], json::array());
  }
}

}  // namespace
}  // namespace valence
