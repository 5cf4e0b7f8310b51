// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/transformed_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/draw/compositor_fixture.h"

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
  EXPECT_EQ(warm.compositor.ResampleCount(), 3u) << "the cell's ring and box (as coverage) and its symbol, from the second frame on";
  ExpectSameAsFreshDraw(warm, "still");
  EXPECT_GT(warm.PixelsOtherThan({255, 255, 255, 255}), 5000) << "the cell was drawn at all";
}

// A tilted cell is kept as its layers' coverage, which serves every tint: taking another colour, it
// shows it at once without drawing its copies again.
TEST(TransformedCache, ATiltedCellTakesAnotherTintWithoutNewCopies) {
  TiltedCell warm;
  PaintStill(warm, 4);
  const std::uint64_t resampled = warm.compositor.ResampleCount();
  const Color tint{0.95f, 0.6f, 0.3f, 1};
  warm.cell->image()->color = tint;
  PaintStill(warm, 4);
  EXPECT_EQ(warm.compositor.ResampleCount(), resampled);
  TiltedCell fresh;
  fresh.cell->anchoredPosition = warm.cell->anchoredPosition;
  fresh.cell->image()->color = tint;
  fresh.compositor.Draw(*fresh.root);
  EXPECT_LE(Compare(warm.compositor, fresh.compositor).maxChannel, 32);
  EXPECT_GT(warm.PixelsOtherThan({255, 255, 255, 255}), 5000);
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
  EXPECT_LE(warm.compositor.ResampleCount(), 3u * TransformedCache::kPhases);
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

// An opaque bitmap of side x side pixels.
SurfaceHandle Bitmap(int side) {
  SurfaceHandle s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side));
  const ContextHandle cr(cairo_create(s.get()));
  cairo_set_source_rgb(cr.get(), 0.2, 0.5, 0.8);
  cairo_paint(cr.get());
  return s;
}

// Bitmap pixels to the screen: a tenth of a turn, at (x, y).
Affine Tilted(float x, float y) {
  Affine m;
  m.a = 0.95f;
  m.b = 0.31f;
  m.c = -0.31f;
  m.d = 0.95f;
  m.tx = x;
  m.ty = y;
  return m;
}

TEST(TransformedCache, StaysWithinItsBudgetKeepingWhatTheLastFrameUsed) {
  TransformedCache cache(200, 200);
  const SurfaceHandle still = Bitmap(40);
  std::vector<SurfaceHandle> passing;  // each shown for two frames, so each is copied once
  cairo_surface_t* stillCopy = nullptr;
  std::size_t lastPassingBytes = 0;
  for (int frame = 0; frame < 60; ++frame) {
    const auto kept = cache.Get(still.get(), Tilted(50, 50));
    if (frame == 1) stillCopy = kept ? kept->surface : nullptr;
    if (frame > 1) {
      EXPECT_EQ(kept ? kept->surface : nullptr, stillCopy) << "the still bitmap's copy was evicted, frame " << frame;
    }
    passing.push_back(Bitmap(100));
    if (frame > 0) {
      const std::size_t before = cache.Bytes();
      cache.Get(passing[passing.size() - 2].get(), Tilted(120, 80));
      lastPassingBytes = cache.Bytes() - before;
    }
    cache.Get(passing.back().get(), Tilted(120, 80));
    cache.EndFrame();
    EXPECT_LE(cache.Bytes(), cache.BudgetBytes() + lastPassingBytes) << "frame " << frame;
  }
  EXPECT_GT(lastPassingBytes, cache.BudgetBytes() / 10) << "the frames asked for too little to test the budget";
  const std::uint64_t resamples = cache.ResampleCount();
  cache.Get(still.get(), Tilted(50, 50));
  cache.Get(passing[passing.size() - 2].get(), Tilted(120, 80));
  EXPECT_EQ(cache.ResampleCount(), resamples) << "a copy the last frame used was evicted";
}

// A copy left unused for some frames, then asked for again at the same tilt and place: kept within the
// cache's limits, made again past them. The page keeps its copies longer than the window does.
TEST(TransformedCache, KeepsACopyAskedForAgainWithinItsLimits) {
  struct Case {
    TransformedCache::Limits limits;
    int unusedFrames;
    bool kept;
  };
  const TransformedCache::Limits page{20, 3};
  for (const Case& c : {Case{{}, 14, true}, Case{{}, 30, false}, Case{page, 14, true}, Case{page, 30, false}}) {
    TransformedCache cache(200, 200, c.limits);
    const SurfaceHandle bitmap = Bitmap(40);
    const auto shown = [&](int frames) {
      for (int i = 0; i < frames; ++i) {
        cache.Get(bitmap.get(), Tilted(50, 50));
        cache.EndFrame();
      }
    };
    shown(2);
    ASSERT_EQ(cache.ResampleCount(), 1u);
    for (int i = 0; i < c.unusedFrames; ++i) cache.EndFrame();
    shown(2);
    EXPECT_EQ(cache.ResampleCount(), c.kept ? 1u : 2u)
        << "kept " << c.limits.keepFrames << " frames, unused for " << c.unusedFrames;
  }
}

TEST(TransformedCache, FreesTheCopiesOfABitmapItsOwnerLetGo) {
  TransformedCache cache;
  SurfaceHandle dropped = Bitmap(60);
  const SurfaceHandle held = Bitmap(60);
  for (int frame = 0; frame < 2; ++frame) {
    cache.Get(dropped.get(), Tilted(10, 10));
    cache.Get(held.get(), Tilted(200, 10));
    cache.EndFrame();
  }
  ASSERT_EQ(cache.EntryCount(), 2u);
  const std::size_t both = cache.Bytes();
  dropped.reset();
  cache.EndFrame();
  EXPECT_EQ(cache.EntryCount(), 1u);
  EXPECT_EQ(cache.Bytes(), both / 2);
}

}  // namespace
}  // namespace valence::platform
