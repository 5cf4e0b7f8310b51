// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/font_configuration.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <filesystem>
#include <future>
#include <memory>
#include <system_error>

namespace valence::platform {
namespace {

constexpr std::array<const char*, 3> kFontFiles{
    "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
};

struct ConfigRelease {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

bool InstallGameFonts() {
  for (const char* file : kFontFiles) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return false;
  }
  // A configuration of our own has no font directories, rules or cache folders: it reads the files
  // named here and writes nothing.
  const std::unique_ptr<FcConfig, ConfigRelease> config(FcConfigCreate());
  if (!config) return false;
  for (const char* file : kFontFiles) {
    if (!FcConfigAppFontAddFile(config.get(), reinterpret_cast<const FcChar8*>(file))) return false;
  }
  // The current configuration holds its own reference; ours is released on return.
  return FcConfigSetCurrent(config.get()) == FcTrue;
}

// Reading the files takes about as long as the rest of start-up before the first text: done once, on
// a worker of its own if PrepareGameFonts asked early enough.
const std::shared_future<bool>& Installation() {
  static const std::shared_future<bool> installed = std::async(std::launch::async, InstallGameFonts).share();
  return installed;
}

}  // namespace

std::span<const char* const> GameFontFiles() { return kFontFiles; }

void PrepareGameFonts() { Installation(); }

bool UseGameFontsOnly() { return Installation().get(); }

}  // namespace valence::platform
