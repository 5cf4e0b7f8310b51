// SPDX-License-Identifier: GPL-3.0-or-later
// The game in a real window on a virtual display, played with the mouse and the keyboard: from the
// title through the three choice menus into a text-input quiz, where a typed answer is submitted with
// Enter. What the run stored shows that the clicks and the keys arrived. And a whole quiz played with the
// keyboard alone, then Escape.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/preferences_store.h"
#include "support/driver_harness.h"
#include "support/process_group.h"
#include "support/virtual_display.h"

namespace valence {
namespace {

using nlohmann::json;

bool HaveTool(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// The game's window, found by its class: its title changes with the screen.
const std::string kWindowClass = std::string("^") + VALENCE_APP_ID + "$";

// The centre of an object in window pixels, read from a headless run of the same size.
std::pair<int, int> Centre(testing::DriverHarness& h, const std::string& name) {
  const json rect = h.Ok({{"cmd", "get"}, {"name", name}})["worldRect"];
  return {static_cast<int>(rect[0].get<double>() + rect[2].get<double>() / 2),
          static_cast<int>(rect[1].get<double>() + rect[3].get<double>() / 2)};
}

// Runs `body` under a fresh virtual display with the game started in the background (its process id in
// $GAME), ended by `timeout` after `seconds`. Whatever happens, no process of the run outlives it. The
// game's process id, for checking that.
// Shell functions for a body, once $W holds the window: `title` prints its title; `until_title_changes
// CMD` runs CMD (a key press or a click) and waits for the title to change, running it again every
// 1.5 s while it has not (a press while the screen is still moving is ignored), and fails after 40 tries.
const std::string kWindowHelpers =
    "title() { xdotool getwindowname \"$W\"; }\n"
    "until_title_changes() {\n"
    "  before=$(title); tries=0\n"
    "  while [ \"$(title)\" = \"$before\" ]; do\n"
    "    [ $tries -lt 40 ] || exit 3\n"
    "    eval \"$1\"; tries=$((tries+1)); waited=0\n"
    "    while [ \"$(title)\" = \"$before\" ] && [ $waited -lt 15 ]; do sleep 0.1; waited=$((waited+1)); done\n"
    "  done\n"
    "}\n";

int RunInWindow(const std::string& gameArgs, const std::string& body, int seconds, int* status) {
  const std::string script = testing::TempPath("window_play.sh");
  const std::string pidFile = testing::TempPath("window_game.pid");
  {
    std::ofstream out(script);
    out << "set -e\n"
        << std::string(VALENCE_BINARY) << " " << gameArgs << " >/dev/null 2>&1 &\n"
        << "GAME=$!\n"
        << "echo $GAME > " << pidFile << "\n"
        << body;
  }
  const std::string command = "SDL_AUDIODRIVER=dummy timeout " + std::to_string(seconds) + " " +
                              testing::XvfbRunCommand() + " -s '-screen 0 1920x1080x24' sh " + script +
                              " >/dev/null 2>&1";
  *status = testing::RunInOwnProcessGroup(command);
  int game = 0;
  std::ifstream(pidFile) >> game;
  // A program that left the group (a display server may start one in a session of its own) ends here.
  if (game > 0 && !testing::ProcessEnds(game, 5)) kill(game, SIGKILL);
  std::remove(script.c_str());
  std::remove(pidFile.c_str());
  return game;
}

TEST(WindowScenario, ATimedOutRunLeavesNoGameBehind) {
  if (!HaveTool("xvfb-run") || !HaveTool("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
  const std::string prefs = testing::TempPath("window_timeout_prefs.sqlite");
  int status = 0;
  // The body waits for the window and then far longer than the timeout.
  const int game = RunInWindow("--prefs " + prefs + " --lang English",
                               "xdotool search --sync --onlyvisible --class '" + kWindowClass + "' >/dev/null\n"
                               "sleep 120\n",
                               8, &status);
  EXPECT_EQ(status, 124) << "the timeout did not fire";
  ASSERT_GT(game, 0);
  EXPECT_TRUE(testing::ProcessEnds(game, 10)) << "the game outlived its run";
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
  auto clickCommand = [](std::pair<int, int> p) {
    return "xdotool mousemove --window \"$W\" " + std::to_string(p.first) + " " + std::to_string(p.second) +
           " click 1";
  };
  // A click that opens another screen is repeated until it has; a page turn keeps the title, so it is
  // followed by a pause instead. Each frame moves the game by 0.1 s, so it runs ahead of these pauses on
  // any machine that draws a frame in under 0.1 s; they are generous for a busy one.
  auto opens = [&](std::pair<int, int> p) { return "until_title_changes '" + clickCommand(p) + "'\nsleep 1\n"; };
  auto turns = [&](std::pair<int, int> p) { return clickCommand(p) + "; sleep 1.5\n"; };
  const std::string body =
      "W=$(xdotool search --sync --onlyvisible --class '" + kWindowClass + "' | head -1)\n" + kWindowHelpers +
      opens(start) + turns(next2) + turns(next2) + opens(select2) + opens(select3) + turns(next4) + opens(start4) +
      "sleep 1\n"
      "xdotool type --window \"$W\" --delay 50 'wrongname'\n"
      "xdotool key --window \"$W\" Return\n"
      "sleep 4\n"
      "kill $GAME; wait $GAME || true\n";
  int status = 0;
  RunInWindow("--prefs " + prefs + " --lang English --dt 0.1", body, 90, &status);
  ASSERT_EQ(status, 0);

  platform::Log log(false);
  auto store = platform::PreferencesStore::Open(prefs, log);
  std::string typedAnswerKey;
  for (const auto& entry : store->All()) {
    if (entry.key.rfind("TI:NZ:", 0) == 0) typedAnswerKey = entry.key;
  }
  ASSERT_FALSE(typedAnswerKey.empty()) << "no answer was stored: the clicks or the keys did not arrive";
  EXPECT_EQ(store->GetString(typedAnswerKey, ""), "0:");
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(WindowScenario, AQuizPlayedWithTheKeyboardAloneThenEscape) {
  // Key events only, the pointer never moves: the title, the three choice menus and a whole
  // multiple-choice quiz to the end screen, then Escape back to the level menu. The window's titles and
  // the store show what happened.
  if (!HaveTool("xvfb-run") || !HaveTool("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
  const std::string prefs = testing::TempPath("keyboard_prefs.sqlite");
  const std::string titles = testing::TempPath("keyboard_titles.txt");
  const std::string body =
      "W=$(xdotool search --sync --onlyvisible --class '" + kWindowClass + "' | head -1)\n" + kWindowHelpers +
      "key() { xdotool key --window \"$W\" \"$1\"; sleep \"$2\"; }\n"
      // A key that opens another screen is pressed until it has; a page turn keeps the title, so it waits
      // for the screen to settle instead. Each frame moves the game 0.1 s, so it runs ahead of these
      // pauses on any machine that draws a frame in under 0.1 s; they are generous for a busy one.
      "until_title_changes 'xdotool key --window \"$W\" Return'\n"
      "sleep 1.5; key Right 1.5\n"
      "until_title_changes 'xdotool key --window \"$W\" Return'\n"
      "sleep 1\n"
      "until_title_changes 'xdotool key --window \"$W\" Return'\n"
      "sleep 1.5; key Right 1.5\n"
      "until_title_changes 'xdotool key --window \"$W\" Return'\n"
      "sleep 1.5\n"
      "QUIZ=$(title); echo \"$QUIZ\" >> " + titles + "\n"
      // Answers until the screen changes: a press during an answer's feedback is ignored by the game.
      "n=0; while [ \"$(title)\" = \"$QUIZ\" ] && [ $n -lt 200 ]; do key 1 0.3; n=$((n+1)); done\n"
      "sleep 3; title >> " + titles + "\n"
      "until_title_changes 'xdotool key --window \"$W\" Escape'\n"
      "title >> " + titles + "\n"
      "kill $GAME; wait $GAME || true\n";
  int status = 0;
  RunInWindow("--prefs " + prefs + " --lang English --dt 0.1 --seed 4", body, 150, &status);
  ASSERT_EQ(status, 0) << "the keyboard run failed or hung";

  const std::vector<std::string> seen = Lines(titles);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "Valence — Multiple Choice · Name → Atomic Number") << "the quiz";
  EXPECT_EQ(seen[1].rfind(seen[0] + ": ", 0), 0u) << "the end screen shows the result: " << seen[1];
  EXPECT_EQ(seen[2], "Valence — Select Elements") << "Escape leads back to the level menu";

  platform::Log log(false);
  auto store = platform::PreferencesStore::Open(prefs, log);
  EXPECT_EQ(store->GetInt("NumOfGamesPlayed", 0), 1) << "the quiz was played to its end";
  // The window remembers how it was left.
  EXPECT_EQ(store->GetInt("DesktopWindowWidth", 0), 1600);
  EXPECT_EQ(store->GetInt("DesktopWindowHeight", 0), 740);
  EXPECT_EQ(store->GetInt("DesktopWindowFullscreen", -1), 0);
}

TEST(WindowScenario, TheWindowOpensAsTheLastRunLeftIt) {
  if (!HaveTool("xvfb-run") || !HaveTool("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
  const std::string prefs = testing::TempPath("window_memory_prefs.sqlite");
  {
    platform::Log log(false);
    auto store = platform::PreferencesStore::Open(prefs, log);
    store->SetInt("DesktopWindowWidth", 1280);
    store->SetInt("DesktopWindowHeight", 720);
    store->SetInt("DesktopWindowX", 30);
    store->SetInt("DesktopWindowY", 40);
    store->SetInt("DesktopWindowFullscreen", 0);
  }
  const std::string geometry = testing::TempPath("window_geometry.txt");
  const std::string body = "W=$(xdotool search --sync --onlyvisible --class '" + kWindowClass + "' | head -1)\n"
                           "sleep 2\n"
                           "xdotool getwindowgeometry \"$W\" > " + geometry + "\n"
                           "kill $GAME; wait $GAME || true\n";
  int status = 0;
  RunInWindow("--prefs " + prefs + " --lang English", body, 60, &status);
  ASSERT_EQ(status, 0);
  std::string all;
  for (const std::string& line : Lines(geometry)) all += line + "\n";
  EXPECT_NE(all.find("Geometry: 1280x720"), std::string::npos) << all;
  EXPECT_NE(all.find("Position: 30,40"), std::string::npos) << all;
}

}  // namespace
}  // namespace valence
