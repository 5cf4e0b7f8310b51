// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace valence::testing {
namespace {

// The fields of an XWD file's header, 32-bit words in the order the format gives them.
enum XwdField {
  // The values are word positions, not byte offsets: a reader multiplies by 4, so kBitsPerPixel is
  // found at byte 44. kFields is the number of words, which makes 100 bytes the least a header can
  // take.
  kHeaderSize = 0,
  kWidth = 4,
  kHeight = 5,
  kByteOrder = 7,
  kBitsPerPixel = 11,
  kBytesPerLine = 12,
  kRedMask = 14,
  kGreenMask = 15,
  kBlueMask = 16,
  kColours = 19,
  kFields = 25,
};

// Puts the most significant byte in first, whichever end it is stored at. The bytes 01 02 03 04
// give 0x01020304 with msbFirst and 0x04030201 without. The cast to an unsigned byte keeps values
// above 127 from spreading their sign bit.
std::uint32_t Word(const std::string& bytes, std::size_t at, bool msbFirst) {
  std::uint32_t w = 0;
  for (int i = 0; i < 4; ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(msbFirst ? i : 3 - i)]);
    w = w << 8 | b;
  }
  return w;
}

// The 8-bit channel `mask` selects from `value`.
std::uint8_t Channel(std::uint32_t value, std::uint32_t mask) {
  // Without this the search for the lowest set bit would not end.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  // The largest value the channel can hold, which is scaled to 255. A five-bit channel has top 31,
  // so 31 becomes 255; an eight-bit one comes out unchanged.
  const std::uint32_t top = mask >> shift;
  return static_cast<std::uint8_t>(((value & mask) >> shift) * 255 / top);
}

}  // namespace

platform::Pixel ScreenImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

VirtualScreen::VirtualScreen(int width, int height) {
  // mkdtemp replaces the X's in this string itself. The member is set after it succeeds, so Stop()
  // has no folder to remove if it fails.
  std::string folder = ::testing::TempDir() + "valence_screen_XXXXXX";
  if (!mkdtemp(folder.data())) throw std::runtime_error("cannot make a folder for the virtual screen");
  folder_ = folder;
  int ready[2];
  if (pipe(ready) != 0) {
    // A constructor that throws gets no destructor call, so each later failure has to clean up by
    // hand.
    Stop();
    throw std::runtime_error("cannot make a pipe for the virtual screen");
  }
  const std::string fd = std::to_string(ready[1]);
  const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-fbdir", folder_.c_str(),
           "-nolisten", "tcp", static_cast<char*>(nullptr));
    // Reached when Xvfb cannot be run. The child's end closes the pipe, which the parent sees as
    // an empty number.
    _exit(127);
  }
  // The parent has to drop its copy of the write end, or reading would not meet the end of the
  // pipe when the server dies.
  close(ready[1]);
  // The server writes its display number once it takes connections; a busy machine may take a while.
  std::string number;
  pollfd readable{ready[0], POLLIN, 0};
  // Waits up to 60 seconds for each byte. The server ends the number with a newline, so "12" and a
  // newline give the display ":12".
  while (pid_ > 0 && poll(&readable, 1, 60000) > 0) {
    char c = 0;
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (pid_ <= 0 || number.empty()) {
    Stop();
    throw std::runtime_error("the virtual screen did not start (is Xvfb installed?)");
  }
  display_ = ":" + number;
}

VirtualScreen::~VirtualScreen() { Stop(); }

// Can be called repeatedly, as the pid and the folder are reset once dealt with. The server is
// reaped before its folder goes, so it is no longer using the file being removed.
void VirtualScreen::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    while (waitpid(pid_, nullptr, 0) == -1 && errno == EINTR) {
    }
    pid_ = -1;
  }
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  folder_.clear();
}

ScreenImage VirtualScreen::Read() const {
  // Opened at its end so that tellg() gives the size. A missing file counts as 0 bytes and fails
  // the check below.
  std::ifstream in(folder_ + "/Xvfb_screen0", std::ios::binary | std::ios::ate);
  std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (bytes.size() < kFields * 4) throw std::runtime_error("the virtual screen's file is not there");
  // The header is written most significant byte first; the pixels in the server's own order.
  const auto field = [&](int i) { return Word(bytes, static_cast<std::size_t>(i) * 4, true); };
  if (field(kBitsPerPixel) != 32) throw std::runtime_error("the virtual screen is not 32 bits a pixel");
  ScreenImage image;
  image.width = static_cast<int>(field(kWidth));
  image.height = static_cast<int>(field(kHeight));
  // The pixels follow the header and the colour table, whose entries take 12 bytes each. A header
  // of 160 bytes and 256 colours would put them at 3232.
  const std::size_t start = field(kHeaderSize) + field(kColours) * 12;
  // Rows are stepped by this and not by width * 4, since a row may be padded.
  const std::size_t line = field(kBytesPerLine);
  if (bytes.size() < start + line * static_cast<std::size_t>(image.height)) {
    throw std::runtime_error("the virtual screen's file is cut short");
  }
  const bool msbFirst = field(kByteOrder) != 0;
  const std::uint32_t red = field(kRedMask), green = field(kGreenMask), blue = field(kBlueMask);
  image.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::size_t at = start + static_cast<std::size_t>(y) * line + static_cast<std::size_t>(x) * 4;
      const std::uint32_t v = Word(bytes, at, msbFirst);
      image.pixels.push_back({Channel(v, red), Channel(v, green), Channel(v, blue), 255});
    }
  }
  return image;
}

}  // namespace valence::testing
