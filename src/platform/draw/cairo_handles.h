// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Owning handles for Cairo objects, so every surface and context is released on every path.

#include <cairo.h>

#include <memory>

namespace valence::platform {

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using SurfaceHandle = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using ContextHandle = std::unique_ptr<cairo_t, CairoContextDeleter>;

}  // namespace valence::platform
