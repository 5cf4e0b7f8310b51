// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/frame_surface.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/large_pages.h"
#include "platform/draw/compositor.h"

namespace valence::platform {
namespace {

// Checks memory blocks and image surfaces against what the kernel reports about them, not only
// against what the objects say of themselves. MappingFlags searches the process's own memory map
// for an address, AskedForLargePages reduces its answer to yes or no, and the tests put pointers
// from LargePageBlock, NewFrameSurface and Compositor to both. Checks on large pages depend on
// KernelHasLargePages, so elsewhere the size, zeroing and lifetime checks remain. The tests of
// release look up an address whose memory is already gone; they compare it with the map and do not
// read through it.
constexpr std::size_t kMiB = std::size_t{1} << 20;

// Whether this kernel can back memory with large pages on request at all.
bool KernelHasLargePages() { return std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"); }

// The flags /proc/self/smaps gives the mapping that holds `address` ("hg": large pages asked for), or
// "none" where no mapping holds it.
std::string MappingFlags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  // Set by a mapping's header line and kept through the attribute lines under it, until the next
  // header decides again.
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    // A header starts with a range such as 7f0000000000-7f0000200000. An attribute line such as
    // "AnonHugePages:" yields the hex number A, but no dash and second number follow, so it is not
    // taken for a header.
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      // Dropping the eight characters of "VmFlags:" leaves the space before the first flag, and
      // the added one closes the last, so a search for " hg " matches a whole flag wherever it
      // stands.
      return line.substr(8) + " ";
    }
  }
  return "none";
}

bool AskedForLargePages(const void* address) { return MappingFlags(address).find(" hg ") != std::string::npos; }

TEST(LargePageBlock, HoldsZeroedMemoryOfTheSizeAskedAlignedAndAdvisedInWholeLargePages) {
  struct Case {
    std::size_t bytes;
    std::size_t advised;  // bytes asked to be large pages
    const char* why;
  };
  // The 1920x1080 row asks for 8,294,400 bytes; four large pages hold 8,388,608, so the advised
  // count may exceed the size. At 7 MB the fourth page would be half empty and the count stops at
  // 6 MB.
  const Case cases[] = {
      {4096, 0, "a small block has no large page"},
      {kMiB, 0, "nor has one under 2 MB"},
      {2 * kMiB, 2 * kMiB, "exactly one large page"},
      {2 * kMiB + 1024, 2 * kMiB, "a last large page almost all unused is left out"},
      {1920 * 4 * 1080, 8 * kMiB, "a 1920x1080 frame: 92 KB unused in its fourth large page"},
      {2340 * 4 * 1080, 10 * kMiB, "a 2340x1080 frame: 368 KB unused in its fifth"},
      {7 * kMiB, 6 * kMiB, "a last large page half unused is left out"},
  };
  for (const Case& c : cases) {
    const LargePageBlock block(c.bytes);
    ASSERT_NE(block.Data(), nullptr) << c.why;
    EXPECT_EQ(block.Size(), c.bytes) << c.why;
    std::byte* data = block.Data();
    if (c.bytes >= kLargePageBytes) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % kLargePageBytes, 0u) << c.why;
    }
    std::size_t nonZero = 0;
    // Steps of 4093 put at least one sample in each full 4096-byte stretch without reading the
    // whole block.
    for (std::size_t i = 0; i < c.bytes; i += 4093) nonZero += data[i] != std::byte{0};
    EXPECT_EQ(nonZero, 0u) << c.why;
    data[0] = std::byte{1};
    data[c.bytes - 1] = std::byte{2};  // the whole block can be written
    EXPECT_EQ(data[c.bytes - 1], std::byte{2}) << c.why;
    if (KernelHasLargePages()) {
      EXPECT_EQ(block.AdvisedBytes(), c.advised) << c.why;
      EXPECT_EQ(AskedForLargePages(data), c.advised > 0) << c.why << ": " << MappingFlags(data);
      // Where the advised part covers the block, data + advised would point past its end, so there
      // is no rest to look at.
      if (c.advised > 0 && c.advised < c.bytes) {
        EXPECT_FALSE(AskedForLargePages(data + c.advised)) << c.why << ": the rest stays in small pages";
      }
    }
  }
}

