// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/coverage_layers.h"

#include <pixman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace valence::platform {
namespace {

// An image surface's pixels as pixman sees them, made once and kept with the surface.
struct KeptImage {
  // Wraps the surface's own pixel memory rather than a copy, so it is valid just as long as that
  // surface and sees whatever is drawn there later.
  pixman_image_t* image = nullptr;
  PixelSpan middle;  // a mask's solid middle
  // Needed beside `middle` because an empty span is a valid result: a mask whose middle pixel is
  // not covered is thereby searched once, not at each paint.
  bool middleFound = false;
  KeptImage() = default;
  KeptImage(const KeptImage&) = delete;
  KeptImage& operator=(const KeptImage&) = delete;
  ~KeptImage() {
    if (image != nullptr) pixman_image_unref(image);
  }
};

// Cairo tells user data apart by the address of the key, not its content, so this one object must
// serve both the lookup and the storing.
const cairo_user_data_key_t kKeptImageKey{};

// Cairo calls this when the surface is destroyed; the temporary unique_ptr deletes the KeptImage,
// which in turn drops the pixman image.
void ForgetKeptImage(void* kept) { std::unique_ptr<KeptImage>(static_cast<KeptImage*>(kept)); }

// Null where the surface is no image of a format pixman is given here.
KeptImage* KeptImageOf(cairo_surface_t* surface) {
  // The checks below are passed before anything is stored, so a surface that already carries a
  // KeptImage skips them.
  if (void* kept = cairo_surface_get_user_data(surface, &kKeptImageKey)) return static_cast<KeptImage*>(kept);
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_A8 && format != CAIRO_FORMAT_ARGB32) return nullptr;
  // Cairo may still hold pending drawing; it has to be finished before the pixel memory is used
  // directly.
  cairo_surface_flush(surface);
  auto kept = std::make_unique<KeptImage>();
  kept->image = pixman_image_create_bits(format == CAIRO_FORMAT_A8 ? PIXMAN_a8 : PIXMAN_a8r8g8b8,
                                         cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                                         static_cast<std::uint32_t*>(static_cast<void*>(cairo_image_surface_get_data(surface))),
                                         cairo_image_surface_get_stride(surface));
  if (kept->image == nullptr) return nullptr;
  // Ownership passes on success alone. On failure `kept` still owns the object and frees it on
  // return.
  if (cairo_surface_set_user_data(surface, &kKeptImageKey, kept.get(), ForgetKeptImage) != CAIRO_STATUS_SUCCESS) {
    return nullptr;
  }
  return kept.release();  // the surface owns it now
}

// The format is tested here as well because KeptImageOf also accepts A8, which is a mask and no
// target.
KeptImage* TargetOf(cairo_surface_t* target) {
  const bool fits = target != nullptr && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
                    cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32;
  return fits ? KeptImageOf(target) : nullptr;
}

KeptImage* MaskOf(cairo_surface_t* mask) {
  const bool fits = mask != nullptr && cairo_surface_get_type(mask) == CAIRO_SURFACE_TYPE_IMAGE &&
                    cairo_image_surface_get_format(mask) == CAIRO_FORMAT_A8;
  return fits ? KeptImageOf(mask) : nullptr;
}

// A colour as cairo hands a solid source to pixman: premultiplied, 16 bits a channel, each the double
// scaled by just under 65536 and truncated.
pixman_color_t CairoColor(Color c) {
  const auto clamp = [](float v) { return std::clamp(static_cast<double>(v), 0.0, 1.0); };
  const double a = clamp(c.a);
  // The small subtraction keeps 1.0 within 16 bits: it becomes 65535.99999 and truncates to 65535,
  // where a plain 65536 would not fit. 0.5 gives 32767.
  const auto shortOf = [](double v) { return static_cast<std::uint16_t>(v * (65536.0 - 1e-5)); };
  return {shortOf(clamp(c.r) * a), shortOf(clamp(c.g) * a), shortOf(clamp(c.b) * a), shortOf(a)};
}

// Boxes that do not meet give an inverted span, which Empty() reports as empty: {0,0,4,4} with
// {6,0,9,4} gives {6,0,4,4}. Test Empty() before using a width or height from it.
PixelSpan Intersect(const PixelSpan& p, const PixelSpan& q) {
  return {std::max(p.x0, q.x0), std::max(p.y0, q.y0), std::min(p.x1, q.x1), std::min(p.y1, q.y1)};
}

