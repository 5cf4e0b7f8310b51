// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writes frames as PNG files, fast: light compression, and optionally on a worker thread so that a
// picture costs the frame a copy of its pixels, not its encoding.
//
//   PngWriter writer;
//   writer.Write(path, pixels, width, height, stride);       // encoded now; false when not written
//   writer.WriteLater(path, pixels, width, height, stride);  // copied now, encoded on the worker
//   writer.Wait();                                            // every picture asked for is on disk
//
// Pixels are premultiplied ARGB32 rows (native-endian 32-bit words, as Cairo keeps them). WriteLater
// opens the file before it returns, so a path that cannot be written is reported at once; a failure
// while encoding (a full disk) is counted in Failures(). The destructor waits for the worker.

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace valence::platform {

class PngWriter {
 public:
  PngWriter() = default;
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  bool Write(const std::string& path, const std::uint8_t* pixels, int width, int height, int stride);
  bool WriteLater(const std::string& path, const std::uint8_t* pixels, int width, int height, int stride);
  void Wait();
  int Failures() const;

 private:
  struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  using File = std::unique_ptr<std::FILE, FileClose>;
  struct Job {
    File file;
    std::vector<std::uint8_t> pixels;  // rows of width * 4 bytes
    int width = 0, height = 0;
  };
  static bool Encode(std::FILE* file, const std::uint8_t* pixels, int width, int height, int stride);
  void Work();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  int busy_ = 0;
  int failures_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace valence::platform
