// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures in the page: the browser encodes the PNG into the module's in-memory files, where
// automation reads it back with window.valence.screenshot(path).

#include <emscripten/emscripten.h>

#include "platform/draw/png_writer.h"

// clang-format off
EM_JS(int, vg_store, (const char* path, const unsigned char* pixels, int width, int height, int stride), {
  return ValenceCanvas.storePixels(UTF8ToString(path), pixels, width, height, stride) ? 1 : 0;
});
// clang-format on

namespace valence::platform {

PngWriter::~PngWriter() = default;

bool PngWriter::Write(const std::string& path, const std::uint8_t* pixels, int width, int height, int stride) {
  if (pixels == nullptr || width <= 0 || height <= 0 || !vg_store(path.c_str(), pixels, width, height, stride)) {
    ++failures_;
    return false;
  }
  return true;
}

bool PngWriter::WriteLater(const std::string& path, const std::uint8_t* pixels, int width, int height, int stride) {
  return Write(path, pixels, width, height, stride);
}

void PngWriter::Wait() {}

int PngWriter::Failures() const { return failures_; }

}  // namespace valence::platform
