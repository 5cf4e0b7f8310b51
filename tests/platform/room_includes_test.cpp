// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer's rooms stand on floors: a room includes only rooms on lower floors, so that each
// can be read, tested and built without those above it. The floors, lowest first:
//
//   core, web  <  scene, font, store, device  <  text  <  input, draw  <  check, screen
//
// A file outside the rooms (at the root of src/platform/, or in a folder no floor names) is reported too.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/run_valence.h"

namespace valence {
namespace {

namespace fs = std::filesystem;

const std::map<std::string, int>& Floors() {
  static const std::map<std::string, int> floors = {
      {"core", 0},  {"web", 0},    {"scene", 1}, {"font", 1},  {"store", 1},  {"device", 1},
      {"text", 2},  {"input", 3},  {"draw", 3},  {"check", 4}, {"screen", 4},
  };
  return floors;
}

// What may stand at the root of src/platform/ besides the rooms.
bool RootFile(const std::string& name) { return name == "README.md" || name == "rooms.cmake"; }

// Every include of `platform` (a tree laid out as src/platform/) that breaks the floors, and every file
// outside the rooms, one line each, as "file: why".
std::vector<std::string> RoomFindings(const fs::path& platform) {
  std::vector<std::string> findings;
  for (const auto& entry : fs::directory_iterator(platform)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() && !Floors().contains(name)) findings.push_back(name + "/: a folder that is no room");
    if (!entry.is_directory() && !RootFile(name)) findings.push_back(name + ": outside the rooms");
  }
  static const std::regex include(R"(^\s*#\s*include\s*"platform/([a-z_]+)/[^"]*")");
  for (const auto& entry : fs::recursive_directory_iterator(platform)) {
    const fs::path relative = fs::relative(entry.path(), platform);
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp") || relative.begin() == relative.end()) continue;
    const std::string room = relative.begin()->string();
    const auto own = Floors().find(room);
    if (own == Floors().end()) continue;  // reported above
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string target = m[1].str();
      if (target == room) continue;
      const auto floor = Floors().find(target);
      const std::string where = relative.generic_string() + ":" + std::to_string(number) + ": ";
      if (floor == Floors().end()) {
        findings.push_back(where + "includes " + target + "/, which is no room");
      } else if (floor->second >= own->second) {
        findings.push_back(where + "includes " + target + "/, which stands " +
                           (floor->second == own->second ? "on the same floor as " : "above ") + room + "/");
      }
    }
  }
  std::sort(findings.begin(), findings.end());
  return findings;
}

TEST(PlatformRooms, NoRoomIncludesOneOnItsFloorOrAbove) {
  const fs::path platform = fs::path(VALENCE_SOURCE_DIR) / "src" / "platform";
  ASSERT_TRUE(fs::is_directory(platform / "core"));
  EXPECT_EQ(RoomFindings(platform), std::vector<std::string>{});
}

// A small tree with one of each fault planted, beside includes that keep the order: the check finds the
// planted ones and nothing else.
TEST(PlatformRooms, TheCheckFindsPlantedFaults) {
  const fs::path tree = fs::temp_directory_path() / ("valence-rooms-" + std::to_string(getpid()));
  fs::remove_all(tree);
  const auto write = [&](const std::string& path, const std::string& text) {
    fs::create_directories((tree / path).parent_path());
    std::ofstream(tree / path) << text;
  };
  write("README.md", "");
  write("core/geometry.h", "#pragma once\n#include <cmath>\n");
  write("core/log.h", "#pragma once\n#include \"platform/core/geometry.h\"\n#include \"platform/draw/compositor.h\"\n");
  write("scene/ui_node.h", "#pragma once\n#include \"platform/core/geometry.h\"\n  #  include \"platform/store/preferences_store.h\"\n");
  write("draw/compositor.cpp", "#include \"platform/scene/ui_node.h\"\n#include \"platform/text/text_renderer.h\"\n"
                               "#include \"platform/widgets/button.h\"\n");
  write("text/text_renderer.h", "#include \"platform/scene/ui_node.h\"\n#include \"platform/web/canvas_text.h\"\n");
  write("stray.cpp", "");
  write("widgets/button.h", "");
  EXPECT_EQ(RoomFindings(tree),
            (std::vector<std::string>{
                "core/log.h:3: includes draw/, which stands above core/",
                "draw/compositor.cpp:3: includes widgets/, which is no room",
                "scene/ui_node.h:3: includes store/, which stands on the same floor as scene/",
                "stray.cpp: outside the rooms",
                "widgets/: a folder that is no room",
            }));
  fs::remove_all(tree);
}

}  // namespace
}  // namespace valence