// Grows greedily from the middle pixel, so the result is a solid rectangle around it but not
// necessarily the largest one in the mask.
PixelSpan FindSolidMiddle(const std::uint8_t* data, int width, int height, int stride) {
  if (data == nullptr || width < 1 || height < 1) return {};
  const auto covered = [&](int x, int y) { return data[static_cast<std::ptrdiff_t>(y) * stride + x] == 0xff; };
  const int mx = width / 2, my = height / 2;
  if (!covered(mx, my)) return {};
  PixelSpan r{mx, my, mx + 1, my + 1};
  // Tests a row across the present columns of `r`. The lambdas hold `r` by reference, so a side
  // moved earlier in a round widens the tests that follow.
  const auto row = [&](int y) {
    for (int x = r.x0; x < r.x1; ++x) {
      if (!covered(x, y)) return false;
    }
    return true;
  };
  const auto column = [&](int x) {
    for (int y = r.y0; y < r.y1; ++y) {
      if (!covered(x, y)) return false;
    }
    return true;
  };
  // Each side in turn, so that a tilted box's middle grows as a square would and not as a thin band.
  for (bool grew = true; grew;) {
    // A round in which no side moves ends the search. The rectangle never shrinks, so a side once
    // blocked stays blocked.
    grew = false;
    // The bounds test comes first, so no pixel outside the mask is read. In a fully covered 5 by 5
    // mask, {2,2,3,3} grows to {1,1,4,4}, then {0,0,5,5}, and the third round stops.
    if (r.y0 > 0 && row(r.y0 - 1)) grew = (--r.y0, true);
    if (r.y1 < height && row(r.y1)) grew = (++r.y1, true);
    if (r.x0 > 0 && column(r.x0 - 1)) grew = (--r.x0, true);
    if (r.x1 < width && column(r.x1)) grew = (++r.x1, true);
  }
  return r;
}

}  // namespace

PixelSpan SolidMiddle(cairo_surface_t* mask) {
  KeptImage* kept = MaskOf(mask);
  if (kept == nullptr) return {};
  if (!kept->middleFound) {
    kept->middle = FindSolidMiddle(cairo_image_surface_get_data(mask), cairo_image_surface_get_width(mask),
                                   cairo_image_surface_get_height(mask), cairo_image_surface_get_stride(mask));
    kept->middleFound = true;
  }
  return kept->middle;
}

int OutsideHole(const PixelSpan& area, const PixelSpan& hole, PixelSpan (&parts)[4]) {
  // Cutting the hole to the area first keeps the four strips inside the area.
  const PixelSpan h = Intersect(area, hole);
  if (h.Empty()) {
    if (area.Empty()) return 0;
    parts[0] = area;
    return 1;
  }
  int n = 0;
  // The upper and lower strips take the full width, the side ones just the hole's rows, so no
  // pixel is in two parts and blended twice. Area {0,0,10,10} with hole {3,2,7,8} gives
  // {0,0,10,2}, {0,8,10,10}, {0,2,3,8} and {7,2,10,8}.
  for (const PixelSpan& p : {PixelSpan{area.x0, area.y0, area.x1, h.y0}, PixelSpan{area.x0, h.y1, area.x1, area.y1},
                             PixelSpan{area.x0, h.y0, h.x0, h.y1}, PixelSpan{h.x1, h.y0, area.x1, h.y1}}) {
    if (!p.Empty()) parts[n++] = p;
  }
  return n;
}