TEST(LargePageBlock, ASizeThatCannotBeHadGivesNoMemory) {
  // Rounding the largest of these up to a page boundary would wrap to zero and pass for a small
  // request.
  for (const std::size_t bytes : {std::size_t{0}, ~std::size_t{0}, ~std::size_t{0} / 2}) {
    const LargePageBlock block(bytes);
    EXPECT_EQ(block.Data(), nullptr) << bytes;
    EXPECT_EQ(block.Size(), 0u) << bytes;
    EXPECT_EQ(block.AdvisedBytes(), 0u) << bytes;
  }
}

TEST(LargePageBlock, ItsMemoryGoesBackWithIt) {
  const void* data = nullptr;
  {
    const LargePageBlock block(8 * kMiB);
    data = block.Data();
    // Without this, "none" after the block has gone would prove nothing.
    ASSERT_NE(MappingFlags(data), "none");
  }
  EXPECT_EQ(MappingFlags(data), "none");
}

TEST(FrameSurface, IsATransparentImageThatKeepsItsPixelsWhileAnyReferenceLives) {
  SurfaceHandle frame = NewFrameSurface(1920, 1080);
  ASSERT_EQ(cairo_surface_status(frame.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_format(frame.get()), CAIRO_FORMAT_ARGB32);
  EXPECT_EQ(cairo_image_surface_get_width(frame.get()), 1920);
  EXPECT_EQ(cairo_image_surface_get_height(frame.get()), 1080);
  EXPECT_EQ(cairo_image_surface_get_stride(frame.get()), cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, 1920));
  const unsigned char* pixels = cairo_image_surface_get_data(frame.get());
  ASSERT_NE(pixels, nullptr);
  const auto bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(frame.get())) * 1080;
  EXPECT_EQ(pixels[0], 0);
  EXPECT_EQ(pixels[bytes - 1], 0);
  if (KernelHasLargePages()) {
    EXPECT_TRUE(AskedForLargePages(pixels)) << MappingFlags(pixels);
  }

  // Painted through another reference after the handle went: the pixels are still the surface's.
  cairo_surface_t* kept = cairo_surface_reference(frame.get());
  frame.reset();
  EXPECT_NE(MappingFlags(pixels), "none");
  ContextHandle cr(cairo_create(kept));
  cairo_set_source_rgb(cr.get(), 1, 0, 0);
  cairo_paint(cr.get());
  // The context holds its own reference to the surface; left alive, it would keep the pixels
  // mapped past the destroy below.
  cr.reset();
  cairo_surface_flush(kept);
  // The last pixel starts four bytes before the end. ARGB32 keeps alpha in the top byte of a
  // native word, so opaque red reads 0xffff0000.
  EXPECT_EQ(*reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(kept) + bytes - 4), 0xffff0000u);
  cairo_surface_destroy(kept);
  EXPECT_EQ(MappingFlags(pixels), "none") << "the last reference frees them";
}

TEST(FrameSurface, ASizeCairoRefusesGivesAnErrorSurfaceAsCairoWould) {
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{{-1, 10}, {10, -1}, {40000, 40000}}) {
    SurfaceHandle frame = NewFrameSurface(width, height);
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(cairo_surface_status(frame.get()), CAIRO_STATUS_SUCCESS) << width << "x" << height;
  }
}

TEST(FrameSurface, TheCompositorsOwnFrameAsksForLargePagesWhateverItWasLentBefore) {
  if (!KernelHasLargePages()) GTEST_SKIP() << "this kernel has no large pages to ask for";
  Compositor compositor(1920, 1080);
  EXPECT_TRUE(AskedForLargePages(compositor.Pixels())) << "made: " << MappingFlags(compositor.Pixels());
  compositor.Resize(2340, 1080);
  EXPECT_TRUE(AskedForLargePages(compositor.Pixels())) << "resized: " << MappingFlags(compositor.Pixels());
  std::vector<std::uint8_t> lent(static_cast<std::size_t>(2340) * 4 * 1080);
  compositor.PaintInto(lent.data(), 2340 * 4);
  ASSERT_EQ(compositor.Pixels(), lent.data());
  // Ends the loan while the lent buffer still exists; it is declared after the compositor and so
  // is destroyed first.
  compositor.PaintInto(nullptr, 0);
  EXPECT_TRUE(AskedForLargePages(compositor.Pixels())) << "given back: " << MappingFlags(compositor.Pixels());
}

}  // namespace
}  // namespace valence::platform
