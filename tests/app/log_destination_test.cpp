// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/log_destination.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/driver_harness.h"
#include "support/run_valence.h"

namespace valence::app {
namespace {

namespace fs = std::filesystem;

TEST(LogDestination, StderrOnlyWhenAskedOtherwiseTheStateFolder) {
  const struct {
    const char* valenceLog;  // nullptr: unset
    bool verboseOption;
    bool verbose;
  } cases[] = {
      {nullptr, false, false}, {"", false, false}, {"0", false, false}, {"1", false, true},
      {"yes", false, true},    {nullptr, true, true}, {"0", true, true},
  };
  for (const auto& c : cases) {
    Options options;
    options.verbose = c.verboseOption;
    ChooseLogDestination(options, [&](const char* name) -> const char* {
      const std::string n = name;
      if (n == "VALENCE_LOG") return c.valenceLog;
      if (n == "XDG_STATE_HOME") return "/state";
      return nullptr;
    });
    const std::string label = std::string(c.valenceLog ? c.valenceLog : "(unset)") + (c.verboseOption ? " --verbose" : "");
    EXPECT_EQ(options.verbose, c.verbose) << label;
    EXPECT_EQ(options.logFile, c.verbose ? "" : "/state/valence/valence.log") << label;
  }
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A player's run says nothing on stderr, neither the libraries (no sound card here: ALSA's lines) nor the
// game's diagnostics, which go to the log file; --verbose shows them and writes no file.
TEST(LogDestination, APlayersRunIsQuietAndItsLogIsInTheFile) {
  const fs::path state = testing::TempPath("state");
  // A damaged store in the game's own folder is moved aside with a log line (one the player named would be
  // refused instead).
  const fs::path data = testing::TempPath("data");
  const std::string prefs = (data / "valence/preferences.sqlite").string();
  const auto run = [&](const std::string& extra) {
    fs::create_directories(data / "valence");
    std::ofstream(prefs) << "not a store";
    return testing::RunCommand("env -u SDL_AUDIODRIVER -u VALENCE_LOG XDG_STATE_HOME='" + state.string() +
                               "' XDG_DATA_HOME='" + data.string() + "' " + VALENCE_BINARY + " --headless --frames 5" +
                               extra);
  };
  const testing::ProcessResult quiet = run("");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.output, "");
  const std::string log = Contents(state / "valence/valence.log");
  EXPECT_NE(log.find("is not a valid store"), std::string::npos) << log;

  fs::remove_all(state);
  const testing::ProcessResult verbose = run(" --verbose");
  EXPECT_EQ(verbose.status, 0);
  EXPECT_NE(verbose.output.find("is not a valid store"), std::string::npos) << verbose.output;
  EXPECT_EQ(verbose.output.find("ALSA lib"), std::string::npos) << verbose.output;
  EXPECT_FALSE(fs::exists(state / "valence/valence.log"));
  fs::remove_all(state);
  fs::remove_all(data);
}

}  // namespace
}  // namespace valence::app
