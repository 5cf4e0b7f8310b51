// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/font/cjk_coverage.h"

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/font/font_configuration.h"

namespace valence::platform {
namespace {

// Builds a separate fontconfig configuration for each subset of the game's font files and compares
// the languages reported as missing with the expected list, then repeats the question without
// passing a configuration.
struct ConfigRelease {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

// Without the CJK collection (which the package only recommends) the languages it alone covers are named.
TEST(CjkCoverage, NamesTheLanguagesNoFaceCovers) {
  const std::vector<std::string> files(GameFontFiles().begin(), GameFontFiles().end());
  for (const std::string& file : files) {
    if (!std::filesystem::is_regular_file(file)) GTEST_SKIP() << "needs " << file;
  }
  // The first case indexes two entries, so GameFontFiles() must list at least two, with the files
  // that cover CJK after them.
  const struct {
    std::vector<std::string> files;
    std::string missing;
  } cases[] = {
      {{files[0], files[1]}, "Chinese, Japanese, Korean"},
      {files, ""},
  };
  for (const auto& c : cases) {
    // FcConfigCreate starts with no fonts, so system fonts can't hide a gap; only the files added
    // below count.
    const std::unique_ptr<FcConfig, ConfigRelease> config(FcConfigCreate());
    for (const std::string& file : c.files) {
      ASSERT_TRUE(FcConfigAppFontAddFile(config.get(), reinterpret_cast<const FcChar8*>(file.c_str()))) << file;
    }
    EXPECT_EQ(MissingCjkLanguages(config.get()), c.missing) << c.files.size() << " files";
  }
  EXPECT_EQ(MissingCjkLanguages(), "") << "the game's own collection is installed here";
}

}  // namespace
}  // namespace valence::platform
