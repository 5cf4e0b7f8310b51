// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/check/contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/draw/cairo_handles.h"

namespace valence::platform {
namespace {

// Draws captioned pictures in a grid on one white PNG. WriteContactSheet first loads all the
// pictures, so an unreadable one ends the work before any drawing, then works out the sheet's size
// from the first picture's proportions and draws tile by tile. These constants are pixels on the
// sheet: the gap surrounds and separates the tiles, and the caption strip sits above each picture.
constexpr int kGap = 16;
constexpr int kCaptionHeight = 36;
constexpr double kCaptionPixels = 22;

}  // namespace

bool WriteContactSheet(const std::vector<SheetTile>& tiles, int columns, int tileWidth, const std::string& path,
                       std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (tiles.empty() || columns < 1 || tileWidth < 1) return fail("nothing to put on a contact sheet");
  std::vector<SurfaceHandle> pictures;
  for (const SheetTile& tile : tiles) {
    SurfaceHandle picture(cairo_image_surface_create_from_png(tile.picturePath.c_str()));
    // The width is a divisor below, hence the check.
    if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(picture.get()) < 1) {
      return fail("cannot read the picture '" + tile.picturePath + "'");
    }
    pictures.push_back(std::move(picture));
  }
  const double aspect = static_cast<double>(cairo_image_surface_get_height(pictures[0].get())) /
                        cairo_image_surface_get_width(pictures[0].get());
  // A first picture of 1920 x 1080 at a tile width of 480 gives 480 x 0.5625 = 270.
  const int tileHeight = static_cast<int>(std::lround(tileWidth * aspect));
  const int count = static_cast<int>(tiles.size());
  // Fewer tiles than columns narrow the sheet instead of leaving empty columns.
  const int cols = std::min(columns, count);
  // Rounds up: 10 tiles in 4 columns give 13 / 4 = 3 rows.
  const int rows = (count + cols - 1) / cols;
  const int width = kGap + cols * (tileWidth + kGap);
  const int height = kGap + rows * (kCaptionHeight + tileHeight + kGap);
  const SurfaceHandle sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  const ContextHandle cr(cairo_create(sheet.get()));
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  cairo_select_font_face(cr.get(), "Noto Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr.get(), kCaptionPixels);
  for (int i = 0; i < count; ++i) {
    const double x = kGap + (i % cols) * (tileWidth + kGap);
    const double y = kGap + (i / cols) * (kCaptionHeight + tileHeight + kGap);
    cairo_set_source_rgb(cr.get(), 0.1, 0.1, 0.1);
    // Text is placed by its baseline, so y moves down by the font size.
    cairo_move_to(cr.get(), x, y + kCaptionPixels);
    cairo_show_text(cr.get(), tiles[static_cast<std::size_t>(i)].caption.c_str());
    cairo_surface_t* picture = pictures[static_cast<std::size_t>(i)].get();
    const double scale = static_cast<double>(tileWidth) / cairo_image_surface_get_width(picture);
    cairo_save(cr.get());
    // The clip cuts off what a taller picture would draw below its tile; a shorter one leaves
    // white. Saving and restoring keeps clip and scale away from the frame and the next tile.
    cairo_rectangle(cr.get(), x, y + kCaptionHeight, tileWidth, tileHeight);
    cairo_clip(cr.get());
    cairo_translate(cr.get(), x, y + kCaptionHeight);
    cairo_scale(cr.get(), scale, scale);
    cairo_set_source_surface(cr.get(), picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_paint(cr.get());
    cairo_restore(cr.get());
    cairo_set_source_rgb(cr.get(), 0.75, 0.75, 0.75);
    cairo_set_line_width(cr.get(), 1);
    // Half a pixel outwards puts the one-pixel line on whole pixels, just outside the picture.
    cairo_rectangle(cr.get(), x - 0.5, y + kCaptionHeight - 0.5, tileWidth + 1, tileHeight + 1);
    cairo_stroke(cr.get());
  }
  cairo_surface_flush(sheet.get());
  if (cairo_surface_write_to_png(sheet.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
    return fail("cannot write the contact sheet '" + path + "'");
  }
  return true;
}

}  // namespace valence::platform
