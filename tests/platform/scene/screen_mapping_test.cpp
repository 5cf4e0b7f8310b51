// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scene/screen_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace valence::platform {
namespace {

// Checks how a root node is fitted to a screen and how points pass between world units and pixels.
// Each ScalerCase pairs a screen and a match value with the expected scale and root size, and the
// parameterised test runs it on a new root. Plain tests cover the flipped y axis and a root
// without a scaler.
struct ScalerCase {
  Vector2 screen;
  float match;
  float scale;
  Vector2 rootSize;
};

// Failure messages name the case instead of printing its bytes.
void PrintTo(const ScalerCase& c, std::ostream* os) {
  *os << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

class ScalerTest : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(ScalerTest, ScaleAndRootSizeFollowTheMatchSetting) {
  const ScalerCase& c = GetParam();
  UiNode root("Root");
  // Only the match is set, so the cases rely on the scaler's default reference of 1920 x 1080.
  root.AddCanvasScaler().matchWidthOrHeight = c.match;
  const ScreenMapping m = FitRootToScreen(root, c.screen);
  EXPECT_NEAR(m.scale, c.scale, 1e-5);
  EXPECT_NEAR(root.Width(), c.rootSize.x, 1e-2);
  EXPECT_NEAR(root.Height(), c.rootSize.y, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScalerTest,
    ::testing::Values(ScalerCase{{1920, 1080}, 0, 1, {1920, 1080}}, ScalerCase{{1920, 1080}, 1, 1, {1920, 1080}},
                      ScalerCase{{2340, 1080}, 0, 2340.0f / 1920, {1920, 1080 * 1920.0f / 2340}},
                      ScalerCase{{2340, 1080}, 1, 1, {2340, 1080}},
                      // Half way in log space: the geometric mean of the two ratios.
                      ScalerCase{{2340, 1080}, 0.5f, std::sqrt(2340.0f / 1920), {2340 / std::sqrt(2340.0f / 1920),
                                                                                   1080 / std::sqrt(2340.0f / 1920)}},
                      ScalerCase{{960, 540}, 0, 0.5f, {1920, 1080}}),
    [](const auto& param) {
      const ScalerCase& c = param.param;
      // Test names allow only letters, digits and underscores, so the match is written in
      // hundredths: 0.5 gives 2340x1080_match50.
      return std::to_string(static_cast<int>(c.screen.x)) + "x" + std::to_string(static_cast<int>(c.screen.y)) +
             "_match" + std::to_string(static_cast<int>(std::lround(c.match * 100)));
    });

TEST(ScreenMapping, WorldAndPixelsRoundTripWithYFlipped) {
  // Scale 0.5 on a screen 540 pixels high: world y = 0 is pixel row 540, and y = 1080 is 540 - 540
  // = 0.
  const ScreenMapping m{0.5f, 540};
  EXPECT_EQ(m.WorldToPixel({100, 0}), (Vector2{50, 540}));
  EXPECT_EQ(m.WorldToPixel({0, 1080}), (Vector2{0, 0}));
  EXPECT_EQ(m.PixelToWorld({50, 540}), (Vector2{100, 0}));
  EXPECT_EQ(m.WorldToPixelMatrix().Apply({200, 100}), m.WorldToPixel({200, 100}));
}

TEST(ScreenMapping, WithoutAScalerAUnitIsAPixel) {
  UiNode root("Root");
  EXPECT_FLOAT_EQ(FitRootToScreen(root, {800, 600}).scale, 1);
  EXPECT_FLOAT_EQ(root.Width(), 800);
}

}  // namespace
}  // namespace valence::platform
