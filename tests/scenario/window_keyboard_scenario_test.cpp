// The game in a real window on a virtual display, played with the keyboard alone (key events only, the
// pointer never moves): from the title through the three choice menus and a whole multiple-choice quiz
// to the end screen, then Escape back to the level menu. The window's titles and the store show what
// happened; every process the run starts (display, game, tools) is ended, also when it hangs.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/log.h"
#include "platform/preferences_store.h"
#include "support/driver_harness.h"

namespace valence {
namespace {

bool HaveTool(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs `sh script` in a session of its own and waits at most `limitSeconds`; then, finished or not, ends
// the whole session. Returns the script's exit status, or -1 when it had to be stopped.
int RunInOwnSession(const std::string& script, int limitSeconds) {
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    execl("/bin/sh", "sh", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child < 0) return -1;
  int status = 0;
  int result = -1;
  for (int waited = 0; waited < limitSeconds * 10; ++waited) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The session's group holds the display server, the game and the tools, whatever state they are in.
  kill(-child, SIGKILL);
  if (result == -1) waitpid(child, &status, 0);
  return result;
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(WindowKeyboardScenario, AQuizPlayedWithTheKeyboardAloneThenEscape) {
  if (!HaveTool("xvfb-run") || !HaveTool("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
  const std::string prefs = testing::TempPath("keyboard_prefs.sqlite");
  const std::string titles = testing::TempPath("keyboard_titles.txt");
  const std::string inner = testing::TempPath("keyboard_inner.sh");
  const std::string outer = testing::TempPath("keyboard_outer.sh");
  {
    std::ofstream out(inner);
    out << "set -e\n"
        << std::string(VALENCE_BINARY) << " --prefs " << prefs
        << " --lang English --dt 0.1 --seed 4 >/dev/null 2>&1 &\n"
        << "GAME=$!\n"
        << "W=$(xdotool search --sync --onlyvisible --class '^valence$' | head -1)\n"
        << "key() { xdotool key --window \"$W\" \"$1\"; sleep \"$2\"; }\n"
        << "title() { xdotool getwindowname \"$W\"; }\n"
        // Each frame moves the game 0.1 s, so it runs ahead of these pauses on any machine that draws a
        // frame in under 0.1 s; the pauses are generous for a busy one.
        << "sleep 6\n"
        << "key Return 2.5; key Right 1.5; key Return 2.5; key Return 2.5; key Right 1.5; key Return 4\n"
        << "QUIZ=$(title); echo \"$QUIZ\" >> " << titles << "\n"
        // Answers until the screen changes: a press during an answer's feedback is ignored by the game.
        << "n=0; while [ \"$(title)\" = \"$QUIZ\" ] && [ $n -lt 80 ]; do key 1 0.7; n=$((n+1)); done\n"
        << "sleep 3; title >> " << titles << "\n"
        << "key Escape 3; title >> " << titles << "\n"
        << "kill $GAME; wait $GAME || true\n";
  }
  {
    std::ofstream out(outer);
    out << "SDL_AUDIODRIVER=dummy exec xvfb-run -a -s '-screen 0 1920x1080x24' sh " << inner << " >/dev/null 2>&1\n";
  }
  ASSERT_EQ(RunInOwnSession(outer, 150), 0) << "the keyboard run failed or hung";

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

}  // namespace
}  // namespace valence
