// SPDX-License-Identifier: GPL-3.0-or-later
// The install target staged into a temporary DESTDIR: everything lands where desktops and Debian look, and
// the staged executable starts headless with the source and build folders out of its sight.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "quiz/game_controller.h"
#include "support/driver_harness.h"
#include "support/run_valence.h"

namespace valence {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Removes the staging folder however the test ends.
struct TempFolder {
  fs::path path = testing::TempPath("install");
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installing writes the build's install manifest: one test at a time.
    const std::string lock = Quoted(std::string(VALENCE_BUILD_DIR) + "/install-test.lock");
    const testing::ProcessResult install =
        testing::RunCommand("DESTDIR=" + Quoted(stage.path.string()) + " flock " + lock + " " + Quoted(VALENCE_CMAKE) +
                            " --install " + Quoted(VALENCE_BUILD_DIR) + " --prefix /opt/valence-test");
    ASSERT_EQ(install.status, 0) << install.output;
    root = stage.path / "opt/valence-test";
  }
  TempFolder stage;
  fs::path root;
};

TEST_F(Install, PutsEveryFileWhereDesktopsAndDebianLook) {
  const std::string id = VALENCE_APP_ID;
  const char* sizes[] = {"16x16", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256", "512x512"};
  std::vector<fs::path> expected = {
      fs::path(VALENCE_INSTALL_GAMESDIR) / "valence",
      "share/applications/" + id + ".desktop",
      "share/icons/hicolor/scalable/apps/" + id + ".svg",
      "share/icons/hicolor/symbolic/apps/" + id + "-symbolic.svg",
      "share/metainfo/" + id + ".metainfo.xml",
      "share/man/man6/valence.6.gz",
      "share/doc/valence/README.md",
      "share/doc/valence/copyright",
      "share/doc/valence/changelog.gz",
  };
  for (const char* size : sizes) expected.push_back(fs::path("share/icons/hicolor") / size / "apps" / (id + ".png"));
  for (const fs::path& file : expected) {
    EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
    EXPECT_GT(fs::exists(root / file) ? fs::file_size(root / file) : 0, 0u) << file;
  }
  EXPECT_NE(fs::status(root / VALENCE_INSTALL_GAMESDIR / "valence").permissions() & fs::perms::others_exec,
            fs::perms::none);
  // Debian keeps games out of bin/; the store pictures are published by address, not shipped.
  EXPECT_EQ(std::string(VALENCE_INSTALL_GAMESDIR), "games");
  EXPECT_FALSE(fs::exists(root / "bin")) << "only the game's own folder holds executables";
  std::vector<fs::path> pictures;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() == ".png" && entry.path().string().find("/icons/") == std::string::npos) {
      pictures.push_back(entry.path());
    }
  }
  EXPECT_TRUE(pictures.empty()) << pictures.front();
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Desktops and stores match the pieces by one identifier: the store address, the entry, its icon and
// window class, and the metadata.
TEST_F(Install, OneIdentifierNamesStoreAddressEntryIconAndMetadata) {
  const std::string id = VALENCE_APP_ID;
  EXPECT_EQ(GameController::RateAppAddress(), "market://details?id=" + id);
  const std::string entry = Contents(root / "share/applications" / (id + ".desktop"));
  EXPECT_NE(entry.find("\nIcon=" + id + "\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nStartupWMClass=" + id + "\n"), std::string::npos) << entry;
  // The menu starts the game by its full path in the games folder, whatever the session's path holds.
  EXPECT_NE(entry.find("\nExec=/"), std::string::npos) << entry;
  EXPECT_NE(entry.find("/" + std::string(VALENCE_INSTALL_GAMESDIR) + "/valence\n"), std::string::npos) << entry;
  const std::string metainfo = Contents(root / "share/metainfo" / (id + ".metainfo.xml"));
  EXPECT_NE(metainfo.find("<id>" + id + "</id>"), std::string::npos) << metainfo;
  EXPECT_NE(metainfo.find(">" + id + ".desktop</launchable>"), std::string::npos) << metainfo;
  EXPECT_NE(metainfo.find("<release version=\"" + std::string(VALENCE_VERSION) + "\""), std::string::npos) << metainfo;
}

