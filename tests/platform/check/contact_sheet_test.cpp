// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/check/contact_sheet.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/draw/cairo_handles.h"

namespace valence::platform {
namespace {

// Writes a 160 x 90 picture of one colour and returns its path. A flat colour survives scaling
// unchanged, so the sheet can be checked pixel by pixel, and the name keeps the files of one test
// apart.
std::string Picture(const std::string& name, double r, double g, double b) {
  const std::string path = ::testing::TempDir() + "contact_sheet_" + name + ".png";
  const SurfaceHandle s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 160, 90));
  const ContextHandle cr(cairo_create(s.get()));
  cairo_set_source_rgb(cr.get(), r, g, b);
  cairo_paint(cr.get());
  cairo_surface_write_to_png(s.get(), path.c_str());
  return path;
}

// The colour at (x, y) of a written sheet, 0xRRGGBB.
std::uint32_t At(cairo_surface_t* sheet, int x, int y) {
  // Rows are found by the stride, which may be larger than four bytes times the width. cairo keeps
  // a pixel as one 32-bit word in the machine's byte order, so reading it whole and masking off
  // the top byte gives 0xRRGGBB on any machine.
  const auto* row = cairo_image_surface_get_data(sheet) + y * cairo_image_surface_get_stride(sheet);
  std::uint32_t word = 0;
  std::memcpy(&word, row + x * 4, 4);
  return word & 0xFFFFFFu;
}

// Three pictures in two columns leave the last cell free, which shows both the wrap to a second
// row and what an unused cell looks like.
TEST(ContactSheet, PutsEachPictureScaledInRowsUnderItsCaption) {
  const std::string out = ::testing::TempDir() + "contact_sheet_out.png";
  std::string error;
  ASSERT_TRUE(WriteContactSheet({{"red", Picture("red", 1, 0, 0)}, {"green", Picture("green", 0, 1, 0)},
                                 {"blue", Picture("blue", 0, 0, 1)}},
                                2, 80, out, &error))
      << error;
  // cairo returns a surface in an error state, not null, when the file cannot be read, hence the
  // status check before any pixel is touched.
  const SurfaceHandle sheet(cairo_image_surface_create_from_png(out.c_str()));
  ASSERT_EQ(cairo_surface_status(sheet.get()), CAIRO_STATUS_SUCCESS);
  // Two columns of 80 wide with 16 between and around; two rows of a caption (36) and a 45-high picture.
  EXPECT_EQ(cairo_image_surface_get_width(sheet.get()), 16 + 2 * (80 + 16));
  // At 80 wide a 160 x 90 picture becomes 45 high, so a row takes 36 + 45 + 16 = 97 and the sheet
  // is 208 x 210.
  EXPECT_EQ(cairo_image_surface_get_height(sheet.get()), 16 + 2 * (36 + 45 + 16));
  // The samples lie in the middle of the pictures: the first covers x 16 to 96 and y 52 to 97, and
  // (56, 74) is its centre. The next column is 96 further right, the next row 97 further down.
  EXPECT_EQ(At(sheet.get(), 16 + 40, 16 + 36 + 22), 0xFF0000u);
  EXPECT_EQ(At(sheet.get(), 16 + 96 + 40, 16 + 36 + 22), 0x00FF00u);
  EXPECT_EQ(At(sheet.get(), 16 + 40, 16 + 97 + 36 + 22), 0x0000FFu);
  EXPECT_EQ(At(sheet.get(), 16 + 96 + 40, 16 + 97 + 36 + 22), 0xFFFFFFu) << "no fourth picture";
}

// The error has to carry the path, as a sheet may be made of many pictures.
TEST(ContactSheet, SaysWhichPictureItCannotRead) {
  std::string error;
  EXPECT_FALSE(WriteContactSheet({{"gone", ::testing::TempDir() + "no_such_picture.png"}}, 2, 80,
                                 ::testing::TempDir() + "contact_sheet_none.png", &error));
  EXPECT_NE(error.find("no_such_picture.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace valence::platform
