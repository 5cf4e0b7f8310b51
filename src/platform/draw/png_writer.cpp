// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/png_writer.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace valence::platform {
namespace {

// Screen pictures are large flat areas: the fastest zlib level with the "up" filter keeps them small
// enough at a fraction of the default's time.
constexpr int kCompressionLevel = 1;
// Counts the queued picture and the one being encoded together. WriteLater copies before it waits
// for room, so a second copy can exist meanwhile.
constexpr std::size_t kMaxPending = 1;

}  // namespace

PngWriter::~PngWriter() {
  {
    // Set under the lock, so that the worker cannot miss it between testing its condition and
    // going to sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // Work empties the queue before it returns. There is no thread to join if WriteLater never
  // queued a picture.
  if (worker_.joinable()) worker_.join();
}

bool PngWriter::Write(const std::string& path, const std::uint8_t* pixels, int width, int height, int stride) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  const bool ok = Encode(file.get(), pixels, width, height, stride);
  // Closing flushes what stdio still buffers, so a full disk may show only here. It comes first in
  // the expression so that the file is closed after a failed Encode too.
  return std::fclose(file.release()) == 0 && ok;
}

bool PngWriter::WriteLater(const std::string& path, const std::uint8_t* pixels, int width, int height, int stride) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  // The copy is packed: padding between the caller's rows is dropped, so Work passes width * 4 as
  // the stride.
  Job job{std::move(file), std::vector<std::uint8_t>(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height)), width, height};
  for (int y = 0; y < height; ++y) {
    std::memcpy(job.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4,
                pixels + static_cast<std::ptrdiff_t>(y) * stride, static_cast<std::size_t>(width) * 4);
  }
  {
    std::unique_lock lock(mutex_);
    // A frame's copy is large: the next picture waits until the worker has taken the last one.
    changed_.wait(lock, [&] { return jobs_.size() + static_cast<std::size_t>(busy_) < kMaxPending; });
    jobs_.push_back(std::move(job));
    // Started by the first picture, under the lock, so that two callers cannot both start a
    // worker.
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  changed_.notify_all();
  return true;
}

void PngWriter::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return jobs_.empty() && busy_ == 0; });
}

int PngWriter::Failures() const {
  std::lock_guard lock(mutex_);
  return failures_;
}

void PngWriter::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing is left to write
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Raised before the lock is released: otherwise Wait would see an empty queue and return while
    // this picture is still being encoded.
    ++busy_;
    lock.unlock();
    changed_.notify_all();
    bool ok = Encode(job.file.get(), job.pixels.data(), job.width, job.height, job.width * 4);
    ok = std::fclose(job.file.release()) == 0 && ok;
    lock.lock();
    --busy_;
    if (!ok) ++failures_;
    // Wakes both a WriteLater waiting for room and a Wait.
    changed_.notify_all();
  }
}

bool PngWriter::Encode(std::FILE* file, const std::uint8_t* pixels, int width, int height, int stride) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Built before setjmp: libpng reports errors by longjmp, which runs no destructors, so the
  // vector must already exist at the point jumped back to.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(std::max(width, 1)) * 4);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, kCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      std::uint32_t word = 0;
      std::memcpy(&word, src + static_cast<std::ptrdiff_t>(x) * 4, 4);
      const std::uint32_t a = word >> 24;
      std::uint8_t* out = row.data() + static_cast<std::size_t>(x) * 4;
      const auto unpremultiply = [a](std::uint32_t c) {
        // Rounded to nearest: alpha 128 and a stored 64 give (64 * 255 + 64) / 128 = 128. Zero
        // alpha is kept from the division, and the cap holds a colour larger than its alpha to
        // 255.
        return static_cast<std::uint8_t>(a == 255 ? c : a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
      };
      out[0] = unpremultiply((word >> 16) & 0xff);
      out[1] = unpremultiply((word >> 8) & 0xff);
      out[2] = unpremultiply(word & 0xff);
      out[3] = static_cast<std::uint8_t>(a);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace valence::platform
