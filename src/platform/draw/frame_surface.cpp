// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/frame_surface.h"

#include <cstddef>
#include <memory>

#include "platform/core/large_pages.h"

namespace valence::platform {
namespace {

// Builds an ARGB32 Cairo image over a LargePageBlock and ties the block's lifetime to the surface.
// NewFrameSurface checks the size, maps the block, wraps it, then attaches it as user data with
// ReleasePixels as the destroy callback. Cairo tells user data apart by the address of this key,
// not by its content.
const cairo_user_data_key_t kPixelsKey{};
constexpr int kLargestSide = 32767;

void ReleasePixels(void* block) { std::unique_ptr<LargePageBlock>(static_cast<LargePageBlock*>(block)).reset(); }

}  // namespace

SurfaceHandle NewFrameSurface(int width, int height) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  // Beyond Cairo's largest image: its own error surface, without mapping the memory first.
  if (stride <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return SurfaceHandle(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  auto pixels = std::make_unique<LargePageBlock>(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
  // No mapping: Cairo allocates the pixels itself, or reports its own error.
  if (!pixels->Data()) return SurfaceHandle(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  SurfaceHandle surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels->Data()),
                                                           CAIRO_FORMAT_ARGB32, width, height, stride));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return surface;
  // From here the surface owns the pixels, whoever holds it last.
  if (cairo_surface_set_user_data(surface.get(), &kPixelsKey, pixels.get(), ReleasePixels) == CAIRO_STATUS_SUCCESS) {
    // Given up only once Cairo has the callback, or the block would be freed twice.
    pixels.release();
    return surface;
  }
  // Not attached: the locals go in reverse order, the surface before its pixels.
  return SurfaceHandle(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

}  // namespace valence::platform
