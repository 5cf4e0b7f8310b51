// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fresh memory costs a page fault the first time each 4 KB page of it is touched: 2,025 of them for a
// 1920x1080 frame, 5-10 ms on a virtual machine, all inside the first frame, which paints the frame
// whole. A PagePrefault has the kernel fault a range in on a worker of its own, in one call a stretch
// and without writing to it (what the memory holds stays as it is), while start-up and the first
// frame's layout go on: with a core to spare the pages are there when the painting reaches them.
// Nobody need wait for it: a page the worker has not reached yet is faulted in by whoever touches it
// first, as without it.
//
//   PagePrefault ahead(pixels, bytes);  // returns at once
//   ...                                 // paint into `pixels` at any time
//   // `ahead` goes before the memory does: its destructor stops the worker and waits
//
// Only the whole pages inside the range are faulted in. The worker never writes: memory unmapped under
// it only makes its next call fail (or fault in whatever is mapped there by then). Where the kernel
// cannot do this (before Linux 5.14), nothing happens.

#include <atomic>
#include <cstddef>
#include <thread>

namespace valence::platform {

class PagePrefault {
 public:
  PagePrefault(void* memory, std::size_t bytes);
  ~PagePrefault();
  PagePrefault(const PagePrefault&) = delete;
  PagePrefault& operator=(const PagePrefault&) = delete;

  // Waits until every page of the range is faulted in (or the kernel refused).
  void Wait();

 private:
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace valence::platform
