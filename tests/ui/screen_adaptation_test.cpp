#include <gtest/gtest.h>

#include "support/driver_harness.h"
#include "ui/parent_width_scaler.h"

namespace valence {
namespace {

using platform::UiNode;
using testing::DriverHarness;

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
    h.Ok({{"cmd", "advance"}, {"seconds", 0.1}});
    UiNode& root = h.App().Scene();
    ASSERT_NE(root.canvasScaler(), nullptr);
    EXPECT_EQ(root.canvasScaler()->matchWidthOrHeight, c.match) << c.screen;
    EXPECT_FLOAT_EQ(h.Game().menu_background->localScale.x, c.backgroundScale) << c.screen;
    EXPECT_FLOAT_EQ(h.Game().menu_background->localScale.y, c.backgroundScale) << c.screen;
    EXPECT_NEAR(root.Width(), c.rootWidth, 0.5) << c.screen;
    // The category ribbon spans the whole screen either way.
    const auto rect = h.Ok({{"cmd", "get"}, {"name", "m1_CategoryRibbon"}})["worldRect"];
    const int pixelWidth = std::stoi(std::string(c.screen).substr(0, 4));
    EXPECT_NEAR(rect[0].get<double>(), 0, 0.5) << c.screen;
    EXPECT_NEAR(rect[2].get<double>(), pixelWidth, 0.5) << c.screen;
  }
}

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
  EXPECT_FLOAT_EQ(child->localScale.x, 2);
  EXPECT_FLOAT_EQ(child->localScale.y, 2) << "keeps its proportions";
  EXPECT_FLOAT_EQ(scaler.parentWidth, 800);
  parent.sizeDelta = {1000, 100};
  EXPECT_FLOAT_EQ(child->localScale.x, 2);
  tasks.RunFrame(0.1f);
  EXPECT_FLOAT_EQ(child->localScale.x, 2.5f);
  EXPECT_FLOAT_EQ(child->localScale.y, 2.5f);
  EXPECT_FLOAT_EQ(child->WorldWidth(), 1000);
  // Narrower again, as a stretched parent would on a resize.
  parent.sizeDelta = {600, 100};
  tasks.RunFrame(0.1f);
  EXPECT_FLOAT_EQ(child->localScale.x, 1.5f);
}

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
    ParentWidthScaler scaler(*child, tasks);
  }
  parent.sizeDelta = {1000, 100};
  tasks.RunFrame(0.1f);
  EXPECT_FLOAT_EQ(child->localScale.x, 2) << "a destroyed scaler no longer steps";
}

}  // namespace
}  // namespace valence
