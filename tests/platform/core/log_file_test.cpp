// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "support/driver_harness.h"

namespace valence::platform {
namespace {

namespace fs = std::filesystem;

// Tests the log file and the log that writes to it, using real files in a temporary folder that
// are read back line by line. They cover the size limit and the single old file kept beside the
// current one, a path that cannot be created, the choice of the default path from the environment,
// and lines that reach both the file and the in-memory list.
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Declared first in a test, it is destroyed last, after the log files inside it are closed.
// Removal takes an error code so that the destructor does not throw.
struct Folder {
  fs::path path = testing::TempPath("log");
  Folder() { fs::create_directories(path); }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

TEST(LogFile, PastItsLimitTheFileBecomesTheOldOneAndANewOneStarts) {
  Folder folder;
  const fs::path path = folder.path / "state/valence/valence.log";  // folders made as needed
  const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ \[\d+\] line \d+ x+)");
  {
    // Twelve stamped lines of over 70 bytes each come to well over 300, so the limit is certainly
    // crossed. The inner scope closes the file before it is read.
    LogFile file(path.string(), 300);
    ASSERT_TRUE(file.IsOpen());
    for (int i = 0; i < 12; ++i) file.Append("line " + std::to_string(i) + " " + std::string(40, 'x'));
  }
  const std::vector<std::string> current = Lines(path), old = Lines(path.string() + ".1");
  ASSERT_FALSE(old.empty());
  EXPECT_LT(fs::file_size(path), 300u);
  // The old file may exceed the limit by the line that crossed it, hence the 80 bytes of slack.
  EXPECT_LT(fs::file_size(path.string() + ".1"), 300u + 80u);
  EXPECT_FALSE(fs::exists(path.string() + ".2")) << "one old file is kept, not a growing row of them";
  for (const auto& lines : {old, current}) {
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, stamped)) << line;
  }
  // The newest line is in the current file (or, when it filled it, ends the old one).
  EXPECT_NE((current.empty() ? old : current).back().find("line 11 "), std::string::npos);

  // A file already past the limit when a run starts is set aside before the run writes to it.
  std::ofstream(path, std::ios::app) << std::string(400, 'y') << "\n";
  LogFile reopened(path.string(), 300);
  reopened.Append("fresh");
  // The file is read while still open, so an appended line must be visible without closing it.
  EXPECT_EQ(Lines(path).size(), 1u);
  EXPECT_EQ(Lines(path.string() + ".1").back(), std::string(400, 'y'));
}

TEST(LogFile, AFileThatCannotBeMadeLeavesTheLogWithoutOne) {
  Folder folder;
  // A regular file stands where a folder is needed, so creating anything below it fails.
  std::ofstream(folder.path / "plain") << "a file, not a folder";
  LogFile file((folder.path / "plain/valence/valence.log").string());
  EXPECT_FALSE(file.IsOpen());
  file.Append("nowhere");
  Log log(false);
  log.SetFile(std::make_unique<LogFile>((folder.path / "plain/x.log").string()));
  log.Write("still kept for the driver");
  EXPECT_EQ(log.TakeNew(), std::vector<std::string>{"still kept for the driver"});
}

TEST(LogFile, LivesUnderTheStateHome) {
  const struct {
    std::map<std::string, std::string> env;
    std::string path;
  } cases[] = {
      {{{"XDG_STATE_HOME", "/state"}, {"HOME", "/home/a"}}, "/state/valence/valence.log"},
      {{{"HOME", "/home/a"}}, "/home/a/.local/state/valence/valence.log"},
      // A relative value is ignored, as the base-directory convention asks.
      {{{"XDG_STATE_HOME", "state"}, {"HOME", "/home/a"}}, "/home/a/.local/state/valence/valence.log"},
      {{{"XDG_STATE_HOME", ""}, {"HOME", "/home/a"}}, "/home/a/.local/state/valence/valence.log"},
  };
  for (const auto& c : cases) {
    // An unset variable gives null and an empty one gives "". The cases expect both to fall back
    // to HOME.
    const std::string path = LogFile::DefaultPath([&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(path, c.path);
  }
}

// The driver's {"cmd":"log"} reads what was written whichever way the lines leave the process.
TEST(Log, LinesReachTheFileAndStayForTheDriver) {
  Folder folder;
  const fs::path path = folder.path / "valence.log";
  Log log(false);
  log.SetFile(std::make_unique<LogFile>(path.string()));
  log.Write("first");
  log.Write("second");
  EXPECT_EQ(log.TakeNew(), (std::vector<std::string>{"first", "second"}));
  const std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), 2u);
  // Only the file's copy carries a stamp in front, so its lines are matched by their ending, while
  // TakeNew returns the bare text.
  EXPECT_TRUE(lines[0].ends_with("] first")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with("] second")) << lines[1];
}

}  // namespace
}  // namespace valence::platform
