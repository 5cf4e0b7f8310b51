// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/coverage_layers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/draw/cairo_handles.h"
#include "platform/draw/sprites.h"

namespace valence::platform {
namespace {

// Each painting test draws one picture twice, once through Cairo calls and once through
// PaintCoverageLayers, PaintBitmapOver or FillOver, and demands that not one pixel differ. Both
// sides start from their own copy of Patterned, are held to the same box and are compared by
// DifferingPixels, which relies on frames kSide pixels square. The last two tests need no
// reference picture: they check the spans from SolidMiddle and OutsideHole pixel by pixel against
// the rule those spans must obey.
constexpr int kSide = 240;

// A layer of `sprite` drawn as coverage through a tilt and a sub-pixel offset, as a kept tilted copy is.
SurfaceHandle TiltedLayer(SpriteId sprite, int layer, double angle, double shift) {
  // An A8 surface holds coverage alone, one byte a pixel, and starts out clear, so whatever the
  // sprite leaves untouched counts as zero.
  SurfaceHandle mask(cairo_image_surface_create(CAIRO_FORMAT_A8, 190, 180));
  const ContextHandle cr(cairo_create(mask.get()));
  // Read the transforms from the last to the first: the centre (70, 65) of the 140 by 130 sprite
  // goes to the origin, turns there, then lands on the mask's centre (95, 90) plus the offset. A
  // shift of 0.25 puts it at (95.25, 90.125).
  cairo_translate(cr.get(), 95 + shift, 90 + shift / 2);
  cairo_rotate(cr.get(), angle);
  cairo_translate(cr.get(), -70, -65);
  // White at full alpha stores the layer's bare coverage; the tint comes later, when the mask is
  // painted.
  DrawSpriteLayer(cr.get(), sprite, 140, 130, layer, {1, 1, 1, 1});
  // Callers read the mask's bytes directly, so pending drawing has to be finished first.
  cairo_surface_flush(mask.get());
  return mask;
}

// A frame that is no plain colour anywhere, so that a layer skipped or painted twice shows.
SurfaceHandle Patterned() {
  SurfaceHandle frame(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide));
  cairo_surface_flush(frame.get());
  std::uint8_t* data = cairo_image_surface_get_data(frame.get());
  const int stride = cairo_image_surface_get_stride(frame.get());
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Alpha runs from 128 to 255, so the frame is translucent in most places and an error in
      // blending the destination's alpha shows too.
      const std::uint32_t a = 0x80u + static_cast<std::uint32_t>((x * 7 + y * 3) % 128);
      // Cairo's ARGB32 is premultiplied, so no channel may exceed alpha. At x 20, y 10 alpha is
      // 128 + 170 % 128 = 170; red is 140, green would be 200 and is held to 170, blue is 380 %
      // 256 = 124.
      const auto c = [&](int k) { return std::min(a, static_cast<std::uint32_t>((x * k + y * (k + 5)) % 256)); };
      const std::uint32_t word = a << 24 | c(3) << 16 | c(5) << 8 | c(11);
      std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, &word, 4);
    }
  }
  // Cairo must be told that the bytes changed behind its back before it draws on this surface.
  cairo_surface_mark_dirty(frame.get());
  return frame;
}

// Counts pixels with any of their four bytes unequal, with no tolerance. Both surfaces must be
// kSide square and share a stride, because the offset worked out from `a` is used for `b` as well.
int DifferingPixels(cairo_surface_t* a, cairo_surface_t* b) {
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  const int stride = cairo_image_surface_get_stride(a);
  int differing = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * stride + x * 4;
      differing += std::memcmp(cairo_image_surface_get_data(a) + at, cairo_image_surface_get_data(b) + at, 4) != 0;
    }
  }
  return differing;
}

// The angle and shift go to TiltedLayer. The box is in frame pixels, its x1 and y1 exclusive, and
// it may reach past the frame or miss the masks.
struct LayersCase {
  const char* name;
  SpriteId sprite;
  double angle, shift;
  Color tint;
  PixelSpan box;
};

