// The game in a real window on a virtual display, played with the mouse and the keyboard: from the
// title through the three choice menus into a text-input quiz, where a typed answer is submitted with
// Enter. What the run stored shows that the clicks and the keys arrived.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "platform/preferences_store.h"
#include "support/driver_harness.h"

namespace valence {
namespace {

using nlohmann::json;

bool HaveTool(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// The centre of an object in window pixels, read from a headless run of the same size.
std::pair<int, int> Centre(testing::DriverHarness& h, const std::string& name) {
  const json rect = h.Ok({{"cmd", "get"}, {"name", name}})["worldRect"];
  return {static_cast<int>(rect[0].get<double>() + rect[2].get<double>() / 2),
          static_cast<int>(rect[1].get<double>() + rect[3].get<double>() / 2)};
}

TEST(WindowScenario, MouseAndKeyboardPlayInARealWindow) {
  if (!HaveTool("xvfb-run") || !HaveTool("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
  testing::DriverHarness layout({"--screen", "1600x740"});
  const auto start = Centre(layout, "m1_Start_Button");
  const auto next2 = Centre(layout, "m2_Next_Button");
  const auto select2 = Centre(layout, "m2_Select_Button");
  const auto select3 = Centre(layout, "m3_Select_Button");
  const auto next4 = Centre(layout, "m4_Next_Button");
  const auto start4 = Centre(layout, "m4_Start_Button");

  const std::string prefs = testing::TempPath("window_prefs.sqlite");
  const std::string script = testing::TempPath("window_play.sh");
  auto click = [](std::pair<int, int> p, double pause) {
    return "xdotool mousemove --window \"$W\" " + std::to_string(p.first) + " " + std::to_string(p.second) +
           " click 1; sleep " + std::to_string(pause) + "\n";
  };
  {
    std::ofstream out(script);
    out << "set -e\n"
        << std::string(VALENCE_BINARY) << " --prefs " << prefs << " --lang English --dt 0.1 >/dev/null 2>&1 &\n"
        << "GAME=$!\n"
        << "W=$(xdotool search --sync --onlyvisible --class '^valence$' | head -1)\n"
        // Each frame moves the game by 0.1 s, so the game runs ahead of these pauses on any machine that
        // draws a frame in under 0.1 s; the pauses are generous for a busy one.
        << "sleep 6\n"
        << click(start, 2.5) << click(next2, 1.5) << click(next2, 1.5) << click(select2, 2.5) << click(select3, 2.5)
        << click(next4, 1.5) << click(start4, 4)
        << "xdotool type --window \"$W\" --delay 50 'wrongname'\n"
        << "xdotool key --window \"$W\" Return\n"
        << "sleep 4\n"
        << "kill $GAME; wait $GAME || true\n";
  }
  const std::string command = "SDL_AUDIODRIVER=dummy timeout 90 xvfb-run -a -s '-screen 0 1920x1080x24' sh " +
                              script + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  platform::Log log(false);
  auto store = platform::PreferencesStore::Open(prefs, log);
  std::string typedAnswerKey;
  for (const auto& entry : store->All()) {
    if (entry.key.rfind("TI:NZ:", 0) == 0) typedAnswerKey = entry.key;
  }
  ASSERT_FALSE(typedAnswerKey.empty()) << "no answer was stored: the clicks or the keys did not arrive";
  EXPECT_EQ(store->GetString(typedAnswerKey, ""), "0:");
}

}  // namespace
}  // namespace valence
