// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/font/font_configuration.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace valence::platform {
namespace {

constexpr std::array<const char*, 3> kFontFiles{
    "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
};

// The folders of the files, in the files' order. Fontconfig lists a folder's files in name order,
// which keeps the files in the order above.
constexpr std::array<const char*, 2> kFontFolders{
    "/usr/share/fonts/truetype/noto",
    "/usr/share/fonts/opentype/noto",
};

// Where the system keeps what fontconfig learnt of each folder when its fonts were installed, and a
// rule that takes the game's files from those folders and nothing else.
constexpr char kCachedFolderRules[] = R"(<?xml version="1.0"?>
<fontconfig>
  <cachedir>/var/cache/fontconfig</cachedir>
  <selectfont>
    <acceptfont>
      <glob>/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf</glob>
      <glob>/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc</glob>
    </acceptfont>
    <rejectfont><glob>*</glob></rejectfont>
  </selectfont>
</fontconfig>
)";

struct ConfigRelease {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using ConfigHandle = std::unique_ptr<FcConfig, ConfigRelease>;

bool FilesInstalled() {
  for (const char* file : kFontFiles) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return false;
  }
  return true;
}

// Reads the faces from the system's caches: no file is opened. Null where a folder has no cache that
// is still valid (fontconfig would then scan the whole folder and try to write one).
ConfigHandle FromSystemCaches() {
  ConfigHandle config(FcConfigCreate());
  if (!config || !FcConfigParseAndLoadFromMemory(config.get(), reinterpret_cast<const FcChar8*>(kCachedFolderRules), FcFalse)) {
    return nullptr;
  }
  for (const char* folder : kFontFolders) {
    FcCache* cache = FcDirCacheLoad(reinterpret_cast<const FcChar8*>(folder), config.get(), nullptr);
    if (!cache) return nullptr;
    FcDirCacheUnload(cache);
  }
  for (const char* folder : kFontFolders) {
    if (!FcConfigAppFontAddDir(config.get(), reinterpret_cast<const FcChar8*>(folder))) return nullptr;
  }
  return config;
}

// Reads every face of the files themselves: their character sets take most of start-up's work.
ConfigHandle FromFiles() {
  // A configuration of our own has no font directories, rules or cache folders: it reads the files
  // named here and writes nothing.
  ConfigHandle config(FcConfigCreate());
  if (!config) return nullptr;
  for (const char* file : kFontFiles) {
    if (!FcConfigAppFontAddFile(config.get(), reinterpret_cast<const FcChar8*>(file))) return nullptr;
  }
  return config;
}

// Every face of each of the game's files, file after file in the order of kFontFiles, and nothing else.
bool HoldsEveryGameFace(FcConfig* config) {
  const FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
  if (!set) return false;
  std::vector<std::string_view> files;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) return false;
    const std::string_view name(reinterpret_cast<const char*>(file));
    if (files.empty() || files.back() != name) files.push_back(name);
  }
  return std::equal(files.begin(), files.end(), kFontFiles.begin(), kFontFiles.end());
}

ConfigHandle GameFontConfiguration(bool fromCaches) {
  if (!FilesInstalled()) return nullptr;
  ConfigHandle config = fromCaches ? FromSystemCaches() : FromFiles();
  return config && HoldsEveryGameFace(config.get()) ? std::move(config) : nullptr;
}

bool InstallGameFonts() {
  ConfigHandle config = GameFontConfiguration(true);
  if (!config) config = GameFontConfiguration(false);
  // The current configuration holds its own reference; ours is released on return.
  return config && FcConfigSetCurrent(config.get()) == FcTrue;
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

std::vector<std::string> DescribeGameFonts(bool fromCaches) {
  std::vector<std::string> faces;
  const ConfigHandle config = GameFontConfiguration(fromCaches);
  if (!config) return faces;
  const FcFontSet* set = FcConfigGetFonts(config.get(), FcSetApplication);
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* text = FcNameUnparse(set->fonts[i]);
    faces.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    FcStrFree(text);
  }
  return faces;
}

}  // namespace valence::platform
