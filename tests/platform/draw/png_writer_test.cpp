// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/png_writer.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/draw/cairo_handles.h"

namespace valence::platform {
namespace {

// A small frame with opaque, translucent and clear pixels, premultiplied as the compositor keeps them.
struct Frame {
  static constexpr int kWidth = 37, kHeight = 23;  // odd sizes catch stride mistakes
  SurfaceHandle surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)};
  // The opaque rectangle covers columns 0 to 19 and the translucent one columns 10 to 29 in rows 5
  // to 14. Columns 10 to 19 therefore hold a blend in those rows, 20 to 29 hold translucent
  // pixels, and from 30 on all is clear.
  Frame() {
    const ContextHandle cr(cairo_create(surface.get()));
    cairo_set_source_rgba(cr.get(), 0.9, 0.2, 0.1, 1);
    cairo_rectangle(cr.get(), 0, 0, 20, kHeight);
    cairo_fill(cr.get());
    cairo_set_source_rgba(cr.get(), 0.1, 0.5, 0.9, 0.4);
    cairo_rectangle(cr.get(), 10, 5, 20, 10);
    cairo_fill(cr.get());
    // Cairo asks for a flush before its pixels are read directly, as the tests do through Pixels.
    cairo_surface_flush(surface.get());
  }
  const std::uint8_t* Pixels() const { return cairo_image_surface_get_data(surface.get()); }
  int Stride() const { return cairo_image_surface_get_stride(surface.get()); }
};

// Largest channel difference between the frame and the PNG read back (premultiplied again by Cairo).
int Difference(const Frame& frame, const std::string& path) {
  const SurfaceHandle png(cairo_image_surface_create_from_png(path.c_str()));
  // A channel can differ by 255 at most, so 1000 and 1001 cannot pass for a match, and they tell
  // an unreadable file from one of the wrong size.
  if (cairo_surface_status(png.get()) != CAIRO_STATUS_SUCCESS) return 1000;
  if (cairo_image_surface_get_width(png.get()) != Frame::kWidth || cairo_image_surface_get_height(png.get()) != Frame::kHeight) return 1001;
  int worst = 0;
  for (int y = 0; y < Frame::kHeight; ++y) {
    for (int x = 0; x < Frame::kWidth; ++x) {
      std::uint32_t a = 0, b = 0;
      std::memcpy(&a, frame.Pixels() + y * frame.Stride() + x * 4, 4);
      std::memcpy(&b, cairo_image_surface_get_data(png.get()) + y * cairo_image_surface_get_stride(png.get()) + x * 4, 4);
      for (int shift = 0; shift < 32; shift += 8) {
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
      }
    }
  }
  return worst;
}

TEST(PngWriter, NowAndLaterWriteTheFrameAsItIs) {
  Frame frame;
  PngWriter writer;
  const std::string now = ::testing::TempDir() + "png_now.png", later = ::testing::TempDir() + "png_later.png";
  ASSERT_TRUE(writer.Write(now, frame.Pixels(), Frame::kWidth, Frame::kHeight, frame.Stride()));
  ASSERT_TRUE(writer.WriteLater(later, frame.Pixels(), Frame::kWidth, Frame::kHeight, frame.Stride()));
  // The frame may change at once: the picture keeps what it showed when asked for.
  Frame kept;
  // Cleared before Wait, so a writer still reading the caller's memory would save an empty
  // picture. The second frame, painted by the same constructor, stands for what the first one
  // held.
  std::memset(cairo_image_surface_get_data(frame.surface.get()), 0, static_cast<std::size_t>(frame.Stride()) * Frame::kHeight);
  writer.Wait();
  // PNG stores colours not multiplied by alpha, so translucent pixels are divided on writing and
  // multiplied on reading, and rounding may move a channel by one.
  EXPECT_LE(Difference(kept, now), 1) << "only premultiplying's rounding";
  EXPECT_LE(Difference(kept, later), 1);
  EXPECT_EQ(writer.Failures(), 0);
  std::filesystem::remove(now);
  std::filesystem::remove(later);
}

TEST(PngWriter, APathThatCannotBeWrittenIsReportedAtOnce) {
  Frame frame;
  PngWriter writer;
  EXPECT_FALSE(writer.Write("/nonexistent-folder/a.png", frame.Pixels(), Frame::kWidth, Frame::kHeight, frame.Stride()));
  // The missing folder must show in the return value of the call itself, not only after the wait.
  EXPECT_FALSE(writer.WriteLater("/nonexistent-folder/b.png", frame.Pixels(), Frame::kWidth, Frame::kHeight, frame.Stride()));
  // Waiting must also come back when the one picture asked for was refused.
  writer.Wait();
}

}  // namespace
}  // namespace valence::platform
