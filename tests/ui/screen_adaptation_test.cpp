// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "support/driver_harness.h"
#include "ui/parent_width_scaler.h"

namespace valence {
namespace {

using platform::UiNode;
using nlohmann::json;
using testing::DriverHarness;

// The switch from width to height matching lies between 16:9 (1.78) and 1.8, and 1.8 itself
// already counts as wide. Matching the width keeps the root 1920 units wide on any such screen.
// Matching the height keeps it 1080 units high, so 2340x1080 gives a root of 2340 units.
TEST(ScreenAdaptation, WideScreensScaleByHeight) {
  struct Case {
    const char* screen;
    float match;
    float backgroundScale;
    float rootWidth;  // the root in reference units after start-up
  } cases[] = {
      {"1920x1080", 0, 1, 1920},     // r = 1.78
      {"1600x1200", 0, 1, 1920},     // 4:3 keeps the width
      {"1944x1080", 1, 1.1f, 1944},  // exactly 1.8
      {"2340x1080", 1, 1.1f, 2340},  // r = 2.17
  };
  for (const Case& c : cases) {
    DriverHarness h({"--dt", "0.05", "--screen", c.screen});
    // Two frames of 0.05 s, so the start-up has run before anything is read.
    h.Ok({{"cmd", "advance"}, {"seconds", 0.1}});
    UiNode& root = h.App().Scene();
    ASSERT_NE(root.canvasScaler(), nullptr);
    EXPECT_EQ(root.canvasScaler()->matchWidthOrHeight, c.match) << c.screen;
    EXPECT_FLOAT_EQ(h.Game().menu_background->localScale.x, c.backgroundScale) << c.screen;
    EXPECT_FLOAT_EQ(h.Game().menu_background->localScale.y, c.backgroundScale) << c.screen;
    EXPECT_NEAR(root.Width(), c.rootWidth, 0.5) << c.screen;
    // The category ribbon spans the whole screen either way.
    const auto rect = h.Ok({{"cmd", "get"}, {"name", "m1_CategoryRibbon"}})["worldRect"];
    // Takes the first four characters as the width, so each screen in the table needs a four-digit
    // width.
    const int pixelWidth = std::stoi(std::string(c.screen).substr(0, 4));
    EXPECT_NEAR(rect[0].get<double>(), 0, 0.5) << c.screen;
    EXPECT_NEAR(rect[2].get<double>(), pixelWidth, 0.5) << c.screen;
  }
}

// Every object's rectangle on the screen, in tree order.
std::vector<std::pair<std::string, platform::Rect>> ScreenRects(DriverHarness& h) {
  std::vector<std::pair<std::string, platform::Rect>> rects;
  // WorldBounds is in canvas units, whose size in pixels changes with the screen. Scaled to
  // pixels, the half-pixel tolerance of the comparison means the same at every size.
  const float scale = h.App().ScaleFactor();
  h.App().Scene().Visit([&](UiNode& n) {
    const platform::Rect r = n.WorldBounds();
    rects.push_back({n.Path(), {r.x * scale, r.y * scale, r.width * scale, r.height * scale}});
  });
  return rects;
}

using Layout = std::vector<std::pair<std::string, platform::Rect>>;

// Pairs the objects by index, so both layouts must list the same paths in the same order. A failed
// ASSERT here leaves only this helper; the calling test goes on with its next step.
void ExpectSameLayout(const Layout& a, const Layout& b, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  int differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].first, b[i].first) << what;
    const platform::Rect& ra = a[i].second;
    const platform::Rect& rb = b[i].second;
    const bool same = std::abs(ra.x - rb.x) < 0.5f && std::abs(ra.y - rb.y) < 0.5f &&
                      std::abs(ra.width - rb.width) < 0.5f && std::abs(ra.height - rb.height) < 0.5f;
    // The count goes up only for an object that differs. Details are printed for the first five,
    // while the final check still reports the full number.
    if (!same && ++differing <= 5) {
      ADD_FAILURE() << what << ": " << a[i].first << " at (" << ra.x << ", " << ra.y << ", " << ra.width << ", "
                    << ra.height << ") after the resize, (" << rb.x << ", " << rb.y << ", " << rb.width << ", "
                    << rb.height << ") when started at that size";
    }
  }
  EXPECT_EQ(differing, 0) << what;
}