TEST(CoverageLayers, PaintTheBytesCairoPaintsThroughEachMask) {
  const LayersCase cases[] = {
      {"a cell tilted, the whole frame", SpriteId::CellMedium, 0.12, 0.25, {0.93f, 0.82f, 0.55f, 1}, {0, 0, kSide, kSide}},
      {"tilted the other way, a box through its middle", SpriteId::CellThick, -0.21, 0.5, {0.55f, 0.75f, 0.9f, 1}, {60, 40, 150, 200}},
      {"a box on its edge alone", SpriteId::CellThin, 0.05, 0.75, {0.8f, 0.3f, 0.33f, 1}, {20, 10, 70, 230}},
      {"a box inside its middle alone", SpriteId::CellMedium, 0.12, 0, {0.31f, 0.64f, 0.47f, 1}, {100, 100, 130, 120}},
      {"a box reaching past the frame", SpriteId::Panel, 0.3, 0.25, {1, 1, 1, 1}, {-30, 150, 300, 400}},
      {"translucent: nothing filled", SpriteId::CellMedium, 0.12, 0.25, {0.93f, 0.82f, 0.55f, 0.6f}, {0, 0, kSide, kSide}},
      {"a box missing the masks", SpriteId::CellMedium, 0.12, 0.25, {0.5f, 0.5f, 0.5f, 1}, {0, 220, 20, 240}},
  };
  for (const LayersCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int layers = SpriteLayers(c.sprite);
    ASSERT_EQ(layers, 2);
    // `painted` holds bare surface pointers, so `masks` has to keep the surfaces alive until both
    // frames are done.
    std::vector<SurfaceHandle> masks;
    std::vector<CoverageLayer> painted;
    for (int layer = 0; layer < layers; ++layer) {
      masks.push_back(TiltedLayer(c.sprite, layer, c.angle, c.shift));
      // At (17, 23) a 190 by 180 mask covers x 17 to 207 and y 23 to 203. That is why the box
      // starting at y 220 misses it.
      painted.push_back({masks.back().get(), 17, 23, SpriteLayerColor(c.sprite, layer, c.tint)});
    }
    // Without a solid middle in the top layer the case would pass without ever testing the fully
    // covered area.
    ASSERT_FALSE(SolidMiddle(masks.back().get()).Empty());

    const SurfaceHandle cairoFrame = Patterned();
    {
      const ContextHandle cr(cairo_create(cairoFrame.get()));
      // A span stores edges while Cairo wants a width and height. Whole-number edges keep the clip
      // free of antialiasing, so it cuts exactly at pixels.
      cairo_rectangle(cr.get(), c.box.x0, c.box.y0, c.box.x1 - c.box.x0, c.box.y1 - c.box.y0);
      cairo_clip(cr.get());
      // The layers go on in the same order as in `painted`; swapping them would change the blend
      // wherever they overlap.
      for (const CoverageLayer& layer : painted) {
        cairo_set_source_rgba(cr.get(), layer.color.r, layer.color.g, layer.color.b, layer.color.a);
        cairo_mask_surface(cr.get(), layer.mask, layer.x, layer.y);
      }
    }
    const SurfaceHandle ownFrame = Patterned();
    // The result must be true even when the box misses the masks: having nothing to paint is not a
    // refusal.
    EXPECT_TRUE(PaintCoverageLayers(ownFrame.get(), c.box, painted));
    EXPECT_EQ(DifferingPixels(cairoFrame.get(), ownFrame.get()), 0);
  }
}

