// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/draw/compositor_fixture.h"
#include "platform/draw/sprite_cache.h"

namespace valence::platform {
namespace {

// Looks at nothing: a frame drawn for an observer still paints every sprite from its bitmap, resampled
// through its transform, as every frame once did.
struct Blind : PaintObserver {
  void BeforePaint(const PaintedItem&, const Compositor&) override {}
  void AfterPaint(const PaintedItem&, const Compositor&) override {}
};

struct Pulsing : testing::CompositorFixture {
  UiNode* box = nullptr;
  Pulsing(const char* sprite, float angle, float opacity) {
    compositor.SetBackground({1, 1, 1, 1});
    box = &Box(*root, "Box", {500, 300}, {330, 240}, {0.55f, 0.75f, 0.9f, opacity});
    box->image()->sprite = sprite;
    box->pivot = {0.5f, 0.5f};
    box->SetLocalRotation(angle);
  }
  void SetScale(float s) { box->localScale = {s, s, 1}; }
};

int LargestDifference(const Compositor& a, const Compositor& b) {
  int largest = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const Pixel p = a.PixelAt(x, y), q = b.PixelAt(x, y);
      largest = std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
    }
  }
  return largest;
}

TEST(SpriteShapes, TiltedOrScaledSpritesAreDrawnAsShapesAndLookAsTheirResampledBitmaps) {
  struct Case {
    const char* sprite;
    float angle;
    float opacity;
    // Drawn as shapes. A translucent sprite whose shapes overlap fades as one bitmap; an upright one is
    // rasterised at its size and copied pixel for pixel.
    bool shapes;
  };
  const Case cases[] = {
      {"cell_thin", -7, 1, true},     {"panel", 4, 1, true},    {"pill", 3, 1, true},
      {"custom_box", 12, 0.5f, true}, {"custom_box_selected", -5, 1, true},
      {"cross", 9, 1, true},          {"cross", 9, 0.5f, false}, {"pill", 0, 1, false},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.sprite) + " at " + std::to_string(c.opacity);
    Pulsing drawn(c.sprite, c.angle, c.opacity);
    Pulsing resampled(c.sprite, c.angle, c.opacity);
    Blind blind;
    for (int frame = 0; frame < 6; ++frame) {
      const float scale = 1.04f + 0.04f * static_cast<float>(frame);
      drawn.SetScale(scale);
      resampled.SetScale(scale);
      drawn.compositor.Draw(*drawn.root);
      resampled.compositor.DrawInspected(*resampled.root, blind);
      // Edges filled where they are against a bitmap's edges resampled, which spreads a thin line over
      // a pixel more; a shape misplaced by a pixel, missized or left untinted differs by twice this.
      EXPECT_LE(LargestDifference(drawn.compositor, resampled.compositor), 64) << what << ", frame " << frame;
    }
    EXPECT_GT(drawn.PixelsOtherThan({255, 255, 255, 255}), 2000) << what << " was drawn at all";
    EXPECT_EQ(drawn.compositor.SpriteRasterCount() == 0, c.shapes) << what;
    EXPECT_EQ(drawn.compositor.ResampleCount(), 0u) << what << ": a size shown once is kept for nothing";
  }
}

TEST(SpriteShapes, ASpriteTurningUprightRepaintsItsOwnBoxesOnly) {
  // Drawn as shapes while tilted, from its bitmap once upright: the step changes its kind, and only the
  // boxes it painted and paints are painted again.
  Pulsing warm("cell_thin", -7, 1);
  warm.compositor.Draw(*warm.root);
  warm.box->SetLocalRotation(0);
  ASSERT_TRUE(warm.compositor.Draw(*warm.root));
  long long area = 0;
  for (const PixelBox& b : warm.compositor.DamagedBoxes()) area += static_cast<long long>(b.width) * b.height;
  EXPECT_LT(area, Pulsing::kWidth * Pulsing::kHeight / 4) << "not the whole frame";
  Pulsing fresh("cell_thin", 0, 1);
  fresh.compositor.Draw(*fresh.root);
  EXPECT_LE(LargestDifference(warm.compositor, fresh.compositor), 2) << "no trace of the tilted shape is left";
}

struct Panels : testing::CompositorFixture {
  UiNode* panel = nullptr;
  UiNode* dot = nullptr;
  Panels(Vector2 size, float opacity, const char* sprite = "panel") {
    compositor.SetBackground({1, 1, 1, 1});
    panel = &Box(*root, "Panel", {40, 40}, size, {0.55f, 0.75f, 0.9f, opacity});
    panel->image()->sprite = sprite;
    dot = &Box(*root, "Dot", {100, 100}, {30, 30}, {0.9f, 0.2f, 0.1f, 1});
  }
};

bool SamePixels(const Compositor& a, const Compositor& b) {
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (!(a.PixelAt(x, y) == b.PixelAt(x, y))) return false;
    }
  }
  return true;
}

TEST(SpriteBitmaps, APanelScalingInGetsABitmapOnlyOnceItHoldsItsSize) {
  Panels growing({200, 120}, 1);
  growing.compositor.Draw(*growing.root);
  const std::uint64_t first = growing.compositor.SpriteRasterCount();
  for (int frame = 1; frame <= 20; ++frame) {
    growing.panel->sizeDelta = {200 + 20.0f * static_cast<float>(frame), 120 + 12.0f * static_cast<float>(frame)};
    growing.compositor.Draw(*growing.root);
  }
  EXPECT_EQ(growing.compositor.SpriteRasterCount(), first) << "a bitmap made for each size shown once";
  for (int frame = 0; frame < 3; ++frame) growing.compositor.Draw(*growing.root);
  EXPECT_EQ(growing.compositor.SpriteRasterCount(), first + 1) << "held at its size, it is kept";

  Panels still({600, 360}, 1);
  Blind nothing;
  still.compositor.DrawInspected(*still.root, nothing);
  EXPECT_TRUE(SamePixels(growing.compositor, still.compositor));
}

TEST(SpriteBitmaps, APanelTooLargeToKeepIsPaintedAsItsBitmapWouldBe) {
  // 1800 x 1000 units are 900 x 500 pixels here: past the largest bitmap kept. A panel and a pill are
  // kept as their corners and what repeats between them; a box with a tick is drawn from its shapes
  // (translucent, its tick overlaps its box and it keeps a bitmap).
  ASSERT_TRUE(SpriteCache::TooLarge(900, 500));
  struct Case {
    const char* sprite;
    float opacity;
  };
  for (const Case c : {Case{"panel", 1}, Case{"panel", 0.5f}, Case{"pill", 0.5f}, Case{"custom_box_selected", 1}}) {
    const float opacity = c.opacity;
    const std::string what = std::string(c.sprite) + ", opacity " + std::to_string(opacity);
    Panels drawn({1800, 1000}, opacity, c.sprite);
    for (int frame = 0; frame < 4; ++frame) {
      // The dot moving over it repaints boxes of the panel, not all of it.
      drawn.dot->anchoredPosition = {100 + 37.0f * static_cast<float>(frame), 100 + 23.0f * static_cast<float>(frame)};
      drawn.compositor.Draw(*drawn.root);
      Panels reference({1800, 1000}, opacity, c.sprite);
      reference.dot->anchoredPosition = drawn.dot->anchoredPosition;
      Blind nothing;
      reference.compositor.DrawInspected(*reference.root, nothing);
      EXPECT_TRUE(SamePixels(drawn.compositor, reference.compositor)) << what << ", frame " << frame;
    }
    EXPECT_EQ(drawn.compositor.SpriteRasterCount(), 0u) << what;
  }
}

}  // namespace
}  // namespace valence::platform