// Free software: the GPL for the game, named by the copyright file, the metadata and the source's COPYING;
// the font subsets the browser build carries keep their own licence.
TEST_F(Install, LicenceIsTheGplWhereverItIsNamed) {
  const std::string copyright = Contents(root / "share/doc/valence/copyright");
  EXPECT_TRUE(copyright.starts_with("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
  EXPECT_NE(copyright.find("\nFiles: *\nCopyright: "), std::string::npos) << copyright;
  const std::size_t everything = copyright.find("\nFiles: *\n");
  EXPECT_EQ(copyright.find("\nLicense: ", everything), copyright.find("\nLicense: GPL-3+\n", everything)) << copyright;
  EXPECT_NE(copyright.find("\nFiles: *.woff2\n"), std::string::npos) << copyright;
  EXPECT_NE(copyright.find("\nLicense: OFL-1.1\n PREAMBLE"), std::string::npos)
      << "the font licence's text belongs in a stand-alone paragraph";
  EXPECT_NE(copyright.find("\nLicense: GPL-3+\n This program is free software"), std::string::npos);
  EXPECT_EQ(copyright.find("proprietary"), std::string::npos);
  const std::string metainfo = Contents(root / "share/metainfo" / (std::string(VALENCE_APP_ID) + ".metainfo.xml"));
  EXPECT_NE(metainfo.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos) << metainfo;
  const std::string licence = Contents(fs::path(VALENCE_SOURCE_DIR) / "COPYING");
  EXPECT_TRUE(licence.find("GNU GENERAL PUBLIC LICENSE") < 200 && licence.find("Version 3, 29 June 2007") < 200)
      << licence.substr(0, 200);
}

TEST_F(Install, StagedFilesPassTheirValidators) {
  const std::string id = VALENCE_APP_ID;
  if (std::system("command -v appstreamcli >/dev/null 2>&1") == 0) {
    const testing::ProcessResult metainfo = testing::RunCommand("appstreamcli validate --no-net " + Quoted((root / "share/metainfo" / (id + ".metainfo.xml")).string()));
    EXPECT_EQ(metainfo.status, 0) << metainfo.output;
  }
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
    const testing::ProcessResult desktop = testing::RunCommand("desktop-file-validate " + Quoted((root / "share/applications" / (id + ".desktop")).string()));
    EXPECT_EQ(desktop.output.find("error"), std::string::npos) << desktop.output;
  }
  const testing::ProcessResult manual = testing::RunCommand("gzip -dc " + Quoted((root / "share/man/man6/valence.6.gz").string()));
  EXPECT_NE(manual.output.find(".TH VALENCE 6"), std::string::npos) << manual.output;
}

// The source and build folders are covered by empty ones in a private mount namespace, which hides them
// from the game alone: the suite's other tests go on using them.
TEST_F(Install, StagedGameStartsHeadlessWithoutSourceAndBuildFolders) {
  if (testing::RunCommand("unshare --mount --propagation private true").status != 0) {
    GTEST_SKIP() << "needs unshare --mount (root or user namespaces) to hide the source and build folders";
  }
  const fs::path prefs = stage.path / "prefs.sqlite";
  const std::string game = Quoted((root / VALENCE_INSTALL_GAMESDIR / "valence").string());
  const std::string script =
      // The build folder first: it usually lies inside the source folder.
      "mount -t tmpfs hidden " + Quoted(VALENCE_BUILD_DIR) + " && mount -t tmpfs hidden " + Quoted(VALENCE_SOURCE_DIR) +
      " && test ! -e " + Quoted(std::string(VALENCE_BUILD_DIR) + "/CMakeCache.txt") + " && cd / && " + game +
      " --version && SDL_AUDIODRIVER=dummy " + game + " --headless --frames 60 --prefs " + Quoted(prefs.string());
  const testing::ProcessResult run = testing::RunCommand("unshare --mount --propagation private sh -c " + Quoted(script));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(std::string("valence ") + VALENCE_VERSION), std::string::npos) << run.output;
  EXPECT_TRUE(fs::is_regular_file(prefs)) << "the headless run stored nothing:\n" << run.output;
}

}  // namespace
}  // namespace valence
