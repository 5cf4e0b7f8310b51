// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/heap_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace valence::platform {

void ReturnLargeBlocksOnFree() {
#if defined(__GLIBC__)
  // A fixed threshold also stops the allocator from raising it.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes));
#endif
}

}  // namespace valence::platform
