// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/page_prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/draw/compositor.h"

namespace valence::platform {
namespace {

// Checks which pages PagePrefault brings into memory and that doing so leaves their contents
// alone. FreshPages maps untouched anonymous memory and asks the kernel, through mincore, which
// pages are resident, giving a string with one character a page to compare. The tests start a
// prefault on such a range, call Wait because the work runs on a worker, and only then look. The
// last test reaches the same behaviour through the compositor's PaintInto and WaitForFramePages.
const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

// Fresh memory of its own mapping: none of its pages is faulted in yet.
class FreshPages {
 public:
  explicit FreshPages(std::size_t pages) : bytes_(pages * kPage) {
    void* memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with MAP_FAILED, which is not null; turning it into null lets the tests
    // and the destructor use a plain null check.
    data_ = memory == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(memory);
  }
  ~FreshPages() {
    if (data_) munmap(data_, bytes_);
  }
  FreshPages(const FreshPages&) = delete;
  FreshPages& operator=(const FreshPages&) = delete;
  std::uint8_t* Data() const { return data_; }
  // One character a page: '#' faulted in, '.' not.
  std::string Resident() const {
    std::vector<unsigned char> in(bytes_ / kPage);
    if (mincore(data_, bytes_, in.data()) != 0) return "mincore failed";
    std::string map;
    // Only the lowest bit of each mincore byte is defined, so the others are masked off.
    for (const unsigned char page : in) map += (page & 1) ? '#' : '.';
    return map;
  }

 private:
  std::size_t bytes_ = 0;
  std::uint8_t* data_ = nullptr;
};

TEST(PagePrefault, FaultsInTheWholePagesOfItsRangeAndNoOthers) {
  struct Case {
    std::size_t offset, bytes;  // within 8 fresh pages
    const char* resident;
  };
  // With 4096-byte pages, offset p / 2 and length 3 * p cover bytes 2048 to 14336; the whole pages
  // inside are 4096 to 12288, pages 1 and 2.
  const std::size_t p = kPage;
  const Case cases[] = {
      {0, 8 * p, "########"},
      {2 * p, 3 * p, "..###..."},
      {p / 2, 3 * p, ".##....."},        // the pages cut at either end are left
      {p + 1, p, "........"},            // no whole page inside
      {0, 0, "........"},
      {7 * p, p, ".......#"},
  };
  for (const Case& c : cases) {
    // Each case needs its own mapping, since a page stays resident once it has been faulted in.
    FreshPages memory(8);
    ASSERT_NE(memory.Data(), nullptr);
    ASSERT_EQ(memory.Resident(), "........");
    PagePrefault ahead(memory.Data() + c.offset, c.bytes);
    ahead.Wait();
    EXPECT_EQ(memory.Resident(), c.resident) << c.offset << " + " << c.bytes;
  }
}

TEST(PagePrefault, LeavesWhatTheMemoryHoldsAsItIs) {
  FreshPages memory(64);
  ASSERT_NE(memory.Data(), nullptr);
  // Marks pages 0, 3, 6 up to 63 before the worker starts; the largest mark, 64, fits in a byte.
  for (std::size_t page = 0; page < 64; page += 3) memory.Data()[page * kPage + 7] = static_cast<std::uint8_t>(page + 1);
  {
    PagePrefault ahead(memory.Data(), 64 * kPage);
    // Written while the worker runs: the writes stay.
    for (std::size_t page = 1; page < 64; page += 3) memory.Data()[page * kPage] = 0xAB;
    ahead.Wait();
  }
  EXPECT_EQ(memory.Resident(), std::string(64, '#'));
  for (std::size_t page = 0; page < 64; ++page) {
    const std::uint8_t* at = memory.Data() + page * kPage;
    EXPECT_EQ(at[7], page % 3 == 0 ? page + 1 : 0u) << page;
    EXPECT_EQ(at[0], page % 3 == 1 ? 0xAB : 0u) << page;
  }
}

TEST(PagePrefault, NothingToFaultInMakesNoWorker) {
  PagePrefault none(nullptr, 1 << 20);
  none.Wait();
  // The range starts 9 bytes below the top of the address space, so adding 64 overflows; it has to
  // count as nothing to fault in.
  PagePrefault wraps(reinterpret_cast<void*>(~std::uintptr_t{0} - 8), 64);
  wraps.Wait();
}

TEST(PagePrefault, TheCompositorFaultsInTheMemoryItIsLentAheadOfItsFirstFrame) {
  constexpr int kWidth = 640, kHeight = 360;
  const int stride = kWidth * 4;
  // Rounded up to whole pages: 2560 * 360 is 921600 bytes, exactly 225 pages of 4096.
  const std::size_t pages = (static_cast<std::size_t>(stride) * kHeight + kPage - 1) / kPage;
  FreshPages lent(pages);
  ASSERT_NE(lent.Data(), nullptr);
  lent.Data()[5] = 0x5A;  // what the memory held is not the compositor's to change before it paints
  Compositor compositor(kWidth, kHeight);
  compositor.PaintInto(lent.Data(), stride);
  ASSERT_EQ(compositor.Pixels(), lent.Data());
  compositor.WaitForFramePages();
  EXPECT_EQ(lent.Resident(), std::string(pages, '#'));
  EXPECT_EQ(lent.Data()[5], 0x5A);

  // Lent another, the compositor faults that one in too.
  FreshPages next(pages);
  ASSERT_NE(next.Data(), nullptr);
  compositor.PaintInto(next.Data(), stride);
  compositor.WaitForFramePages();
  EXPECT_EQ(next.Resident(), std::string(pages, '#'));
}

}  // namespace
}  // namespace valence::platform