bool PaintCoverageLayers(cairo_surface_t* target, const PixelSpan& box, std::span<const CoverageLayer> layers) {
  KeptImage* into = TargetOf(target);
  if (into == nullptr) return false;
  std::array<KeptImage*, 4> masks{};
  if (layers.size() > masks.size()) return false;
  // All masks are checked before the first pixel is touched, so a false return leaves the target
  // as it was.
  for (std::size_t k = 0; k < layers.size(); ++k) {
    masks[k] = MaskOf(layers[k].mask);
    if (masks[k] == nullptr) return false;
  }
  const PixelSpan inside = Intersect(box, {0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)});
  // Nothing to paint counts as success. The test for no layers must also stay ahead of
  // layers.back() below.
  if (inside.Empty() || layers.empty()) return true;
  cairo_surface_flush(target);
  // The top layer's solid middle, where its colour is opaque: filled once, the layers skipped there.
  PixelSpan hole{};
  const CoverageLayer& top = layers.back();
  const pixman_color_t topColor = CairoColor(top.color);
  // From 0xff00 up the alpha's high byte is 0xff, which is opaque in an 8-bit channel: 0.997 gives
  // 0xff3b and qualifies, 0.995 gives 0xfeb8 and does not.
  if (topColor.alpha >= 0xff00) {
    const PixelSpan middle = SolidMiddle(top.mask);
    // Moves the middle from mask pixels to target pixels. An empty middle stays empty, and then
    // each layer is composited in full.
    hole = Intersect(inside, {middle.x0 + top.x, middle.y0 + top.y, middle.x1 + top.x, middle.y1 + top.y});
  }
  for (std::size_t k = 0; k < layers.size(); ++k) {
    const CoverageLayer& layer = layers[k];
    const PixelSpan placed{layer.x, layer.y, layer.x + cairo_image_surface_get_width(layer.mask),
                           layer.y + cairo_image_surface_get_height(layer.mask)};
    PixelSpan parts[4];
    const int n = OutsideHole(Intersect(inside, placed), hole, parts);
    if (n == 0) continue;
    const pixman_color_t color = CairoColor(layer.color);
    if (color.alpha == 0) continue;
    pixman_image_t* source = pixman_image_create_solid_fill(&color);
    if (source == nullptr) continue;
    for (int i = 0; i < n; ++i) {
      const PixelSpan& p = parts[i];
      // The mask offset is the part's corner in mask pixels: with the layer at x 10 and a part
      // starting at 14, reading begins at mask column 4. The solid source has no position, hence
      // 0, 0.
      pixman_image_composite32(PIXMAN_OP_OVER, source, masks[k]->image, into->image, 0, 0, p.x0 - layer.x,
                               p.y0 - layer.y, p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0);
    }
    pixman_image_unref(source);
  }
  if (!hole.Empty()) {
    const pixman_box32_t filled{hole.x0, hole.y0, hole.x1, hole.y1};
    // SRC replaces what is there, which equals OVER for an opaque colour under full coverage. The
    // loop left these pixels out for the top layer too, so they are written once.
    pixman_image_fill_boxes(PIXMAN_OP_SRC, into->image, &topColor, 1, &filled);
  }
  // Cairo has to be told of pixels changed behind its back before it draws on or reads the surface
  // again.
  cairo_surface_mark_dirty_rectangle(target, inside.x0, inside.y0, inside.x1 - inside.x0, inside.y1 - inside.y0);
  return true;
}

bool PaintBitmapOver(cairo_surface_t* target, const PixelSpan& box, cairo_surface_t* source, int x, int y) {
  KeptImage* into = TargetOf(target);
  KeptImage* from = source != nullptr && cairo_surface_get_type(source) == CAIRO_SURFACE_TYPE_IMAGE &&
                            cairo_image_surface_get_format(source) == CAIRO_FORMAT_ARGB32
                        ? KeptImageOf(source)
                        : nullptr;
  if (into == nullptr || from == nullptr) return false;
  const PixelSpan p = Intersect(Intersect(box, {0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)}),
                                {x, y, x + cairo_image_surface_get_width(source), y + cairo_image_surface_get_height(source)});
  if (p.Empty()) return true;
  cairo_surface_flush(target);
  cairo_surface_flush(source);
  // No mask, so the bitmap's own alpha decides the blend. A bitmap placed at x -5 and cut at the
  // target's left edge is read from its column 5.
  pixman_image_composite32(PIXMAN_OP_OVER, from->image, nullptr, into->image, p.x0 - x, p.y0 - y, 0, 0, p.x0, p.y0,
                           p.x1 - p.x0, p.y1 - p.y0);
  cairo_surface_mark_dirty_rectangle(target, p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0);
  return true;
}

bool FillOver(cairo_surface_t* target, const PixelSpan& box, const PixelSpan& rect, Color color) {
  KeptImage* into = TargetOf(target);
  if (into == nullptr) return false;
  const PixelSpan p = Intersect(Intersect(box, rect), {0, 0, cairo_image_surface_get_width(target),
                                                       cairo_image_surface_get_height(target)});
  const pixman_color_t c = CairoColor(color);
  // An alpha of 0.003 gives 196, below 0x100, and is skipped; 0.004 gives 262 and is blended.
  if (p.Empty() || c.alpha < 0x100) return true;  // below one level of opacity Cairo paints nothing either
  cairo_surface_flush(target);
  const pixman_box32_t filled{p.x0, p.y0, p.x1, p.y1};
  // Cairo fills with an opaque colour as a copy, and composites a translucent one.
  pixman_image_fill_boxes(c.alpha >= 0xff00 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, into->image, &c, 1, &filled);
  cairo_surface_mark_dirty_rectangle(target, p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0);
  return true;
}

}  // namespace valence::platform
