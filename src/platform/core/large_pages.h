// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Zeroed memory of a mapping of its own for a large buffer that is filled whole soon after it is made,
// as a frame is on its first drawing. The kernel is asked to back each whole 2 MB stretch of it with one
// 2 MB page (transparent huge pages, where the system offers them on request): first touching a
// 1920x1080 frame then costs 4 page faults and a few zeroed pages instead of 2,025 faults, which on a
// virtual machine cost 3-9 µs each. Past the last whole 2 MB, one more large page is taken where less
// than an eighth of the block would lie unused in it; otherwise that stretch stays in small pages.
//
//   LargePageBlock pixels(stride * height);
//   if (!pixels.Data()) ...;  // the memory could not be had
//
// Where the system has no such pages, the block is plain zeroed memory of its own mapping.

#include <cstddef>

namespace valence::platform {

// The size of one large page, and the alignment of every block at least this large.
inline constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

class LargePageBlock {
 public:
  // Null Data() when the memory cannot be had (a size of 0 included).
  explicit LargePageBlock(std::size_t bytes);
  ~LargePageBlock();
  LargePageBlock(const LargePageBlock&) = delete;
  LargePageBlock& operator=(const LargePageBlock&) = delete;

  std::byte* Data() const { return data_; }
  std::size_t Size() const { return data_ ? bytes_ : 0; }
  // The bytes from Data() on that the kernel was asked to back with large pages (a whole number of them).
  std::size_t AdvisedBytes() const { return advised_; }

 private:
  std::byte* data_ = nullptr;
  std::size_t bytes_ = 0;
  std::size_t mapped_ = 0;
  std::size_t advised_ = 0;
};

}  // namespace valence::platform
