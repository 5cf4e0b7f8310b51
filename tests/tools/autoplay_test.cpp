// SPDX-License-Identifier: GPL-3.0-or-later
// The self-playing script: what it plays, in which order, the answers it gives, the files it writes and
// that it ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/driver_harness.h"
#include "support/run_valence.h"

namespace valence {
namespace {

namespace fs = std::filesystem;
using testing::DriverHarness;

// What the game shows when the script asks for a screenshot.
struct Capture {
  std::string path;
  std::string language;
  int menu = -1;
  std::string format, type;
  int levelNum = -1;
  int correct = -1, incorrect = -1;
  int questionNum = -1;
  int element = 0;
  int chosenOption = 0;  // the element of the option last chosen in multiple choice
  std::vector<int> questions;
  // The game's screenshot counter as read inside the callback, before the current picture is
  // counted.
  int countBefore = -1;
};

// Starts the script once the title screen has settled and records every capture instead of drawing it.
class AutoplayRun {
 public:
  explicit AutoplayRun(const std::vector<std::string>& args, const std::string& extraCanvasXml = {})
      : h(args, extraCanvasXml) {
    GameController& g = h.Game();
    // Stands in for the real capture and copies the game's state at that moment, as the script
    // moves on afterwards. It holds `this`, so the run must stay where it was made. Missing
    // objects leave an empty string, -1 or 0.
    g.services.captureScreen = [this, &g](const std::string& path) {
      Capture c;
      c.path = path;
      c.language = g.currentLanguage ? g.currentLanguage->name : "";
      c.menu = g.currentMenu;
      c.format = g.currentGameFormat ? g.currentGameFormat->abbreviation : "";
      c.type = g.currentGameType ? g.currentGameType->abbreviation : "";
      c.levelNum = g.currentLevel ? g.currentLevel->levelNum : -1;
      c.correct = g.correctVal;
      c.incorrect = g.incorrectVal;
      c.questionNum = g.currentQuestionNum;
      c.element = g.currentElement ? g.currentElement->AtomicNumber : 0;
      const MultipleChoiceOption* option = g.selectedMultipleChoiceOption;
      c.chosenOption = option && option->Element ? option->Element->AtomicNumber : 0;
      c.questions = g.questionListShuffled;
      c.countBefore = g.screenshotCount;
      captures.push_back(c);
      // Tells the game whether the picture was written, so a test can act out a failing disk.
      return captureSucceeds;
    };
    h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  }

  // Plays until the script ends, checking after every half second; false when it has not ended in time.
  bool PlayToEnd(double limitSeconds, const std::function<void()>& sample = {}) {
    // The limit is in game seconds, not real ones. The script's end is checked before each step,
    // and `sample` sees the state after it, so a state shorter than half a second can slip between
    // two samples.
    for (double t = 0; t < limitSeconds; t += 0.5) {
      if (h.Game().AutoPlayHasEnded()) return true;
      h.Ok({{"cmd", "advance"}, {"seconds", 0.5}});
      if (sample) sample();
    }
    return h.Game().AutoPlayHasEnded();
  }

