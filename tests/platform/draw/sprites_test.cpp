// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/sprites.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/draw/cairo_handles.h"
#include "platform/draw/compositor_fixture.h"
#include "platform/draw/sprite_cache.h"

namespace valence::platform {
namespace {

// Draws sprites into image surfaces and judges them by their pixels, through the bare drawing
// functions, through the cache that keeps their bitmaps and through a compositor's whole frame.
// InkedPixels counts a pixel once its alpha is above zero, however faint, which makes it strict
// about stray ink, while PixelOf gives one pixel's exact value. In the cache tests a run of Get
// calls makes up a frame and EndFrame closes it; RasterCount, EntryCount and Bytes then tell what
// was made and what was kept. Equal surface addresses show that a bitmap was reused.
int InkedPixels(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int count = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = 0;
      std::memcpy(&p, data + y * stride + x * 4, 4);
      count += (p >> 24) > 0 ? 1 : 0;
    }
  }
  return count;
}

// Gives the premultiplied pixel as a native word, 0xAARRGGBB. The position must lie inside the
// surface, since nothing here checks it.
std::uint32_t PixelOf(cairo_surface_t* s, int x, int y) {
  std::uint32_t p = 0;
  std::memcpy(&p, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, 4);
  return p;
}

TEST(Sprites, EveryNameIsKnownAndDrawsInkInsideItsBoxOnly) {
  const std::set<std::string_view> expected = {
      "cell_thin", "cell_medium", "cell_thick", "cell_thin_highlight", "cell_medium_highlight",
      "cell_thick_highlight", "custom_box", "custom_box_selected", "tick", "cross", "tick_white_faded",
      "cross_white_faded", "zoom_in", "zoom_out", "arrow_left", "arrow_right", "icon_right", "icon_wrong",
      "icon_clock", "gear", "back_arrow", "page_dot", "panel", "pill", "square", "cell_frame", "globe"};
  // Compared as sets, so a name added or removed on either side fails, while the order of the
  // names does not matter.
  EXPECT_EQ(std::set<std::string_view>(SpriteNames().begin(), SpriteNames().end()), expected);
  for (const std::string_view name : SpriteNames()) {
    // Stops the test here, because the result of FindSprite is dereferenced below without another
    // check.
    ASSERT_TRUE(IsKnownSprite(name)) << name;
    // Drawn in the middle of a larger surface: ink must appear, and only within the box.
    const SurfaceHandle s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 96, 64));
    const ContextHandle cr(cairo_create(s.get()));
    // Puts the 64x48 box at columns 16 to 79 and rows 8 to 55 of the 96x64 surface, which leaves a
    // margin on all four sides for stray ink to land in.
    cairo_translate(cr.get(), 16, 8);
    DrawSprite(cr.get(), *FindSprite(name), 64, 48, {1, 1, 1, 1});
    const int inked = InkedPixels(s.get());
    EXPECT_GT(inked, 64 * 48 / 20) << name;
    // The translation still applies, so this erases exactly the sprite's box, and whatever ink is
    // left was drawn outside it. The order matters: the count of the sprite's own ink has to come
    // first.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr.get(), 0, 0, 64, 48);
    cairo_fill(cr.get());
    EXPECT_EQ(InkedPixels(s.get()), 0) << name << " draws outside its box";
  }
}

TEST(Sprites, NamesResolveByTable) {
  const struct { const char* name; bool known; } cases[] = {
      {"", true}, {"square", true}, {"gear", true}, {"Gear", false}, {"cell_thin ", false}, {"nonsense", false}};
  // Names match exactly, so a capital letter or a trailing space makes one unknown. The empty name
  // counts as known and resolves to the square.
  for (const auto& c : cases) EXPECT_EQ(IsKnownSprite(c.name), c.known) << '"' << c.name << '"';
  EXPECT_EQ(FindSprite(""), SpriteId::Square);
  EXPECT_EQ(SpriteName(SpriteId::IconClock), "icon_clock");
  EXPECT_EQ(InlineIconSprite(0), SpriteId::IconRight);
  EXPECT_EQ(InlineIconSprite(2), SpriteId::IconClock);
  EXPECT_FALSE(InlineIconSprite(3).has_value());
  EXPECT_FALSE(InlineIconSprite(-1).has_value());
}

TEST(Sprites, TintMultipliesTheWhiteFillAndDarkensTheBorder) {
  SpriteCache cache;
  cairo_surface_t* cell = cache.Get(SpriteId::CellThick, 100, 100, {1, 0.5f, 0, 1});
  // Half green is 127.5 of 255 and rounds up to 0x80.
  EXPECT_EQ(PixelOf(cell, 50, 50), 0xffff8000u);  // the white fill becomes the tint
  // Three pixels in from the top edge lies the border. Its exact shade is left open: it has to be
  // opaque, with less red than the fill and still no blue.
  const std::uint32_t border = PixelOf(cell, 50, 3);
  EXPECT_EQ(border >> 24, 0xffu);
  EXPECT_LT((border >> 16) & 0xff, 0xffu);
  EXPECT_EQ(border & 0xff, 0u);  // no blue in the tint, none in the border
  EXPECT_EQ(PixelOf(cell, 0, 0) >> 24, 0u) << "rounded corners are transparent";
}