TEST(CoverageLayers, BitmapsCopyOverWithTheBytesCairoPaints) {
  // A translucent, antialiased drawing, as a label's kept copy is.
  SurfaceHandle bitmap(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 90, 70));
  {
    const ContextHandle cr(cairo_create(bitmap.get()));
    cairo_rotate(cr.get(), 0.2);
    cairo_set_source_rgba(cr.get(), 0.1, 0.6, 0.3, 0.7);
    cairo_arc(cr.get(), 45, 30, 28, 0, 6.2831853);
    cairo_fill(cr.get());
    cairo_set_source_rgba(cr.get(), 0.9, 0.2, 0.4, 1);
    // Fractional edges under a rotation leave partly covered pixels, so the copy meets many alpha
    // values and not just clear and full ones.
    cairo_rectangle(cr.get(), 10.3, 40.6, 50.2, 9.7);
    cairo_fill(cr.get());
  }
  cairo_surface_flush(bitmap.get());
  struct PlacedCase {
    const char* name;
    int x, y;
    PixelSpan box;
  };
  // The offsets cut the 90 by 70 bitmap on different sides: at (-30, -20) its last 60 columns and
  // 50 rows remain, at (200, 190) its first 40 columns and 50 rows.
  const PlacedCase cases[] = {
      {"inside the box", 40, 50, {0, 0, kSide, kSide}},
      {"cut by the box", 40, 50, {60, 70, 110, 100}},
      {"over the frame's top left", -30, -20, {0, 0, kSide, kSide}},
      {"over its bottom right", 200, 190, {-10, -10, kSide + 10, kSide + 10}},
      {"beside the box", 40, 50, {150, 0, kSide, kSide}},
  };
  for (const PlacedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SurfaceHandle cairoFrame = Patterned();
    {
      const ContextHandle cr(cairo_create(cairoFrame.get()));
      cairo_rectangle(cr.get(), c.box.x0, c.box.y0, c.box.x1 - c.box.x0, c.box.y1 - c.box.y0);
      cairo_clip(cr.get());
      cairo_set_source_surface(cr.get(), bitmap.get(), c.x, c.y);
      // With whole-pixel offsets the nearest filter takes each source pixel as it is, which makes
      // Cairo's result a plain blend to compare with.
      cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
      cairo_paint(cr.get());
    }
    const SurfaceHandle ownFrame = Patterned();
    EXPECT_TRUE(PaintBitmapOver(ownFrame.get(), c.box, bitmap.get(), c.x, c.y));
    EXPECT_EQ(DifferingPixels(cairoFrame.get(), ownFrame.get()), 0);
  }
  // A part of a bitmap is left to Cairo, untouched.
  const SurfaceHandle part(cairo_surface_create_for_rectangle(bitmap.get(), 10, 10, 30, 30));
  const SurfaceHandle frame = Patterned(), untouched = Patterned();
  EXPECT_FALSE(PaintBitmapOver(frame.get(), {0, 0, kSide, kSide}, part.get(), 5, 5));
  EXPECT_EQ(DifferingPixels(frame.get(), untouched.get()), 0);
}

