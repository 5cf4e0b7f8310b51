// SPDX-License-Identifier: GPL-3.0-or-later
#include "packaging/icon.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/driver_harness.h"

namespace valence::packaging {
namespace {

struct Image {
  explicit Image(int side) : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side), cairo_surface_destroy) {}
  std::uint32_t At(int x, int y) const {
    cairo_surface_flush(surface.get());
    const unsigned char* row = cairo_image_surface_get_data(surface.get()) +
                               static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface.get());
    return reinterpret_cast<const std::uint32_t*>(row)[x];
  }
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface;
};

Image Draw(int side) {
  Image image(side);
  cairo_t* cr = cairo_create(image.surface.get());
  platform::TextRenderer text;
  DrawIcon(cr, side, text);
  cairo_destroy(cr);
  return image;
}

std::uint32_t Alpha(std::uint32_t pixel) { return pixel >> 24; }

TEST(Icon, LayoutFillsEachSizeInWholePixels) {
  for (const int side : kIconSizes) {
    const IconLayout l = LayoutForSize(side);
    EXPECT_EQ(l.tile + 2 * l.margin, side) << side;
    EXPECT_GE(l.margin, 1) << side;
    EXPECT_GE(l.border, 1) << side;
    EXPECT_LE(l.radius * 2, l.tile) << side;
    EXPECT_EQ(l.typeSymbol, side >= 32) << side;
    EXPECT_EQ(l.nameLine, side >= 128) << side;
  }
}

// Scaling one drawing to every size would blend the tile's straight edges into the pixels beside them.
TEST(Icon, TileEdgesAndRingAreSharpAtEverySize) {
  for (const int side : kIconSizes) {
    const IconLayout l = LayoutForSize(side);
    const Image image = Draw(side);
    // Along the left edge, at a height the symbol never reaches: the first ring pixel of the row below
    // the top corner's curve.
    const int y = l.margin + static_cast<int>(l.radius) + 1;
    const int x0 = l.margin;
    EXPECT_EQ(Alpha(image.At(x0 - 1, y)), 0u) << side << " px: the margin is not clear";
    const std::uint32_t ring = image.At(x0, y);
    EXPECT_EQ(Alpha(ring), 255u) << side << " px: the tile's edge is blurred";
    EXPECT_EQ(image.At(x0 + l.border - 1, y), ring) << side << " px: the ring is not whole pixels wide";
    // The face just inside the top ring, in the middle, is clear of the symbol at every size.
    const std::uint32_t face = image.At(side / 2, l.margin + l.border);
    EXPECT_NE(face, ring) << side;
    EXPECT_EQ(Alpha(face), 255u) << side;
    EXPECT_EQ(image.At(x0 + l.border, y), face) << side << " px: the ring's inner edge is blurred";
    // The same on the right, so the tile is centred in whole pixels too.
    const int x1 = l.margin + l.tile - 1;
    EXPECT_EQ(Alpha(image.At(x1 + 1, y)), 0u) << side;
    EXPECT_EQ(image.At(x1, y), ring) << side;
    EXPECT_EQ(image.At(x1 - l.border, y), face) << side;
  }
}

// Below 32 px the V is drawn for the pixel grid: inside the ring every pixel is the face or the ink.
TEST(Icon, SmallSizesHoldOnlyFaceAndInkInsideTheRing) {
  for (const int side : {16, 24}) {
    const IconLayout l = LayoutForSize(side);
    const Image image = Draw(side);
    const int inner = l.margin + l.border + 1;  // clear of the inner corners' curve
    std::set<std::uint32_t> colours;
    int ink = 0;
    const std::uint32_t face = image.At(inner, inner);
    for (int y = inner; y < side - inner; ++y) {
      for (int x = inner; x < side - inner; ++x) {
        colours.insert(image.At(x, y));
        if (image.At(x, y) != face) ++ink;
      }
    }
    EXPECT_EQ(colours.size(), 2u) << side << " px: partly covered pixels inside the tile";
    EXPECT_GT(ink, side) << side << " px: no V";
  }
}

TEST(Icon, WritesPngsOfTheAskedSize) {
  for (const int side : {16, 48, 256}) {
    const std::string path = testing::TempPath("icon.png");
    std::string error;
    ASSERT_TRUE(WriteIconPng(side, path, &error)) << error;
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(read), side);
    EXPECT_EQ(cairo_image_surface_get_height(read), side);
    cairo_surface_destroy(read);
    std::remove(path.c_str());
  }
  std::string error;
  EXPECT_FALSE(WriteIconPng(16, "/nonexistent-folder/icon.png", &error));
  EXPECT_NE(error.find("/nonexistent-folder/icon.png"), std::string::npos) << error;
}