TEST(SpriteCache, ReusesSurfacesAndEvictsUnusedOnes) {
  SpriteCache cache;
  cairo_surface_t* a = cache.Get(SpriteId::Gear, 40, 40, {1, 1, 1, 1});
  EXPECT_EQ(cache.Get(SpriteId::Gear, 40, 40, {1, 1, 1, 0.2f}), a) << "opacity is not part of the bitmap";
  EXPECT_EQ(cache.RasterCount(), 1u);
  cache.Get(SpriteId::Gear, 41, 40, {1, 1, 1, 1});
  // One pixel more of width or another colour is a bitmap of its own, which takes the count from
  // one to three.
  cache.Get(SpriteId::Gear, 40, 40, {1, 0, 1, 1});
  EXPECT_EQ(cache.RasterCount(), 3u);
  // A width of zero is raised to one pixel, so the caller still gets a surface it can use.
  EXPECT_EQ(cairo_image_surface_get_width(cache.Get(SpriteId::Pill, 0, 100000, {})), 1);
  // Only the first gear is asked for in these frames, so the other size, the other tint and the
  // pill go unused beyond the limit and are dropped.
  for (std::uint64_t i = 0; i <= SpriteCache::kKeepFrames + 30; ++i) {
    cache.Get(SpriteId::Gear, 40, 40, {1, 1, 1, 1});
    cache.EndFrame();
  }
  EXPECT_EQ(cache.EntryCount(), 1u);
}

// A panel scaling in asks for a new size every frame: the cache stays within its budget, and what the
// last frame used is kept even when that alone is over it.
TEST(SpriteCache, StaysWithinItsBudgetKeepingWhatTheLastFrameUsed) {
  SpriteCache cache;
  cairo_surface_t* still = cache.Get(SpriteId::Gear, 40, 40, {1, 1, 1, 1});
  for (int frame = 0; frame < 60; ++frame) {
    cache.Get(SpriteId::Gear, 40, 40, {1, 1, 1, 1});
    cache.Get(SpriteId::Panel, 1000 + 10 * frame, 800 + 8 * frame, {1, 1, 1, 1});
    cache.EndFrame();
    // The allowance is the bitmap of the last and largest panel, 1000 + 590 by 800 + 472 pixels at
    // four bytes each, since the frame's own bitmaps may go over the budget.
    EXPECT_LE(cache.Bytes(), SpriteCache::kBudgetBytes + std::size_t{4} * 1590 * 1272) << "frame " << frame;
  }
  EXPECT_EQ(cache.Get(SpriteId::Gear, 40, 40, {1, 1, 1, 1}), still) << "a sprite used every frame was evicted";
  const std::uint64_t rasters = cache.RasterCount();
  // This is the size frame 59 asked for, so a cache that kept it has nothing to rasterise.
  cache.Get(SpriteId::Panel, 1590, 1272, {1, 1, 1, 1});
  EXPECT_EQ(cache.RasterCount(), rasters) << "the last frame's panel was evicted";

  // Several large sprites in one frame are all kept for that frame, over the budget.
  std::vector<cairo_surface_t*> big;
  // Widths one pixel apart make four separate entries of about 12 MB each.
  for (int i = 0; i < 4; ++i) big.push_back(cache.Get(SpriteId::Panel, 2000 + i, 1500, {1, 1, 1, 1}));
  cache.EndFrame();
  EXPECT_GT(cache.Bytes(), SpriteCache::kBudgetBytes);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cache.Get(SpriteId::Panel, 2000 + i, 1500, {1, 1, 1, 1}), big[static_cast<std::size_t>(i)]);
}

TEST(SpriteCache, MakesRoomBeforeRasterisingPastItsBudget) {
  SpriteCache cache;
  for (int frame = 0; frame < 60; ++frame) {
    cache.Get(SpriteId::Panel, 600 + 5 * frame, 500 + 4 * frame, {1, 1, 1, 1});
    // Read before EndFrame, so the room must have been made inside Get and not by a clean-up when
    // the frame closes.
    EXPECT_LE(cache.Bytes(), SpriteCache::kBudgetBytes) << "frame " << frame;
    cache.EndFrame();
  }
  // Counts each bitmap at the smallest size, 1,200,000 bytes, so the sum errs on the low side.
  // Sixty of them make 72,000,000 bytes.
  EXPECT_GT(cache.RasterCount() * std::size_t{4} * 600 * 500, 2 * SpriteCache::kBudgetBytes) << "too little to test the budget";
}