  DriverHarness h;
  std::vector<Capture> captures;
  // Set to false before the script starts to make each capture report a failure; the capture is
  // recorded all the same.
  bool captureSucceeds = true;
};

// What one picture of the script has to show. A levelNum of -1 goes with the past-results screen,
// where the level is not checked.
struct ExpectedShot {
  const char* suffix;
  const char* format;
  const char* type;
  int levelNum;
  std::vector<int> questions;  // empty for the past-results screen
};

// In the order the pictures are taken, which is not the order of their file numbers: the past
// results, number 5, come first in each language.
const std::vector<ExpectedShot>& ScreenshotScript() {
  static const std::vector<ExpectedShot> script = {
      {"5", "PT", "NZ", -1, {}},
      {"1", "PT", "NZ", 8, {113, 100, 93, 89, 84, 77, 71, 64, 56, 55, 54, 50, 48, 41, 30, 27, 22, 15, 13, 11, 10, 94}},
      {"2", "MC", "WN", 1, {4, 5, 12}},
      {"3", "PT", "NZ", 4, {54, 50, 38, 34, 19, 15, 13, 11, 10, 2, 3}},
      {"4", "PT", "NZ", 3, {34, 19, 15, 13, 12, 10, 2, 3}},
      {"6", "MC", "ZN", 6, {11, 22}},
  };
  return script;
}

// Answers asked before the script moves on: every question of the list, except the multiple-choice
// weight-to-name quiz, which stops after two of its three.
int AskedOf(const ExpectedShot& shot) {
  // The shot is known by its suffix: "2" lists 4, 5 and 12 but is captured after 5, while "3" is
  // captured after all eleven of its questions.
  return std::string(shot.suffix) == "2" ? 2 : static_cast<int>(shot.questions.size());
}

TEST(Autoplay, ScreenshotModePlaysTheScriptInEveryLanguageAndEnds) {
  // The screen size is also the name of the folder the pictures go to, as the paths below expect.
  AutoplayRun run({"--seed", "3", "--screen", "2340x1080", "--dt", "0.05"});
  GameController& g = run.h.Game();
  std::vector<std::string> languages;
  for (const GameLanguage* language : g.gameLanguages) languages.push_back(language->name);
  ASSERT_EQ(languages.size(), 14u);

  g.ClickAutoPlay(true);
  EXPECT_TRUE(g.isAutoPlay);
  ASSERT_TRUE(run.PlayToEnd(3000));
  const auto& script = ScreenshotScript();
  // Fourteen languages with six pictures each, 84 in all. An assertion, because the loop below
  // pairs captures with languages and shots by position.
  ASSERT_EQ(run.captures.size(), languages.size() * script.size());

  std::set<std::string> paths;
  for (std::size_t i = 0; i < run.captures.size(); ++i) {
    const Capture& c = run.captures[i];
    // Captures run through the script once per language. Number 13 has 13 / 6 = 2, the third
    // language, and 13 % 6 = 1, the second shot.
    const std::string& language = languages[i / script.size()];
    const ExpectedShot& shot = script[i % script.size()];
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.path, "Screenshots/2340x1080/" + language + "/Screenshot_" + shot.suffix + ".png");
    EXPECT_EQ(c.language, language);
    // The counter starts again at 0 for each language.
    EXPECT_EQ(c.countBefore, static_cast<int>(i % script.size()));
    paths.insert(c.path);
    if (shot.questions.empty()) {
      EXPECT_EQ(c.menu, 11) << "the made-up past results";
      EXPECT_EQ(c.format, shot.format);
      EXPECT_EQ(c.type, shot.type);
      continue;
    }
    EXPECT_EQ(c.menu, 0);
    EXPECT_EQ(c.format, shot.format);
    EXPECT_EQ(c.type, shot.type);
    EXPECT_EQ(c.levelNum, shot.levelNum);
    EXPECT_EQ(c.questions, shot.questions) << "screenshot quizzes are not shuffled";
    const int asked = AskedOf(shot);
    EXPECT_EQ(c.questionNum, asked);
    // The question number counts from 1 and the list from 0. For shot "2" two were asked, so the
    // element is entry 1, which is 5.
    EXPECT_EQ(c.element, shot.questions[static_cast<std::size_t>(asked - 1)]);
    EXPECT_EQ(c.correct, asked) << "every answer is right";
    EXPECT_EQ(c.incorrect, 0);
    if (c.format == "MC") {
      EXPECT_EQ(c.chosenOption, c.element);
    }
  }
  // The set drops duplicates, so 84 entries mean that no picture would overwrite another.
  EXPECT_EQ(paths.size(), 84u);

  EXPECT_EQ(g.autoPlayLanguageNum, 14);
  EXPECT_TRUE(g.isAutoPlay) << "never cleared";
  EXPECT_FALSE(g.menu0_quiz->canvas()->enabled);
  EXPECT_FALSE(g.hasShownEndScoreTransition) << "the end screen is never reached";
  // Runs on past the end to catch a task that is still taking pictures.
  run.h.Ok({{"cmd", "advance"}, {"seconds", 20}});
  EXPECT_EQ(run.captures.size(), 84u) << "nothing more after the end";

