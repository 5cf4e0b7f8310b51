// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/large_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

namespace valence::platform {
namespace {

std::size_t RoundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

LargePageBlock::LargePageBlock(std::size_t bytes) : bytes_(bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  if (bytes == 0 || bytes > std::numeric_limits<std::size_t>::max() / 2 - kLargePageBytes) return;
  const bool large = bytes >= kLargePageBytes;
  // A last large page only partly used is taken all the same where what it leaves unused is less than an
  // eighth of the block (a 1920x1080 frame: 92 KB past its 7.9 MB), else the rest is left in small pages.
  const std::size_t whole = RoundUp(bytes, kLargePageBytes);
  const bool roundUp = large && (whole - bytes) * 8 <= bytes;
  const std::size_t wanted = roundUp ? whole : RoundUp(bytes, page);
  // A large page must start on a 2 MB boundary: map a large page more than wanted and give back the ends.
  const std::size_t reach = large ? wanted + kLargePageBytes : wanted;
  void* mapped = mmap(nullptr, reach, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return;
  auto* start = static_cast<std::byte*>(mapped);
  if (large) {
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    const std::size_t head = RoundUp(address, kLargePageBytes) - address;
    if (head > 0) munmap(start, head);
    const std::size_t tail = reach - head - wanted;
    if (tail > 0) munmap(start + head + wanted, tail);
    start += head;
  }
  data_ = start;
  mapped_ = wanted;
#ifdef MADV_HUGEPAGE
  const std::size_t advised = wanted / kLargePageBytes * kLargePageBytes;
  if (advised > 0 && madvise(data_, advised, MADV_HUGEPAGE) == 0) advised_ = advised;
#endif
}

LargePageBlock::~LargePageBlock() {
  if (data_) munmap(data_, mapped_);
}

}  // namespace valence::platform
