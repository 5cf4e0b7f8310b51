// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The compositor's own frame: a transparent ARGB32 image whose pixels lie in a LargePageBlock that the
// surface owns (freed when its last reference goes), so that the first frame painted whole does not
// spend thousands of page faults on fresh memory.
//
//   SurfaceHandle frame = NewFrameSurface(1920, 1080);

#include "platform/draw/cairo_handles.h"

namespace valence::platform {

// A surface in an error state, as Cairo's own, where the memory cannot be had.
SurfaceHandle NewFrameSurface(int width, int height);

}  // namespace valence::platform
