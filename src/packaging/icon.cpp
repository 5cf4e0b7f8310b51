// SPDX-License-Identifier: GPL-3.0-or-later
#include "packaging/icon.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace valence::packaging {
namespace {

// The colours of the title's squares: a transition metal's pale gold, its ring a darker shade of it, the
// symbol's ink and the title's blue accent.
constexpr platform::Color kTile{0.965f, 0.925f, 0.796f, 1};
// Multiplies red, green and blue but not alpha: the ring's red is 0.965 * 0.62, about 0.598.
constexpr float kRingShade = 0.62f;
constexpr platform::Color kInk{0.169f, 0.204f, 0.251f, 1};
constexpr platform::Color kAccent{0.235f, 0.553f, 0.922f, 1};
// The page's ground, behind the maskable icon's tile.
constexpr platform::Color kGround{0xf1 / 255.0f, 0xf3 / 255.0f, 0xf6 / 255.0f, 1};
// The tile's share of the maskable icon: its rounded corners then reach 0.37 of the side from the
// centre, inside the safe circle.
constexpr double kMaskableTile = 0.66;

void SetColor(cairo_t* cr, platform::Color c, float shade = 1) {
  cairo_set_source_rgba(cr, c.r * shade, c.g * shade, c.b * shade, c.a);
}

// Only adds a closed outline to the current path, so callers can combine several before one fill.
// `r` must not exceed half of `w` or `h`, or the corners overlap.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  constexpr double kQuarter = std::numbers::pi / 2;
  // Without a new sub-path, the first arc would be joined by a line to the point where an earlier
  // outline ended.
  cairo_new_sub_path(cr);
  // Cairo's y axis points down, so -90° to 0° is the top right corner; the arcs go on clockwise
  // and cairo draws the straight sides between them.
  cairo_arc(cr, x + w - r, y + r, r, -kQuarter, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kQuarter);
  cairo_arc(cr, x + r, y + h - r, r, kQuarter, 2 * kQuarter);
  cairo_arc(cr, x + r, y + r, r, 2 * kQuarter, 3 * kQuarter);
  cairo_close_path(cr);
}

// The ring and the face are filled apart so that they never overlap, as the game's cell sprites do.
void Tile(cairo_t* cr, const IconLayout& l) {
  const double x = l.margin, side = l.tile, b = l.border;
  // Subtracting the border gives both corners the same centre, so the ring keeps its width around
  // the bend; the floor prevents a negative radius.
  const double inner = std::max(0.0, l.radius - b);
  // Both outlines run the same way, so the winding rule would fill the middle too; even-odd leaves
  // just the ring.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  RoundedRect(cr, x, x, side, side, l.radius);
  RoundedRect(cr, x + b, x + b, side - 2 * b, side - 2 * b, inner);
  SetColor(cr, kTile, kRingShade);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  RoundedRect(cr, x + b, x + b, side - 2 * b, side - 2 * b, inner);
  SetColor(cr, kTile);
  cairo_fill(cr);
}

// A V as pixel art for the smallest sizes: arms of whole pixels stepping one pixel inward every two rows,
// so that no edge falls between pixels.
void PixelV(cairo_t* cr, int side) {
  // At 16 px the arms span columns 3 to 12, which gives 10 rows starting at row 3; at 24 px they
  // span 5 to 18, with 13 rows starting at row 5.
  const int stem = side <= 16 ? 2 : 3;
  const int left = side <= 16 ? 3 : 5;
  const int right = side - 1 - left;  // the last column of the right arm
  const int rows = (right - left + 1 - stem) + 2;  // two rows per step until the arms meet
  const int top = (side - rows) / 2;
  for (int row = 0; row < rows; ++row) {
    const int step = row / 2;
    const int l = left + step, r = right - step;
    // Once the arms touch, one bar replaces them. At 24 px the last row is 2 pixels wide, and
    // separate 3-pixel stems would stick out past it.
    if (r - l + 1 <= 2 * stem) {
      cairo_rectangle(cr, l, top + row, r - l + 1, 1);
    } else {
      cairo_rectangle(cr, l, top + row, stem, 1);
      cairo_rectangle(cr, r - stem + 1, top + row, stem, 1);
    }
  }
  SetColor(cr, kInk);
  cairo_fill(cr);
}

// The text is drawn in a box at the origin, so the translation puts that box at (x, y), and the
// restore keeps it from shifting later drawing.
void Label(cairo_t* cr, platform::TextRenderer& text, const std::string& content, float fontSize,
           const std::string& material, double x, double y, double w, double h) {
  platform::TextLabel label;
  label.text = content;
  label.fontSize = fontSize;
  label.material = material;
  label.color = kInk;
  label.wrap = false;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  text.Draw(cr, label, {static_cast<float>(w), static_cast<float>(h)}, 1);
  cairo_restore(cr);
}