TEST(SpriteCache, APanelScalingInPastTheBudgetFreesItsPreviousSizeAndNothingElse) {
  // Two sizes of the panel do not fit the budget together; a smaller panel of the same look, drawn
  // after it, and a gear stay cached.
  SpriteCache cache;
  // The panel ends at 1538x1438, so this is just above the largest bitmap the loop makes.
  const std::size_t panelBytes = std::size_t{4} * 1540 * 1440;
  ASSERT_GT(2 * panelBytes, SpriteCache::kBudgetBytes);
  for (int frame = 0; frame < 20; ++frame) {
    const std::uint64_t rasters = cache.RasterCount();
    cache.Get(SpriteId::Panel, 1500 + 2 * frame, 1400 + 2 * frame, {1, 1, 1, 1});
    EXPECT_LE(cache.Bytes(), SpriteCache::kBudgetBytes) << "frame " << frame;
    cache.Get(SpriteId::Panel, 300, 200, {1, 1, 1, 1});
    cache.Get(SpriteId::Gear, 40, 40, {1, 1, 1, 1});
    // The first frame rasterises all three sprites. From the second on, only the large panel has a
    // new size, and a second raster would mean that the small panel or the gear had been thrown
    // out.
    if (frame > 0) {
      EXPECT_EQ(cache.RasterCount(), rasters + 1) << "frame " << frame;
    }
    cache.EndFrame();
  }
  // The small panel and the gear take 246,400 bytes together, well within the eighth; an older
  // size of the large panel would not fit.
  EXPECT_LE(cache.Bytes(), panelBytes + SpriteCache::kBudgetBytes / 8);
}

// A box, ring or pill kept as its corners and what repeats between them paints, inside any clip, the
// bytes its whole bitmap copied to the same place would.
TEST(SpriteCache, ABandedSpritePaintsWhatItsWholeBitmapWould) {
  struct Size {
    int width, height;
  };
  // Wide and tall, the title's panel, a pill too low to band its rows, one too small to band at all.
  const Size sizes[] = {{900, 500}, {500, 900}, {1443, 723}, {1200, 60}, {40, 40}};
  const Color tint{0.55f, 0.75f, 0.9f, 1};
  int banded = 0;
  for (std::size_t i = 0; i < SpriteNames().size(); ++i) {
    // Relies on SpriteNames listing the names in the order of the SpriteId values.
    const auto id = static_cast<SpriteId>(i);
    for (const Size size : sizes) {
      // Without a corner reach the sprite cannot be banded at this size, so there is nothing to
      // compare.
      if (!SpriteCornerReach(id, size.width, size.height)) continue;
      ++banded;
      SpriteCache cache;
      const SpriteCache::Banded* kept = cache.GetBanded(id, size.width, size.height, tint);
      ASSERT_NE(kept, nullptr);
      cairo_surface_t* whole = cache.Get(id, size.width, size.height, tint);
      if (id != SpriteId::Pill && size.width >= 500 && size.height >= 500) {
        EXPECT_LT(kept->Bytes() * 8, static_cast<std::size_t>(cairo_image_surface_get_stride(whole)) * size.height)
            << SpriteName(id) << " is not kept small";
      }
      // With the sprite placed at 7, 9, the 20 extra pixels leave background on every side, so
      // paint outside the sprite's bounds shows up too.
      const int w = size.width + 20, h = size.height + 20;
      // The whole; one box inside the middle; one across a corner, an edge and the middle.
      const std::array<std::array<int, 4>, 3> clips = {{{0, 0, w, h}, {w / 2 - 5, h / 2 - 3, 11, 7}, {3, 5, w / 2, 57}}};
      for (const double alpha : {1.0, 0.5}) {
        for (const auto& clip : clips) {
          const SurfaceHandle expected(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
          const SurfaceHandle painted(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
          for (cairo_surface_t* s : {expected.get(), painted.get()}) {
            const ContextHandle cr(cairo_create(s));
            // An opaque background makes the blending at half opacity part of the comparison.
            cairo_set_source_rgb(cr.get(), 0.3, 0.6, 0.2);
            cairo_paint(cr.get());
            cairo_rectangle(cr.get(), clip[0], clip[1], clip[2], clip[3]);
            cairo_clip(cr.get());
            if (s == painted.get()) {
              kept->Paint(cr.get(), 7, 9, alpha);
            } else {
              cairo_set_source_surface(cr.get(), whole, 7, 9);
              // At a whole-pixel offset the nearest filter copies each pixel as it is, which gives
              // a reference free of interpolation.
              cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
              cairo_paint_with_alpha(cr.get(), alpha);
            }
            cairo_surface_flush(s);
          }
          const auto bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(painted.get())) * static_cast<std::size_t>(h);
          EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(expected.get()), cairo_image_surface_get_data(painted.get()), bytes), 0)
              << SpriteName(id) << " " << size.width << "x" << size.height << ", opacity " << alpha << ", clip at " << clip[0]
              << "," << clip[1];
        }
      }
    }
  }
  // Sprites that cannot be banded are skipped silently, so this keeps the test from passing with
  // little compared.
  EXPECT_GE(banded, 40) << "every ringed box, panel and pill";
}

