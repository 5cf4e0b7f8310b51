// Desktops match a running window to its desktop entry by the window's class: it must be the
// application identifier the entry and the icon carry.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/driver_harness.h"
#include "support/virtual_display.h"

namespace valence {
namespace {

bool HaveTool(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(WindowClass, IsTheApplicationIdentifier) {
  if (!HaveTool("xvfb-run") || !HaveTool("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
  const std::string script = testing::TempPath("window_class.sh");
  const std::string found = testing::TempPath("window_class.txt");
  std::string idPattern;
  for (const char c : std::string(VALENCE_APP_ID)) idPattern += c == '.' ? std::string("\\.") : std::string(1, c);
  {
    std::ofstream out(script);
    out << std::string(VALENCE_BINARY) << " --prefs " << testing::TempPath("window_class.sqlite")
        << " >/dev/null 2>&1 &\n"
        << "GAME=$!\n"
        << "timeout 30 xdotool search --sync --onlyvisible --class '^" << idPattern << "$' > " << found
        << " || true\n"
        << "xdotool search --classname '^" << idPattern << "$' >> " << found << " || true\n"
        << "kill $GAME; wait $GAME || true\n";
  }
  const std::string command =
      "SDL_AUDIODRIVER=dummy timeout 60 " + testing::XvfbRunCommand() + " sh " + script + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(found);
  int windows = 0;
  for (std::string line; std::getline(in, line);) windows += !line.empty();
  EXPECT_EQ(windows, 2) << "the window's class and instance name should both be " << VALENCE_APP_ID;
  std::remove(script.c_str());
  std::remove(found.c_str());
}

}  // namespace
}  // namespace valence