TEST(ScreenAdaptation, AResizeLaysOutAsStartingAtThatSize) {
  // One running game resized step by step; after each step its layout must match a game started at
  // that size and run as long. (One game at a time: the controller is one per process.)
  const std::vector<std::string> steps = {"2560x1080", "1080x1920", "1600x900", "2340x1080"};
  std::vector<Layout> expected;
  std::vector<float> expectedMatch;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    DriverHarness started({"--dt", "0.05", "--screen", steps[i]});
    // Start i runs 4 + i seconds because the resized game has run 4 s before its first step and 1
    // s more after each. The third size, 1600x900, is thus compared at 6 s in both, and moving
    // objects stand at the same point.
    started.Ok({{"cmd", "advance"}, {"seconds", 4.0 + static_cast<double>(i)}});
    expected.push_back(ScreenRects(started));
    expectedMatch.push_back(started.App().Scene().canvasScaler()->matchWidthOrHeight);
  }
  DriverHarness resized({"--dt", "0.05", "--screen", "1600x900"});
  resized.Ok({{"cmd", "advance"}, {"seconds", 4}});
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // stoi stops at the 'x': "2560x1080" gives 2560 here, and the text after the 'x' gives 1080.
    const int w = std::stoi(steps[i]);
    const int hgt = std::stoi(steps[i].substr(steps[i].find('x') + 1));
    const json answer = resized.Ok({{"cmd", "resize"}, {"width", w}, {"height", hgt}});
    EXPECT_EQ(answer["width"], w);
    EXPECT_EQ(answer["height"], hgt);
    // No frame has run since the resize: the layout is already the new one.
    ExpectSameLayout(ScreenRects(resized), expected[i], "resized to " + steps[i]);
    EXPECT_EQ(resized.App().Scene().canvasScaler()->matchWidthOrHeight, expectedMatch[i]) << steps[i];
    // Runs only after the comparison, to bring the game to the age at which the next expected
    // layout was taken.
    resized.Ok({{"cmd", "advance"}, {"seconds", 1}});
  }
}

TEST(ScreenAdaptation, ResizeRejectsBadSizes) {
  DriverHarness h;
  // In turn: a zero width, a fraction, a missing height, a string for a number, and a width that
  // is too large.
  for (const json& bad : {json{{"cmd", "resize"}, {"width", 0}, {"height", 100}},
                          json{{"cmd", "resize"}, {"width", 100.5}, {"height", 100}},
                          json{{"cmd", "resize"}, {"width", 100}}, json{{"cmd", "resize"}, {"width", "9"}, {"height", 9}},
                          json{{"cmd", "resize"}, {"width", 20000}, {"height", 100}}}) {
    EXPECT_EQ(h.Send(bad)["ok"], false) << bad.dump();
  }
  // Still the width the harness started with, so no rejected request was applied in part.
  EXPECT_EQ(h.App().ScreenWidth(), 1920);
}

// A child 400 wide in a parent 800 wide, so the fitting scale starts at 2. The parent owns the
// child, and the tasks are declared first so that they outlive both nodes.
struct WidthScaler : ::testing::Test {
  WidthScaler() : parent("parent") {
    parent.sizeDelta = {800, 100};
    child = &parent.CreateChild("child");
    child->sizeDelta = {400, 50};
  }
  platform::TaskScheduler tasks;
  UiNode parent;
  UiNode* child;
};

TEST_F(WidthScaler, FollowsTheParentWidthInTheNextFrame) {
  ParentWidthScaler scaler(*child, tasks);
  // The constructor has already applied 800 / 400; no frame was needed.
  EXPECT_FLOAT_EQ(child->localScale.x, 2);
  EXPECT_FLOAT_EQ(child->localScale.y, 2) << "keeps its proportions";
  EXPECT_FLOAT_EQ(scaler.parentWidth, 800);
  parent.sizeDelta = {1000, 100};
  // Setting the size alone changes nothing; the scaler notices it when the scheduler runs a frame,
  // and then sets 1000 / 400 = 2.5.
  EXPECT_FLOAT_EQ(child->localScale.x, 2);
  tasks.RunFrame(0.1f);
  EXPECT_FLOAT_EQ(child->localScale.x, 2.5f);
  EXPECT_FLOAT_EQ(child->localScale.y, 2.5f);
  EXPECT_FLOAT_EQ(child->WorldWidth(), 1000);
  // Narrower again, as a stretched parent would on a resize.
  parent.sizeDelta = {600, 100};
  tasks.RunFrame(0.1f);
  // 600 / 400: the scale comes from the child's own unscaled width, so earlier scales don't build
  // up and it can shrink again.
  EXPECT_FLOAT_EQ(child->localScale.x, 1.5f);
}

// With no width to divide by, the scale stays at 1, yet the parent's width is still tracked.
TEST_F(WidthScaler, AZeroWidthObjectIsLeftAlone) {
  child->sizeDelta = {0, 50};
  ParentWidthScaler scaler(*child, tasks);
  parent.sizeDelta = {1000, 100};
  tasks.RunFrame(0.1f);
  EXPECT_FLOAT_EQ(child->localScale.x, 1);
  EXPECT_FLOAT_EQ(scaler.parentWidth, 1000);
}

TEST_F(WidthScaler, StopsWithItsObject) {
  {
    // The inner scope destroys the scaler before the parent grows. The scale of 2 it set on
    // construction remains; 2.5 would mean its step still ran.
    ParentWidthScaler scaler(*child, tasks);
  }
  parent.sizeDelta = {1000, 100};
  tasks.RunFrame(0.1f);
  EXPECT_FLOAT_EQ(child->localScale.x, 2) << "a destroyed scaler no longer steps";
}

}  // namespace
}  // namespace valence
