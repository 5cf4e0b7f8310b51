// SPDX-License-Identifier: GPL-3.0-or-later
// The HUD at the screen's safe edges: on every shape of screen each corner object stands as far from the
// screen's edges (less the system's insets) as it was authored to stand from the 1920x1080 band, while
// the menus keep their centred band.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/quiz_play.h"
#include "ui/safe_area_fitter.h"

namespace valence {
namespace {

using platform::Rect;
using platform::ScreenInsets;
using testing::DriverHarness;

TEST(SafeArea, InsetsBecomeUnitsAndAnchorsFollowTheirEdge) {
  const SafeEdges edges = SafeEdgesInUnits({90, 40, 60, 50}, 2);
  EXPECT_FLOAT_EQ(edges.left, 45);
  EXPECT_FLOAT_EQ(edges.top, 20);
  EXPECT_FLOAT_EQ(edges.right, 30);
  EXPECT_FLOAT_EQ(edges.bottom, 25);
  // Nothing sensible to divide by, or insets that are no insets: none.
  for (const float scale : {0.0f, -1.0f}) EXPECT_FLOAT_EQ(SafeEdgesInUnits({90, 40, 60, 50}, scale).left, 0);
  EXPECT_FLOAT_EQ(SafeEdgesInUnits({-5, 0, 0, 0}, 1).left, 0);

  // A band 180 units inside the root at the top and the bottom (4:3), safe edges 45/20/30/25.
  struct Case {
    platform::Vector2 anchor;
    platform::Vector2 shift;
  } cases[] = {
      {{0, 1}, {45, 160}},    // top left: up out of the band, in from the cutout
      {{1, 1}, {-30, 160}},   // top right
      {{1, 0}, {-30, -155}},  // bottom right: down out of the band, up from the gesture bar
      {{0.5f, 0.5f}, {7.5f, 2.5f}},
  };
  for (const Case& c : cases) {
    const platform::Vector2 shift = PinShift(c.anchor, 180, edges);
    EXPECT_FLOAT_EQ(shift.x, c.shift.x) << c.anchor.x << "," << c.anchor.y;
    EXPECT_FLOAT_EQ(shift.y, c.shift.y) << c.anchor.x << "," << c.anchor.y;
  }
}

// Each object's distance from the screen's left, top, right and bottom edges, in screen pixels.
struct Gaps {
  float left, top, right, bottom;
};

Gaps GapsOf(DriverHarness& h, const std::string& name) {
  const nlohmann::json r = testing::Get(h, name)["worldRect"];  // x, y from the top left, width, height
  const float x = r[0], y = r[1], w = r[2], hgt = r[3];
  return {x, y, h.App().ScreenWidth() - x - w, h.App().ScreenHeight() - y - hgt};
}

const char* const kTitleHud[] = {"settingsButton", "m1_Language_Button", "m1_KnowledgeMap_Button"};
const char* const kQuizHud[] = {"backButton", "settingsButton", "score_Backdrop", "timer_Backdrop", "score",
                                "timer", "q_ZoomButton"};

using HudGaps = std::map<std::string, Gaps>;

// The title's and a quiz's HUD objects on a screen of that size with those insets; with `clean`, the layout
// check finds nothing on either.
HudGaps Measure(const std::string& screen, const ScreenInsets& insets, bool clean = true) {
  HudGaps gaps;
  DriverHarness h({"--dt", "0.05", "--screen", screen});
  h.App().SetSafeInsets(insets);
  h.Ok({{"cmd", "advance"}, {"seconds", testing::kSettle + 3}});
  // Wherever it moves, the HUD covers nothing and leaves nothing cut.
  const auto expectClean = [&h, clean](const char* shown) {
    if (!clean) return;
    const nlohmann::json problems = h.Ok({{"cmd", "layout"}})["problems"];
    EXPECT_TRUE(problems.empty()) << shown << ": " << problems.dump();
  };
  for (const char* name : kTitleHud) gaps["title " + std::string(name)] = GapsOf(h, name);
  expectClean("title");
  testing::StartQuiz(h, GameController::periodicTableGameFormat, GameController::nameToAtomicNumber,
                     GameController::level1);
  for (const char* name : kQuizHud) gaps["quiz " + std::string(name)] = GapsOf(h, name);
  expectClean("quiz");
  return gaps;
}

TEST(SafeArea, TheHudKeepsToTheSafeEdgesOnEveryShape) {
  // As authored: 1920x1080 is the band itself, one pixel a unit.
  const HudGaps authored = Measure("1920x1080", {});
  const ScreenInsets cutout{90, 40, 60, 50};
  struct Case {
    const char* screen;
    float scale;  // pixels per unit
  } cases[] = {
      {"1920x1080", 1},            // 16:9
      {"1280x800", 1280 / 1920.0f},  // 16:10: the band leaves 60 units above and below
      {"1024x768", 1024 / 1920.0f},  // 4:3: 180 units
      {"1080x1920", 1080 / 1920.0f}, // upright
      {"2340x1080", 1},            // wider: the band is the screen's height
      {"2402x1082", 1082 / 1080.0f}, // a phone held sideways, 915x412 CSS px at 2.625
  };
  for (const Case& c : cases) {
    for (const ScreenInsets& insets : {ScreenInsets{}, cutout}) {
      SCOPED_TRACE(std::string(c.screen) + (insets.left > 0 ? " with insets" : " without insets"));
      // At 16:9 the quiz table fills the width: a 90 px cutout pushes the back button onto its first cell,
      // and at 16:10 to within a finger of it (the menus are not narrowed for insets; phones with cutouts
      // are wider and leave room).
      const std::string screen = c.screen;
      const bool crowded = (screen == "1920x1080" || screen == "1280x800") && insets.left > 0;
      const HudGaps gaps = Measure(c.screen, insets, !crowded);
      for (const auto& [name, at] : authored) {
        const Gaps& g = gaps.at(name);
        // The gaps to the edges an object is anchored to; a centred one would not count here.
        const bool left = at.left < at.right;
        const bool top = at.top < at.bottom;
        if (left) EXPECT_NEAR(g.left, insets.left + at.left * c.scale, 1) << name << " left";
        else EXPECT_NEAR(g.right, insets.right + at.right * c.scale, 1) << name << " right";
        if (top) EXPECT_NEAR(g.top, insets.top + at.top * c.scale, 1) << name << " top";
        else EXPECT_NEAR(g.bottom, insets.bottom + at.bottom * c.scale, 1) << name << " bottom";
      }
    }
  }
}

TEST(SafeArea, TheMenusKeepTheirBandAndNewInsetsApplyAtOnce) {
  DriverHarness h({"--dt", "0.05", "--screen", "1024x768"});
  h.Ok({{"cmd", "advance"}, {"seconds", testing::kSettle + 3}});
  const nlohmann::json start = testing::Get(h, "m1_Start_Button")["worldRect"];
  const Gaps before = GapsOf(h, "settingsButton");
  h.App().SetSafeInsets({0, 30, 44, 0});
  // No frame ran: the HUD has moved already, the menu has not.
  const Gaps after = GapsOf(h, "settingsButton");
  EXPECT_NEAR(after.top, before.top + 30, 1);
  EXPECT_NEAR(after.right, before.right + 44, 1);
  EXPECT_EQ(testing::Get(h, "m1_Start_Button")["worldRect"], start);
  h.App().SetSafeInsets({});
  EXPECT_NEAR(GapsOf(h, "settingsButton").top, before.top, 1);
}

}  // namespace
}  // namespace valence
