// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/page_prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace valence::platform {
namespace {

// A stretch a call: small enough that a stop asked for is heeded within a fraction of a millisecond.
constexpr std::size_t kStretchBytes = std::size_t{256} << 10;

}  // namespace

// Rounds the range inward to whole pages and starts a thread that populates them stretch by
// stretch, reading stop_ before each one. The destructor sets stop_ and then joins, so the thread
// cannot outlive the flag it reads. Wait joins without setting it, letting the range finish.
PagePrefault::PagePrefault(void* memory, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = reinterpret_cast<std::uintptr_t>(memory);
  if (memory == nullptr || bytes == 0 || from + bytes < from) return;
  // With 4096-byte pages, 5000 to 13000 gives first 8192 and end 12288, one page. A range without
  // a whole page starts no thread.
  const std::uintptr_t first = (from + page - 1) / page * page;
  const std::uintptr_t end = (from + bytes) / page * page;
  if (first >= end) return;
  worker_ = std::thread([this, first, end] {
    for (std::uintptr_t at = first; at < end && !stop_.load(std::memory_order_relaxed); at += kStretchBytes) {
      const std::size_t length = std::min<std::uintptr_t>(kStretchBytes, end - at);
      if (madvise(reinterpret_cast<void*>(at), length, MADV_POPULATE_WRITE) != 0) return;
    }
  });
#else
  (void)memory;
  (void)bytes;
#endif
}

PagePrefault::~PagePrefault() {
  stop_ = true;
  Wait();
}

void PagePrefault::Wait() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace valence::platform