TEST(CoverageLayers, FillsPaintTheBytesCairoFills) {
  struct FillCase {
    const char* name;
    PixelSpan rect, box;
    Color color;
  };
  // The cases cover opaque and blended fills, an alpha just short of one where rounding matters,
  // and rectangles that the box or the frame cuts or leaves out entirely.
  const FillCase cases[] = {
      {"opaque, inside the box", {30, 40, 90, 100}, {0, 0, kSide, kSide}, {0.945f, 0.953f, 0.965f, 1}},
      {"opaque, cut by the box", {30, 40, 190, 200}, {50, 60, 120, 230}, {0.2f, 0.6f, 0.9f, 1}},
      {"translucent", {10, 10, 230, 120}, {0, 0, kSide, kSide}, {0.9f, 0.3f, 0.2f, 0.45f}},
      {"all but opaque", {10, 10, 230, 120}, {0, 0, kSide, kSide}, {0.3f, 0.7f, 0.2f, 0.998f}},
      {"past the frame", {-40, 200, 300, 300}, {-10, -10, kSide + 10, kSide + 10}, {0.1f, 0.1f, 0.4f, 1}},
      {"beside the box", {0, 0, 50, 50}, {100, 100, 200, 200}, {0.5f, 0.5f, 0.5f, 1}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SurfaceHandle cairoFrame = Patterned();
    {
      const ContextHandle cr(cairo_create(cairoFrame.get()));
      cairo_rectangle(cr.get(), c.box.x0, c.box.y0, c.box.x1 - c.box.x0, c.box.y1 - c.box.y0);
      cairo_clip(cr.get());
      // The clip stays in force, so only the part of `rect` inside `box` is filled. Both have
      // whole-number edges, hence no half-covered border.
      cairo_rectangle(cr.get(), c.rect.x0, c.rect.y0, c.rect.x1 - c.rect.x0, c.rect.y1 - c.rect.y0);
      cairo_set_source_rgba(cr.get(), c.color.r, c.color.g, c.color.b, c.color.a);
      cairo_fill(cr.get());
    }
    const SurfaceHandle ownFrame = Patterned();
    EXPECT_TRUE(FillOver(ownFrame.get(), c.box, c.rect, c.color));
    EXPECT_EQ(DifferingPixels(cairoFrame.get(), ownFrame.get()), 0);
  }
}

TEST(CoverageLayers, TheSolidMiddleIsCoveredWholeAndCannotGrowOnAnySide) {
  for (const double angle : {0.0, 0.12, -0.21, 0.7}) {
    SCOPED_TRACE(angle);
    // Layer 1 is the one with a solid middle; layer 0 is the ring checked at the end.
    const SurfaceHandle mask = TiltedLayer(SpriteId::CellMedium, 1, angle, 0.25);
    const PixelSpan m = SolidMiddle(mask.get());
    ASSERT_FALSE(m.Empty());
    const std::uint8_t* data = cairo_image_surface_get_data(mask.get());
    const int stride = cairo_image_surface_get_stride(mask.get());
    const int width = cairo_image_surface_get_width(mask.get()), height = cairo_image_surface_get_height(mask.get());
    const auto covered = [&](int x, int y) { return data[y * stride + x] == 0xff; };
    for (int y = m.y0; y < m.y1; ++y) {
      for (int x = m.x0; x < m.x1; ++x) ASSERT_TRUE(covered(x, y)) << x << "," << y;
    }
    // Looks only across the span's own columns, since growing by a row would add just those
    // pixels.
    const auto rowCovered = [&](int y) {
      bool all = true;
      for (int x = m.x0; x < m.x1; ++x) all = all && covered(x, y);
      return all;
    };
    const auto columnCovered = [&](int x) {
      bool all = true;
      for (int y = m.y0; y < m.y1; ++y) all = all && covered(x, y);
      return all;
    };
    // The edge test comes first so that a span touching the mask's border never makes the lambda
    // read outside the surface.
    EXPECT_TRUE(m.y0 == 0 || !rowCovered(m.y0 - 1));
    EXPECT_TRUE(m.y1 == height || !rowCovered(m.y1));
    EXPECT_TRUE(m.x0 == 0 || !columnCovered(m.x0 - 1));
    EXPECT_TRUE(m.x1 == width || !columnCovered(m.x1));
    // A tilted box's middle grows as a square does, not as a band through one row.
    EXPECT_GT((m.x1 - m.x0) * 2, m.y1 - m.y0);
    // Together the two checks keep either side under twice the other: 100 by 60 passes, 100 by 40
    // fails because 80 is not above 100.
    EXPECT_GT((m.y1 - m.y0) * 2, m.x1 - m.x0);
  }
  // The ring's middle lets everything through: no middle at all.
  const SurfaceHandle ring = TiltedLayer(SpriteId::CellMedium, 0, 0.12, 0.25);
  EXPECT_TRUE(SolidMiddle(ring.get()).Empty());
}

TEST(CoverageLayers, WhatLiesOutsideAHoleIsCutIntoBoxesApart) {
  struct HoleCase {
    const char* name;
    PixelSpan area, hole;
    int parts;
  };
  const HoleCase cases[] = {
      {"inside", {0, 0, 100, 80}, {20, 10, 70, 50}, 4},
      {"over the left edge", {0, 0, 100, 80}, {-10, 10, 40, 50}, 3},
      {"over a corner", {0, 0, 100, 80}, {60, -5, 120, 30}, 2},
      {"apart", {0, 0, 100, 80}, {200, 0, 300, 80}, 1},
      {"over all of it", {0, 0, 100, 80}, {-1, -1, 101, 81}, 0},
      {"an empty area", {5, 5, 5, 20}, {0, 0, 1, 1}, 0},
  };
  for (const HoleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A hole has four sides, so four boxes are the most a cut can need, as when it lies wholly
    // inside the area.
    PixelSpan parts[4];
    const int n = OutsideHole(c.area, c.hole, parts);
    EXPECT_EQ(n, c.parts);
    // Every pixel of the area outside the hole lies in exactly one part, and no part reaches beyond it.
    for (int y = c.area.y0 - 2; y < c.area.y1 + 2; ++y) {
      for (int x = c.area.x0 - 2; x < c.area.x1 + 2; ++x) {
        const auto in = [&](const PixelSpan& s) { return x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1; };
        int count = 0;
        for (int k = 0; k < n; ++k) count += in(parts[k]);
        // A gap gives 0 and an overlap 2, and both fail. How the area is cut does not matter:
        // around a corner hole, either way of splitting the L into two boxes passes.
        ASSERT_EQ(count, in(c.area) && !in(c.hole) ? 1 : 0) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace valence::platform
