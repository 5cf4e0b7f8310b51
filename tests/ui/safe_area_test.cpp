// SPDX-License-Identifier: GPL-3.0-or-later
// The HUD at the screen's safe edges: on every shape of screen each corner object stands as far from the
// screen's edges (less the system's insets) as it was authored to stand from the 1920x1080 band, while
// the menus keep their centred band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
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
      // At 16:9 and 16:10 the quiz table fills the width: the cutout would push the back button onto its
      // first cell, so the table gives way; the layout check finds nothing anywhere.
      const HudGaps gaps = Measure(c.screen, insets);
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

TEST(SafeArea, ContentShrinksJustEnoughToKeepClearOfTheHud) {
  // A table 1000x400 about its centre; HUD rectangles where they stand bare and where the insets put them.
  const Rect table{-500, -200, 1000, 400};
  const platform::Vector2 centre{0, 0};
  const auto scaled = [&](float k) { return Rect{table.x * k, table.y * k, table.width * k, table.height * k}; };
  const auto gap = [](Rect a, Rect b) {
    const float dx = std::max({0.0f, a.x - (b.x + b.width), b.x - (a.x + a.width)});
    const float dy = std::max({0.0f, a.y - (b.y + b.height), b.y - (a.y + a.height)});
    return std::hypot(dx, dy);
  };
  struct Case {
    const char* what;
    HudPlacement hud;
    float kept;  // the distance the scaled table keeps from `now`
    bool shrinks;
  } cases[] = {
      {"where it was", {{-700, 300, 100, 100}, {-700, 300, 100, 100}}, 0, false},
      {"still far", {{-800, 0, 100, 100}, {-700, 0, 100, 100}}, 0, false},
      // A corner button 100 from the table's side, pushed 150 in: back to the clear gap, diagonally.
      {"pushed onto the corner", {{-700, 150, 100, 100}, {-550, 130, 100, 100}}, kHudClearGap, true},
      // A score box 20 above the table, pushed 40 down: back to its 20.
      {"closer than the gap when bare", {{-300, 220, 400, 100}, {-300, 180, 400, 100}}, 20, true},
      // Authored over the table: not counted.
      {"on it when bare", {{-100, 100, 100, 100}, {-50, 50, 100, 100}}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float k = ClearScale(table, centre, std::span(&c.hud, 1));
    if (!c.shrinks) {
      EXPECT_EQ(k, 1);
      continue;
    }
    EXPECT_LT(k, 1);
    EXPECT_GE(gap(c.hud.now, scaled(k)), c.kept - 0.01f);
    // Just enough: a little larger would come too near.
    EXPECT_LT(gap(c.hud.now, scaled(k + 0.01f)), c.kept);
  }
  // The tightest object decides; nothing shrinks the content below the floor.
  const HudPlacement both[] = {cases[2].hud, cases[3].hud};
  EXPECT_FLOAT_EQ(ClearScale(table, centre, both),
                  std::min(ClearScale(table, centre, std::span(&cases[2].hud, 1)), ClearScale(table, centre, std::span(&cases[3].hud, 1))));
  const HudPlacement across[] = {{{-700, -50, 100, 100}, {-100, -50, 100, 100}}};  // onto the centre
  EXPECT_FLOAT_EQ(ClearScale(table, centre, across, 0.5f), 0.5f);
}

// The quiz table gives way only where the insets bring the HUD onto it, and keeps the gaps then.
TEST(SafeArea, TheQuizTableGivesWayToTheHudOnlyWhereItMust) {
  const ScreenInsets cutout{90, 40, 60, 50};
  const ScreenInsets side{90, 0, 0, 0};
  const struct {
    const char* screen;
    ScreenInsets insets;
    bool shrinks;
  } cases[] = {
      {"1920x1080", {}, false},
      {"1920x1080", side, true},  // the back button would come onto the first cell
      {"1920x1080", cutout, true},
      {"1280x800", cutout, true},
      {"2340x1080", side, false},  // room at the sides
      {"2340x1080", cutout, true},  // the top inset would bring the score's box onto the first row
      {"1024x768", cutout, false},  // the HUD stands above the band
      {"1080x1920", cutout, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " insets " + std::to_string(c.insets.left) + "/" + std::to_string(c.insets.top));
    DriverHarness h({"--dt", "0.05", "--screen", c.screen});
    h.App().SetSafeInsets(c.insets);
    h.Ok({{"cmd", "advance"}, {"seconds", testing::kSettle + 3}});
    testing::StartQuiz(h, GameController::periodicTableGameFormat, GameController::nameToAtomicNumber,
                       GameController::level1);
    const float scale = testing::Get(h, "q_quizTableParent")["localScale"][0];
    if (c.shrinks) {
      EXPECT_LT(scale, 0.97f);
      EXPECT_GT(scale, 0.8f);
    } else {
      EXPECT_EQ(scale, 1);
    }
    // The back button keeps the clear gap from the table's first cell.
    const nlohmann::json back = testing::Get(h, "backButton")["worldRect"];
    const nlohmann::json cell = h.Ok({{"cmd", "get"}, {"name", "Cell_1_H"}, {"within", "q_quizTableParent"}})["worldRect"];
    const float dx = static_cast<float>(cell[0]) - (static_cast<float>(back[0]) + static_cast<float>(back[2]));
    const float dy = static_cast<float>(cell[1]) - (static_cast<float>(back[1]) + static_cast<float>(back[3]));
    const float pixelsPerUnit = static_cast<float>(h.App().ScreenHeight()) / h.App().Game().mainCanvas->Height();
    EXPECT_GE(std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)), kHudClearGap * pixelsPerUnit - 1);
    EXPECT_TRUE(h.Ok({{"cmd", "layout"}})["problems"].empty());
    // Answered, the question box lands on the cell at the cell's drawn size (0.8 of it, as a right answer).
    const int z = h.Ok({{"cmd", "state"}})["state"]["currentElement"];
    const std::string cellName = testing::CellName(h.Game(), z);
    const float cellUnits = h.Ok({{"cmd", "get"}, {"name", cellName}, {"within", "q_quizTableParent"}})["size"][0];
    h.Ok({{"cmd", "tap"}, {"name", cellName}, {"within", "q_quizTableParent"}});
    // It shrinks as it flies and grows back as the next question: its smallest is where it lands.
    float landed = 1e9f;
    for (int frame = 0; frame < 30; ++frame) {
      h.Ok({{"cmd", "frames"}, {"n", 1}, {"dt", 0.05}});
      landed = std::min(landed, static_cast<float>(testing::Get(h, "questionElement")["worldRect"][2]));
    }
    EXPECT_NEAR(landed, 0.8f * cellUnits * scale * pixelsPerUnit, 1);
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
