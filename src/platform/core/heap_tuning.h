// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the C library's allocator hands memory back: set once, when the first frame is shown (the
// allocator's settings are safe to change while other threads run).
//
//   compositor.Draw(scene);
//   screen.Present(compositor);
//   valence::platform::ReturnLargeBlocksOnFree();  // after the first frame only
//
// The caches keep bitmaps of every size and free them in no particular order. By default the allocator
// raises its threshold for mapping a block on its own to the largest block freed so far, so after the
// first freed panel every bitmap below a few megabytes comes from the heap, and the holes freed ones
// leave stay resident: about 10 MB at the peak of a whole drawn game. Blocks of kOwnMappingBytes and
// more are mapped on their own instead and go back to the system when freed. Where the library has no
// such setting, this does nothing.

#include <cstddef>

namespace valence::platform {

inline constexpr std::size_t kOwnMappingBytes = std::size_t{64} << 10;

void ReturnLargeBlocksOnFree();

}  // namespace valence::platform