struct SurfaceDestroy {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
// Callers declare the context after its surface, so it is destroyed first.
struct ContextDestroy {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

}  // namespace

IconLayout LayoutForSize(int side) {
  IconLayout l;
  // Whole-pixel margins on both sides keep the tile centred and on the grid. Side 16 gives margin
  // 1, tile 14, border 1 and radius 2; side 512 gives 32, 448, 27 and 72.
  l.margin = std::max(1, static_cast<int>(std::lround(side / 16.0)));
  l.tile = side - 2 * l.margin;
  l.border = std::max(1, static_cast<int>(std::lround(l.tile * 0.06)));
  l.radius = std::max(2.0, std::round(l.tile * 0.16));
  l.typeSymbol = side >= 32;
  l.nameLine = side >= 128;
  return l;
}

// Paints no background: the margin and the area outside the round corners keep what `cr` already
// held, which is transparent on a new image surface.
void DrawIcon(cairo_t* cr, int side, platform::TextRenderer& text) {
  const IconLayout l = LayoutForSize(side);
  cairo_save(cr);
  Tile(cr, l);
  if (!l.typeSymbol) {
    PixelV(cr, side);
  } else {
    const double t = l.tile, x = l.margin;
    // The symbol sits high when the name line and the accent share the tile, as on the title's squares.
    const double symbolTop = l.nameLine ? x + t * 0.12 : x + t * 0.04;
    // With the name line, the shares of the tile stack without overlap: symbol box 0.12 to 0.64,
    // accent from 0.65 to about 0.685, name 0.70 to 0.90.
    const double symbolHeight = l.nameLine ? t * 0.52 : t * 0.84;
    Label(cr, text, "Va", static_cast<float>(t * (l.nameLine ? 0.44 : 0.60)), "thick bold", x, symbolTop, t,
          symbolHeight);
    if (l.nameLine) {
      // Size and position are rounded so that the bar's straight edges fall on whole pixels.
      const double accentWidth = std::round(t * 0.30), accentHeight = std::round(t * 0.035);
      RoundedRect(cr, std::round(x + (t - accentWidth) / 2), std::round(x + t * 0.65), accentWidth, accentHeight,
                  accentHeight / 2);
      SetColor(cr, kAccent);
      cairo_fill(cr);
      Label(cr, text, "Valence", static_cast<float>(t * 0.13), "plain bold", x, x + t * 0.70, t, t * 0.2);
    }
  }
  cairo_restore(cr);
}

void DrawMaskableIcon(cairo_t* cr, int side, platform::TextRenderer& text) {
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, side, side);
  SetColor(cr, kGround);
  cairo_fill(cr);
  // The layout follows this inner size, not `side`: a 192 px icon has a 127 px inner one, just
  // under the 128 px the name line needs.
  const int inner = static_cast<int>(std::lround(side * kMaskableTile));
  // An integer offset keeps the inner icon on the pixel grid; an odd remainder leaves the spare
  // pixel at the right and bottom.
  const int offset = (side - inner) / 2;
  cairo_translate(cr, offset, offset);
  DrawIcon(cr, inner, text);
  cairo_restore(cr);
}

bool WriteMaskableIconPng(int side, const std::string& path, std::string* error) {
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side));
  std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
  platform::TextRenderer text;
  DrawMaskableIcon(cr.get(), side, text);
  cairo_surface_flush(surface.get());
  // Cairo hands back an error surface rather than null when creation fails, so that failure also
  // surfaces here.
  if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool WriteIconPng(int side, const std::string& path, std::string* error) {
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side));
  std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
  platform::TextRenderer text;
  DrawIcon(cr.get(), side, text);
  cairo_surface_flush(surface.get());
  if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

std::vector<std::uint32_t> IconPixels(int side) {
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side));
  {
    std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
    platform::TextRenderer text;
    DrawIcon(cr.get(), side, text);
  }
  // Pending drawing must reach the image before its memory is read directly.
  cairo_surface_flush(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  // The stride is in bytes and may include padding, so rows are found by byte offset, not by
  // `side` words.
  const int stride = cairo_image_surface_get_stride(surface.get());
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  for (int y = 0; y < side; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < side; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      // Alpha 0 would divide by zero below, and at 255 premultiplied and straight colours are
      // equal.
      if (a == 0 || a == 255) {
        pixels.push_back(a == 0 ? 0 : p);
        continue;
      }
      // Undoes cairo's premultiplication, rounding to the nearest value: a stored 64 at alpha 128
      // becomes (64 * 255 + 64) / 128 = 128. The cap keeps a channel from spilling into its
      // neighbour.
      auto straight = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
      pixels.push_back(a << 24 | straight(p >> 16 & 0xFF) << 16 | straight(p >> 8 & 0xFF) << 8 | straight(p & 0xFF));
    }
  }
  return pixels;
}

bool WriteSymbolicIconSvg(const std::string& path, std::string* error) {
  constexpr int kSide = 16;
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(cairo_svg_surface_create(path.c_str(), kSide, kSide));
  // Makes the document's size count in pixels instead of the surface's default points.
  cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
  {
    std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
    cairo_t* c = cr.get();
    // The grey desktops tint symbolic icons from; the V is cut out of a filled tile, so one fill remains.
    cairo_set_source_rgb(c, 0x2e / 255.0, 0x34 / 255.0, 0x36 / 255.0);
    // Each nested outline flips the fill: the band between the two rounded squares is filled, the
    // space inside is empty, and the V within it is filled again.
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
    RoundedRect(c, 0.5, 0.5, 15, 15, 3);
    RoundedRect(c, 2, 2, 12, 12, 1.5);
    cairo_move_to(c, 4, 4);
    cairo_line_to(c, 6.25, 4);
    cairo_line_to(c, 8, 9.5);
    cairo_line_to(c, 9.75, 4);
    cairo_line_to(c, 12, 4);
    cairo_line_to(c, 9.25, 12);
    cairo_line_to(c, 6.75, 12);
    cairo_close_path(c);
    cairo_fill(c);
  }
  // Finishing completes the file, so the status is checked only afterwards, when write errors are
  // known; the context is already gone by then.
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool WriteIconSvg(const std::string& path, std::string* error) {
  // This size is past the 128 px threshold, so the SVG has the typed symbol, the accent and the
  // name line.
  constexpr int kSide = 512;
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(cairo_svg_surface_create(path.c_str(), kSide, kSide));
  cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
  {
    std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
    platform::TextRenderer text;
    DrawIcon(cr.get(), kSide, text);
  }
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace valence::packaging