  // The made-up spread survives the run where no scripted quiz asked the element; an asked one has its
  // right answer in front.
  const std::set<int> asked = {113, 100, 93, 89, 84, 77, 94};
  const auto history = [&g](int z) { return g.services.prefs.GetString("PT:NZ:" + std::to_string(z) + ":Ans", ""); };
  // Right answers do not show in a history that is already ten times right, so asked and unasked
  // elements look the same here.
  for (int z = 1; z <= 26; ++z) EXPECT_EQ(history(z), "1:1:1:1:1:1:1:1:1:1:") << z;
  for (int z = 76; z <= 118; ++z) {
    // An answer goes in front and the history keeps ten entries. One leading 1 is expected
    // although the element was asked once in each of the fourteen languages.
    EXPECT_EQ(history(z), asked.count(z) ? "1:0:0:0:0:0:0:0:0:0:" : "0:0:0:0:0:0:0:0:0:0:") << z;
  }
  // Element 40 has a fixed mixed history, and none of the scripted name-to-number quizzes asks it.
  EXPECT_EQ(history(40), "1:1:1:1:1:0:1:0:0:0:");
}

// The made-up histories of the periodic-table name-to-number quiz, by atomic number, for a seed.
std::map<int, std::string> MadeUpHistories(const std::string& seed) {
  // Each call plays on a game of its own, so two calls with one seed can be compared.
  AutoplayRun run({"--seed", seed});
  GameController& g = run.h.Game();
  g.currentGameFormat = &GameController::periodicTableGameFormat;
  g.currentGameType = &GameController::nameToAtomicNumber;
  // A short history stored beforehand; the caller expects the full pattern for element 40, which
  // shows that old entries are replaced.
  g.services.prefs.SetString("PT:NZ:40:Ans", "0:");
  g.SetPastResultsForAutoPlay();
  EXPECT_FALSE(g.services.prefs.HasKey("MC:NZ:1:Ans")) << "only the current format and type";
  std::map<int, std::string> histories;
  for (int z = 1; z <= 118; ++z) histories[z] = g.services.prefs.GetString("PT:NZ:" + std::to_string(z) + ":Ans", "");
  return histories;
}

TEST(Autoplay, PastResultsGetTheMadeUpSpread) {
  const std::map<int, std::string> histories = MadeUpHistories("11");
  struct Range {
    // Both bounds are inclusive and count the right answers among ten, so {27, 35, 7, 10} allows
    // 7, 8, 9 or 10 for each element from 27 to 35.
    int firstZ, lastZ, low, high;
  };
  // The ranges cover 1 to 118 except 40, whose history has rights and wrongs mixed and is compared
  // by itself below.
  const Range ranges[] = {{1, 26, 10, 10}, {27, 35, 7, 10}, {36, 39, 5, 10}, {41, 55, 3, 8},
                          {56, 68, 0, 4},  {69, 75, 0, 3},  {76, 118, 0, 0}};
  std::map<std::size_t, std::set<int>> seen;  // range index -> right counts drawn
  for (std::size_t r = 0; r < std::size(ranges); ++r) {
    for (int z = ranges[r].firstZ; z <= ranges[r].lastZ; ++z) {
      const std::string& history = histories.at(z);
      SCOPED_TRACE(z);
      // Ten answers of one digit and a colon each. It has to hold before the loop below indexes up
      // to position 19.
      ASSERT_EQ(history.size(), 20u);
      const int right = static_cast<int>(std::count(history.begin(), history.end(), '1'));
      // Rights first, then wrongs.
      for (int i = 0; i < 10; ++i) {
        // Digits stand at even positions and colons at odd ones. With three rights, positions 0, 2
        // and 4 hold '1' and 6 to 18 hold '0'.
        EXPECT_EQ(history[static_cast<std::size_t>(2 * i)], i < right ? '1' : '0');
        EXPECT_EQ(history[static_cast<std::size_t>(2 * i + 1)], ':');
      }
      EXPECT_GE(right, ranges[r].low);
      EXPECT_LE(right, ranges[r].high);
      seen[r].insert(right);
    }
  }
  // Index 3 is the range 41 to 55. Its fifteen elements can each have six different counts, so a
  // single value for all would point to a constant.
  EXPECT_GT(seen[3].size(), 1u) << "the 41..55 counts are drawn, not fixed";
  EXPECT_EQ(histories.at(40), "1:1:1:1:1:0:1:0:0:0:");
  EXPECT_EQ(MadeUpHistories("11"), histories) << "the same seed gives the same spread";
}

TEST(Autoplay, RecordingModeTakesNoScreenshotsAndSwitchesTheRecorder) {
  // Adds the recorder node, switched off, to the scene; the script is expected to switch it on and
  // off.
  const std::string recorderCanvas = R"(<node name="developerTools" stretch="true"><canvas/>
    <node name="appPreviewRecorder" active="false"/>
  </node>)";
  AutoplayRun run({"--seed", "5"}, recorderCanvas);
  GameController& g = run.h.Game();
  ASSERT_NE(g.appPreviewRecorder, nullptr);
  g.autoPlayLanguageLimit = 2;
  // Read before the script starts and compared after it, with "none" marking a key that does not
  // exist, so a history that appears or changes is noticed.
  const std::string zirconium = g.services.prefs.GetString("PT:NZ:40:Ans", "none");
  g.ClickAutoPlay(false);
  EXPECT_FALSE(g.allowScreeshots);
  EXPECT_TRUE(g.allowRecordings);

