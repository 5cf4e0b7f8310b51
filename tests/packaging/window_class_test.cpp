// SPDX-License-Identifier: GPL-3.0-or-later
// Desktops match a running window to its desktop entry by the window's class: it must be the
// application identifier the entry and the icon carry.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/driver_harness.h"
#include "support/virtual_display.h"

namespace valence {
namespace {

// The shell's own lookup decides, so the answer holds for the scripts below, which run under the
// same PATH. The name goes into the command unquoted: pass plain tool names.
bool HaveTool(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(WindowClass, IsTheApplicationIdentifier) {
  if (!HaveTool("xvfb-run") || !HaveTool("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
  const std::string script = testing::TempPath("window_class.sh");
  const std::string found = testing::TempPath("window_class.txt");
  std::string idPattern;
  // xdotool reads the class as a regular expression, in which a bare dot would match any
  // character: "a.b" becomes "a\.b". With ^ and $ around it, a longer class that merely contains
  // the identifier does not match.
  for (const char c : std::string(VALENCE_APP_ID)) idPattern += c == '.' ? std::string("\\.") : std::string(1, c);
  {
    // The stream lives in a block of its own so that the script is flushed and closed before sh
    // reads it.
    std::ofstream out(script);
    // The game runs in the background while the first search waits, up to 30 seconds, for its
    // window to show. The second search relies on that wait and has none itself. The closing "||
    // true" matters for the script's exit status: the game is killed, and wait would otherwise
    // pass that on as a failure.
    out << std::string(VALENCE_BINARY) << " --prefs " << testing::TempPath("window_class.sqlite")
        << " >/dev/null 2>&1 &\n"
        << "GAME=$!\n"
        << "timeout 30 xdotool search --sync --onlyvisible --class '^" << idPattern << "$' > " << found
        << " || true\n"
        << "xdotool search --classname '^" << idPattern << "$' >> " << found << " || true\n"
        << "kill $GAME; wait $GAME || true\n";
  }
  // The outer limit of 60 seconds leaves room for the 30 of the search and ends the display too if
  // the game hangs.
  const std::string command =
      "SDL_AUDIODRIVER=dummy timeout 60 " + testing::XvfbRunCommand() + " sh " + script + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(found);
  int windows = 0;
  // xdotool prints one window number a line, so the lines that are not empty count the matches.
  for (std::string line; std::getline(in, line);) windows += !line.empty();
  // One window found by both searches gives two lines; a missing class or instance name leaves one
  // or none.
  EXPECT_EQ(windows, 2) << "the window's class and instance name should both be " << VALENCE_APP_ID;
  std::remove(script.c_str());
  std::remove(found.c_str());
}

// A player's start: the window carries the game's icon, and stderr holds at most the one line about a
// missing sound device, no library's messages and none of the game's diagnostics.
TEST(WindowClass, CarriesTheIconAndStartsQuietly) {
  if (!HaveTool("xvfb-run") || !HaveTool("xdotool") || !HaveTool("xprop")) {
    GTEST_SKIP() << "needs xvfb-run, xdotool and xprop";
  }
  const std::string script = testing::TempPath("window_icon.sh");
  const std::string icon = testing::TempPath("window_icon.txt");
  const std::string errors = testing::TempPath("window_icon.err");
  std::string idPattern;
  for (const char c : std::string(VALENCE_APP_ID)) idPattern += c == '.' ? std::string("\\.") : std::string(1, c);
  {
    // The state folder and the preferences go to temporary paths, which keeps the player's own out
    // of the run. Unlike in the test above, stderr is kept in a file, as it is what gets examined.
    // The wait for the icon tries 100 times, 0.1 seconds apart, so about ten seconds, and then
    // goes on to record whatever is there.
    std::ofstream out(script);
    out << "XDG_STATE_HOME=" << testing::TempPath("window_icon_state") << " " << VALENCE_BINARY << " --prefs "
        << testing::TempPath("window_icon.sqlite") << " 2>" << errors << " &\n"
        << "GAME=$!\n"
        << "W=$(timeout 30 xdotool search --sync --onlyvisible --class '^" << idPattern << "$' | head -n 1)\n"
        // The icon is set once the first frame is up.
        << "for i in $(seq 100); do xprop -id \"$W\" _NET_WM_ICON | grep -q Icon && break; sleep 0.1; done\n"
        << "xprop -id \"$W\" _NET_WM_ICON | head -n 1 > " << icon << "\n"
        << "kill $GAME; wait $GAME || true\n";
  }
  // Both variables are removed so that the caller's settings do not reach the game: a dummy sound
  // driver would hide the line about the missing device.
  const std::string command = "env -u SDL_AUDIODRIVER -u VALENCE_LOG timeout 60 " + testing::XvfbRunCommand() + " sh " +
                              script + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(icon);
  std::string line;
  // If the script recorded nothing, the line stays empty and the check below fails with it.
  std::getline(in, line);
  EXPECT_NE(line.find("Icon (64 x 64)"), std::string::npos) << line;
  std::ifstream err(errors);
  std::vector<std::string> said;
  for (std::string l; std::getline(err, l);) said.push_back(l);
  // Either silence or exactly this one line passes. A second line, even a repeat of it, does not.
  EXPECT_TRUE(said.empty() || said == std::vector<std::string>{"valence: no sound device: sound is off"})
      << said.size() << " lines, the first: " << said.front();
  for (const std::string& file : {script, icon, errors}) std::remove(file.c_str());
}

}  // namespace
}  // namespace valence