// Desktops tint a symbolic icon: one colour on the 16 px grid, no text (which would need a font).
TEST(Icon, SymbolicIconIsOneColourOnSixteenPixels) {
  const std::string path = testing::TempPath("symbolic.svg");
  std::string error;
  ASSERT_TRUE(WriteSymbolicIconSvg(path, &error)) << error;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::string svg;
  for (int c; (c = std::fgetc(file)) != EOF;) svg += static_cast<char>(c);
  std::fclose(file);
  std::remove(path.c_str());
  EXPECT_NE(svg.find("viewBox=\"0 0 16 16\""), std::string::npos) << svg;
  std::set<std::string> colours;
  for (std::size_t at = svg.find("fill:rgb("); at != std::string::npos; at = svg.find("fill:rgb(", at + 1)) {
    colours.insert(svg.substr(at, svg.find(')', at) - at));
  }
  EXPECT_EQ(colours.size(), 1u) << svg;
  EXPECT_EQ(svg.find("<glyph"), std::string::npos) << "no text";
  EXPECT_EQ(svg.find("<image"), std::string::npos) << "no pixels";
}

// The window's icon is the drawn icon with its alpha undone: opaque where the tile is, clear around it.
TEST(Icon, WindowIconPixelsAreStraightAlpha) {
  constexpr int side = 64;
  const std::vector<std::uint32_t> pixels = IconPixels(side);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(side * side));
  EXPECT_EQ(pixels[0], 0u) << "the corner lies outside the rounded tile";
  const std::uint32_t centre = pixels[side / 2 * side + 4];  // on the tile's face, left of the symbol
  EXPECT_EQ(centre >> 24, 0xFFu);
  int partial = 0;
  for (const std::uint32_t p : pixels) {
    const std::uint32_t a = p >> 24;
    // Below half coverage lies only the ring's outer edge (where ring and face meet, both cover a pixel
    // in part): its colour whole, however thin (premultiplied, it would darken towards black).
    if (a == 0 || a >= 128) continue;
    ++partial;
    const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF), b = static_cast<int>(p & 0xFF);
    EXPECT_NEAR(r, 153, 8) << std::hex << p;
    EXPECT_NEAR(g, 146, 8) << std::hex << p;
    EXPECT_NEAR(b, 126, 8) << std::hex << p;
  }
  EXPECT_GT(partial, 0) << "the rounded corners are smoothed";
}

// Launchers cut a maskable icon to their own shape, keeping at least the middle circle of 80 %: the whole
// square is ground, and all of the tile lies inside that circle.
TEST(Icon, MaskableIconFillsItsSquareAndKeepsTheTileInTheSafeCircle) {
  for (const int side : {192, 512}) {
    Image image(side);
    cairo_t* cr = cairo_create(image.surface.get());
    platform::TextRenderer text;
    DrawMaskableIcon(cr, side, text);
    cairo_destroy(cr);
    const std::uint32_t ground = image.At(0, 0);
    int outside = 0, strayOutside = 0, tileInside = 0, clear = 0;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const std::uint32_t p = image.At(x, y);
        clear += Alpha(p) != 0xFF;
        const double dx = x + 0.5 - side / 2.0, dy = y + 0.5 - side / 2.0;
        if (dx * dx + dy * dy > kMaskableSafeRadius * kMaskableSafeRadius * side * side) {
          ++outside;
          strayOutside += p != ground;
        } else {
          tileInside += p != ground;
        }
      }
    }
    EXPECT_EQ(Alpha(ground), 0xFFu) << side;
    EXPECT_EQ(clear, 0) << side << " px: every pixel opaque";
    EXPECT_GT(outside, 0);
    EXPECT_EQ(strayOutside, 0) << side << " px: nothing but ground outside the safe circle";
    EXPECT_GT(tileInside, side * side / 4) << side << " px: the tile fills the circle";
  }
  const std::string path = testing::TempPath("maskable.png");
  std::string error;
  ASSERT_TRUE(WriteMaskableIconPng(192, path, &error)) << error;
  cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
  EXPECT_EQ(cairo_image_surface_get_width(read), 192);
  cairo_surface_destroy(read);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace valence::packaging