  std::vector<bool> recorderStates;
  std::set<int> stepsSeen;
  std::map<int, std::multiset<int>> listsByStep;
  ASSERT_TRUE(run.PlayToEnd(1000, [&] {
    const bool active = g.appPreviewRecorder->ActiveSelf();
    // Keeps changes and not samples, so two languages come out as off, on, off, on, off however
    // long each state lasts.
    if (recorderStates.empty() || recorderStates.back() != active) recorderStates.push_back(active);
    stepsSeen.insert(g.autoPlayGameNum);
    if (g.currentMenu == 0) {
      // A multiset compares the questions without their order but still notices one that is
      // repeated. Each sample replaces the one before it for the same step.
      listsByStep[g.autoPlayGameNum] =
          std::multiset<int>(g.questionListShuffled.begin(), g.questionListShuffled.end());
    }
  }));
  EXPECT_TRUE(run.captures.empty());
  EXPECT_EQ(recorderStates, (std::vector<bool>{false, true, false, true, false})) << "on and off per language";
  EXPECT_EQ(stepsSeen.count(4), 0u) << "the 26-element quiz is skipped: its step is never the current one";
  EXPECT_EQ(listsByStep[1], (std::multiset<int>{9, 86, 57, 13, 19}));
  EXPECT_EQ(listsByStep[3], (std::multiset<int>{54, 50, 34, 11}));
  EXPECT_EQ(g.services.prefs.GetString("PT:NZ:40:Ans", "none"), zirconium) << "no made-up histories";
  EXPECT_EQ(g.autoPlayLanguageNum, 2);
}

TEST(Autoplay, AScreenshotThatCannotBeWrittenIsLoggedAndTheRunGoesOn) {
  AutoplayRun run({"--seed", "2"});
  run.captureSucceeds = false;
  GameController& g = run.h.Game();
  g.autoPlayLanguageLimit = 1;
  run.h.Ok({{"cmd", "log"}});
  g.ClickAutoPlay(true);
  ASSERT_TRUE(run.PlayToEnd(1000));
  // The callback records a capture before it reports failure, so six entries mean that the script
  // went through all its pictures for the one language.
  EXPECT_EQ(run.captures.size(), 6u);
  int failures = 0;
  const auto log = run.h.Ok({{"cmd", "log"}});
  for (const auto& line : log["lines"]) {
    // No screen size was given to this run, so the path carries the default 1920x1080.
    if (line.get<std::string>().find("cannot write the screenshot 'Screenshots/1920x1080/") != std::string::npos) {
      ++failures;
    }
  }
  EXPECT_EQ(failures, 6);
}

// Empties what an earlier run left behind, since old pictures would count as written by the new
// one.
fs::path FreshFolder(const std::string& name) {
  const fs::path folder = testing::TempPath(name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The full script writes 84 files and takes some seconds; the first two languages show the same.
TEST(AutoplayExecutable, WritesSixPngsPerLanguageUnderTheWorkingFolderAndExits) {
  const fs::path folder = FreshFolder("autoplay_run");
  // The preferences file goes into the same fresh folder, so the run does not touch a player's
  // own. The folder is also the working folder, under which the pictures are written.
  const testing::ProcessResult run = testing::RunValence(
      "--headless --autoplay screenshots --autoplay-languages 2 --seed 4 --screen 2340x1080 --prefs " +
          (folder / "p.sqlite").string(),
      folder.string());
  ASSERT_EQ(run.status, 0) << run.output;
  std::set<std::string> written;
  for (const auto& entry : fs::recursive_directory_iterator(folder / "Screenshots")) {
    if (!entry.is_regular_file()) continue;
    written.insert(fs::relative(entry.path(), folder).string());
    std::ifstream png(entry.path(), std::ios::binary);
    std::array<char, 8> signature{};
    // A PNG file has the letters PNG in bytes 1 to 3 of its 8-byte signature. The array starts as
    // zeros, so an empty file fails the comparison.
    png.read(signature.data(), signature.size());
    EXPECT_EQ(std::string(signature.data() + 1, 3), "PNG") << entry.path();
  }
  std::set<std::string> expected;
  for (const char* language : {"English", "French"}) {
    for (const char* suffix : {"1", "2", "3", "4", "5", "6"}) {
      expected.insert(std::string("Screenshots/2340x1080/") + language + "/Screenshot_" + suffix + ".png");
    }
  }
  // Comparing whole sets reports a missing picture as well as an unexpected one.
  EXPECT_EQ(written, expected);
}

TEST(AutoplayExecutable, AnUnwritableFolderGivesOneLinePerScreenshotAndStillEnds) {
  const fs::path folder = FreshFolder("autoplay_blocked");
  // A plain file takes the folder's name, so the folder cannot be created. The temporary stream
  // closes at the end of this statement, before the game starts.
  std::ofstream(folder / "Screenshots") << "a file where the folder should be";
  const testing::ProcessResult run = testing::RunValence(
      "--headless --autoplay screenshots --autoplay-languages 1 --prefs " + (folder / "p.sqlite").string(),
      folder.string());
  EXPECT_EQ(run.status, 0);
  std::size_t lines = 0;
  // The search resumes one character after each match, so every message is counted once, and it
  // stops when find returns npos.
  for (std::size_t at = run.output.find("cannot write the screenshot"); at != std::string::npos;
       at = run.output.find("cannot write the screenshot", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 6u) << run.output;
}

}  // namespace
}  // namespace valence
