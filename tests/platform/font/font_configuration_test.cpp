// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/font/font_configuration.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/text/text_renderer.h"

namespace valence::platform {
namespace {

std::set<std::string> FilesIn(FcFontSet* set) {
  std::set<std::string> files;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
      files.insert(reinterpret_cast<const char*>(file));
    }
  }
  return files;
}

// Fontconfig sees the game's files and nothing of the system's, once a renderer exists: every match
// for a new text size weighs those alone.
TEST(FontConfiguration, TextRenderersSeeTheGamesFontsAlone) {
  for (const char* file : GameFontFiles()) {
    if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not installed";
  }
  const TextRenderer renderer;
  FcConfig* current = FcConfigGetCurrent();
  EXPECT_TRUE(FilesIn(FcConfigGetFonts(current, FcSetSystem)).empty());
  const std::set<std::string> expected(GameFontFiles().begin(), GameFontFiles().end());
  EXPECT_EQ(FilesIn(FcConfigGetFonts(current, FcSetApplication)), expected);
  EXPECT_TRUE(UseGameFontsOnly());
  EXPECT_EQ(FcConfigGetCurrent(), current);
}

// The system's caches stand in for reading the files only if they describe the same faces, character
// sets included, in the same order: text then falls back through them alike and looks the same.
TEST(FontConfiguration, TheSystemsCachesDescribeTheFacesAsTheFilesDo) {
  const std::vector<std::string> fromFiles = DescribeGameFonts(false);
  if (fromFiles.empty()) GTEST_SKIP() << "the game's fonts are not installed";
  const std::vector<std::string> fromCaches = DescribeGameFonts(true);
  if (fromCaches.empty()) GTEST_SKIP() << "no valid system cache of the fonts' folders";
  EXPECT_EQ(fromCaches, fromFiles);
  // The collection's faces, one per region, all come along.
  EXPECT_GT(fromFiles.size(), GameFontFiles().size());
}

}  // namespace
}  // namespace valence::platform