// A sprite of layers painted as each layer's coverage in that layer's colour looks as the sprite drawn
// whole: the colours and the shapes of the layers are its own.
TEST(Sprites, LayersPaintedAsCoverageInTheirColoursMakeTheSprite) {
  const Color tint{0.55f, 0.75f, 0.9f, 1};
  int layered = 0;
  for (std::size_t i = 0; i < SpriteNames().size(); ++i) {
    const auto id = static_cast<SpriteId>(i);
    if (SpriteLayers(id) == 0) continue;
    ++layered;
    constexpr int kSide = 96;
    const SurfaceHandle whole(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide));
    const SurfaceHandle layers(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide));
    {
      const ContextHandle cr(cairo_create(whole.get()));
      // The box is 96 wide and 76 high, so width and height swapped in a layer would show.
      DrawSprite(cr.get(), id, kSide, kSide - 20, tint);
    }
    {
      const ContextHandle cr(cairo_create(layers.get()));
      for (int layer = 0; layer < SpriteLayers(id); ++layer) {
        // An A8 surface records alpha alone, so each layer arrives here as pure coverage and its
        // colour can come only from SpriteLayerColor.
        const SurfaceHandle coverage(cairo_image_surface_create(CAIRO_FORMAT_A8, kSide, kSide));
        {
          const ContextHandle into(cairo_create(coverage.get()));
          DrawSpriteLayer(into.get(), id, kSide, kSide - 20, layer, {1, 1, 1, 1});
        }
        const Color c = SpriteLayerColor(id, layer, tint);
        cairo_set_source_rgba(cr.get(), c.r, c.g, c.b, c.a);
        // Layers go on in rising order, each over the ones before it, so the order decides which
        // colour ends on top.
        cairo_mask_surface(cr.get(), coverage.get(), 0, 0);
      }
    }
    cairo_surface_flush(whole.get());
    cairo_surface_flush(layers.get());
    int largest = 0;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const std::uint32_t p = PixelOf(whole.get(), x, y), q = PixelOf(layers.get(), x, y);
        for (int shift = 0; shift < 32; shift += 8) {
          largest = std::max(largest, std::abs(static_cast<int>((p >> shift) & 0xffu) - static_cast<int>((q >> shift) & 0xffu)));
        }
      }
    }
    // Coverage is rounded to eight bits before the colour is applied, so a step or two of
    // difference is allowed.
    EXPECT_LE(largest, 2) << SpriteName(id);
    EXPECT_GT(InkedPixels(layers.get()), kSide * 20) << SpriteName(id);
  }
  EXPECT_EQ(layered, 10) << "every ringed box, the frame and the pill";
}

class SpriteImageTest : public ::testing::Test, public testing::CompositorFixture {};

TEST_F(SpriteImageTest, EverySpriteImageShowsOnScreenAndRedrawsFromTheCache) {
  const auto names = SpriteNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    UiNode& n = Box(*root, std::string(names[i]).c_str(), {static_cast<float>(i % 8) * 240, static_cast<float>(i / 8) * 260},
                    {200, 200}, {1, 1, 1, 1});
    n.image()->sprite = std::string(names[i]);
  }
  compositor.Draw(*root);
  const auto rasterised = compositor.SpriteRasterCount();
  for (std::size_t i = 0; i < names.size(); ++i) {
    int inked = 0;
    // Node positions and At count y from opposite edges, and a unit is half a pixel here. Sprite
    // 9, in column 1 and row 1, is looked for at x 120 to 219 and y from kHeight - 230 to kHeight
    // - 131.
    const int x0 = static_cast<int>(i % 8) * 120, y1 = kHeight - static_cast<int>(i / 8) * 130;
    for (int y = y1 - 100; y < y1; ++y) {
      for (int x = x0; x < x0 + 100; ++x) inked += At(x, y) == kBlack ? 0 : 1;
    }
    EXPECT_GT(inked, 200) << names[i];
  }
  compositor.Draw(*root);
  // An unchanged second frame must find all its bitmaps already made.
  EXPECT_EQ(compositor.SpriteRasterCount(), rasterised);
}

}  // namespace
}  // namespace valence::platform
