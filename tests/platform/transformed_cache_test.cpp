#include "platform/transformed_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/compositor_fixture.h"

namespace valence::platform {
namespace {

// A tilted cell with its symbol, as the title's falling squares are.
struct TiltedCell : testing::CompositorFixture {
  UiNode* cell = nullptr;
  TextLabel* label = nullptr;
  explicit TiltedCell(Vector2 position = {800, 400}) {
    compositor.SetBackground({1, 1, 1, 1});
    cell = &Box(*root, "Cell", position, {144, 144}, {0.85f, 0.89f, 0.91f, 1});
    cell->image()->sprite = "cell_thin";
    cell->SetLocalRotation(-7);
    UiNode& symbol = cell->CreateChild("Symbol");
    symbol.sizeDelta = {124, 80};
    label = &symbol.AddLabel();
    label->text = "Na";
    label->fontSize = 56;
    label->color = {0.17f, 0.2f, 0.25f, 1};
  }
};

// Frames that paint the cell where it is: it steps a whole pixel (two units) away and back, keeping its
// quarter-pixel phase, since a frame that shows nothing new is not painted at all.
void PaintStill(TiltedCell& c, int frames) {
  for (int i = 0; i < frames; ++i) {
    c.cell->anchoredPosition.x += i % 2 ? -2.0f : 2.0f;
    c.compositor.Draw(*c.root);
  }
  if (frames % 2) {
    c.cell->anchoredPosition.x -= 2;
    c.compositor.Draw(*c.root);
  }
}

// The largest channel difference between two frames and how many pixels differ by more than rounding.
struct FrameDifference {
  int maxChannel = 0;
  int pixels = 0;
};
constexpr int kRounding = 2;
FrameDifference Compare(const Compositor& a, const Compositor& b) {
  FrameDifference d;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const Pixel p = a.PixelAt(x, y), q = b.PixelAt(x, y);
      const int m = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
      d.maxChannel = std::max(d.maxChannel, m);
      d.pixels += m > kRounding ? 1 : 0;
    }
  }
  return d;
}

// A fresh compositor draws everything directly; a warm one copies its kept resampled bitmaps.
void ExpectSameAsFreshDraw(TiltedCell& warm, const char* what) {
  TiltedCell fresh;
  fresh.cell->anchoredPosition = warm.cell->anchoredPosition;
  fresh.cell->localEulerAngles = warm.cell->localEulerAngles;
  fresh.cell->localScale = warm.cell->localScale;
  *fresh.label = *warm.label;
  fresh.compositor.Draw(*fresh.root);
  const FrameDifference d = Compare(warm.compositor, fresh.compositor);
  // Only the placement's rounding to a quarter pixel and the resampler's rounding may show; a stale
  // bitmap or a whole-pixel step differs by far more at the symbol's edges.
  EXPECT_LE(d.maxChannel, 32) << what << " (" << d.pixels << " pixels differ)";
}

TEST(TransformedCache, ATiltedCellIsResampledOnceAndLooksAsWhenDrawnDirectly) {
  TiltedCell warm;
  PaintStill(warm, 6);
  EXPECT_EQ(warm.compositor.ResampleCount(), 2u) << "the cell's sprite and its symbol, from the second frame on";
  ExpectSameAsFreshDraw(warm, "still");
  EXPECT_GT(warm.PixelsOtherThan({255, 255, 255, 255}), 5000) << "the cell was drawn at all";
}

TEST(TransformedCache, AChangeShowsAtOnce) {
  struct Change {
    const char* what;
    std::function<void(TiltedCell&)> apply;
    bool zooms = false;  // a label shows its old bitmap scaled for the frame its scale moves
  };
  const Change changes[] = {
      {"text", [](TiltedCell& c) { c.label->text = "Fe"; }},
      {"colour", [](TiltedCell& c) { c.label->color = {0.8f, 0.1f, 0.1f, 1}; }},
      {"opacity", [](TiltedCell& c) { c.label->color.a = 0.4f; }},
      {"angle", [](TiltedCell& c) { c.cell->SetLocalRotation(11); }},
      {"size", [](TiltedCell& c) { c.cell->localScale = {1.3f, 1.3f, 1}; }, true},
      {"a whole-pixel move", [](TiltedCell& c) { c.cell->anchoredPosition.y -= 20; }},
      {"a quarter-pixel move", [](TiltedCell& c) { c.cell->anchoredPosition.y -= 0.5f; }},
  };
  for (const Change& change : changes) {
    TiltedCell warm;
    PaintStill(warm, 4);
    change.apply(warm);
    warm.compositor.Draw(*warm.root);
    if (!change.zooms) ExpectSameAsFreshDraw(warm, change.what);
    PaintStill(warm, 4);
    ExpectSameAsFreshDraw(warm, change.what);
  }
}

TEST(TransformedCache, SlowMotionGlidesInQuarterPixels) {
  // Two units a pixel: a half-unit step is a quarter pixel, and each step must show.
  TiltedCell warm;
  PaintStill(warm, 4);
  TiltedCell previous;
  previous.compositor.Draw(*previous.root);
  for (int step = 1; step <= 4; ++step) {
    warm.cell->anchoredPosition.y -= 0.5f;
    warm.compositor.Draw(*warm.root);
    EXPECT_GT(Compare(warm.compositor, previous.compositor).pixels, 100) << "step " << step << " moved nothing";
    ExpectSameAsFreshDraw(warm, "gliding");
    previous.cell->anchoredPosition = warm.cell->anchoredPosition;
    previous.compositor.Draw(*previous.root);
  }
  EXPECT_LE(warm.compositor.ResampleCount(), 2u * TransformedCache::kPhases);
}

TEST(TransformedCache, ASpinIsDrawnDirectlyWithoutKeepingCopies) {
  TiltedCell spinning;
  for (int i = 0; i < 20; ++i) {
    spinning.cell->SetLocalRotation(static_cast<float>(3 * i));
    spinning.compositor.Draw(*spinning.root);
  }
  EXPECT_EQ(spinning.compositor.ResampleCount(), 0u);
  ExpectSameAsFreshDraw(spinning, "spinning");
}

}  // namespace
}  // namespace valence::platform
