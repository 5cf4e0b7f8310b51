// SPDX-License-Identifier: GPL-3.0-or-later
// Every source, script, scene and CMake file says under which licence it is, in its first lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_valence.h"

namespace valence {
namespace {

namespace fs = std::filesystem;

// Looked for anywhere in a line, so each language's own comment signs may stand around it.
constexpr std::string_view kLine = "SPDX-License-Identifier: GPL-3.0-or-later";

// Takes a path relative to the source folder, since its first component decides. The order counts:
// CMakeLists.txt has an extension that is not in the list, and under assets only .xml is asked
// for, whatever else lies there.
bool Licensable(const fs::path& relative) {
  const std::string ext = relative.extension().string();
  const std::string first = relative.begin()->string();
  if (relative.filename() == "CMakeLists.txt") return true;
  if (first == "assets") return ext == ".xml";
  for (const char* e : {".cpp", ".h", ".js", ".mjs", ".css", ".html", ".py", ".sh", ".cmake"}) {
    if (ext == e) return true;
  }
  // A name such as .gitignore has no extension for std::filesystem, so dot files need a test of
  // their own.
  if (!ext.empty() || relative.filename().string().starts_with(".")) return false;
  if (first == "src") return true;  // headers without an extension
  // Outside src a file without an extension counts when it is a script, known by its "#!". The
  // zeroed buffer makes an empty or unreadable file come out as none.
  std::ifstream in(VALENCE_SOURCE_DIR / relative);
  char shebang[2] = {};
  in.read(shebang, 2);
  return shebang[0] == '#' && shebang[1] == '!';
}

TEST(LicenceLines, EverySourceScriptSceneAndCMakeFileCarriesOne) {
  const fs::path root = VALENCE_SOURCE_DIR;
  // The walk below covers just the named folders, so the top CMakeLists.txt is entered by hand.
  std::vector<fs::path> files = {"CMakeLists.txt"};
  for (const char* top : {"src", "tests", "bench", "fuzz", "web", "scripts", "cmake", "assets", ".ci"}) {
    if (!fs::is_directory(root / top)) continue;
    for (auto it = fs::recursive_directory_iterator(root / top); it != fs::recursive_directory_iterator(); ++it) {
      const std::string name = it->path().filename().string();
      // Installed modules and the fuzzers' seed inputs are not the project's sources.
      if (it->is_directory() && (name == "node_modules" || name == "corpus" || name.starts_with("build"))) {
        // The continue alone would skip the folder's entry but still descend into it.
        it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file()) files.push_back(fs::relative(it->path(), root));
    }
  }
  std::vector<std::string> without;
  int checked = 0;
  for (const fs::path& file : files) {
    if (!Licensable(file)) continue;
    ++checked;
    std::ifstream in(root / file);
    std::string line;
    bool found = false;
    // Three lines leave room for a shebang or a document type ahead of the licence.
    for (int i = 0; i < 3 && std::getline(in, line); ++i) found = found || line.find(kLine) != std::string::npos;
    if (!found) without.push_back(file.string());
  }
  // A floor against a walk that finds next to nothing, where the list of files without the line
  // would be empty too.
  EXPECT_GT(checked, 300);
  // The message is built only on failure, when the list has an entry, so front() is not called on
  // an empty one.
  EXPECT_TRUE(without.empty()) << without.size() << " files without the line, the first " << without.front()
                               << "; scripts/add-spdx-headers.sh adds it";
  // The script that adds the line finds nothing to add either.
  const testing::ProcessResult script = testing::RunCommand("'" + (root / "scripts/add-spdx-headers.sh").string() + "' --check");
  EXPECT_EQ(script.status, 0) << script.output;
}

}  // namespace
}  // namespace valence
