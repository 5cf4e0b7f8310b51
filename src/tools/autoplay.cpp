// SPDX-License-Identifier: GPL-3.0-or-later
// The self-playing script: per language the menus with a made-up past-results screen, then five scripted
// quizzes answered correctly, with a screenshot at the end of each in screenshot mode.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/device/device_info.h"
#include "platform/core/frame_tasks.h"
#include "platform/core/log.h"
#include "platform/store/preferences_store.h"
#include "platform/core/random.h"
#include "quiz/game_controller.h"
#include "ui/scene_edits.h"

namespace valence {

using platform::WaitForSeconds;

namespace {

// One scripted quiz of the table of steps 0 to 4.
struct ScriptedQuiz {
  // Ends up in the screenshot's file name, after "Screenshot_".
  const char* suffix;
  GameFormat* format;
  GameType* type;
  const PeriodicTableSpecs* level;
  std::vector<int> questions;
  bool shuffle;
  // Becomes autoPlayQuestionNumMax. It equals the length of the list except in step 1, which lists
  // three questions for a max of 2.
  int max;
};

// In screenshot mode no step shuffles, so the questions keep the order written here. Otherwise
// steps 0 to 2 shuffle, and steps 0 and 2 also use shorter lists. Suffix "5" is missing because
// AutoPlay gives it to the past-results screen.
ScriptedQuiz ScriptedQuizFor(int step, bool screenshots) {
  using G = GameController;
  switch (step) {
    case 0:
      if (screenshots) {
        return {"1", &G::periodicTableGameFormat, &G::nameToAtomicNumber, &G::level8,
                {113, 100, 93, 89, 84, 77, 71, 64, 56, 55, 54, 50, 48, 41, 30, 27, 22, 15, 13, 11, 10, 94},
                false, 22};
      }
      return {"1", &G::periodicTableGameFormat, &G::nameToAtomicNumber, &G::level6, {9, 86, 57, 13, 19}, true, 5};
    case 1:
      return {"2", &G::multipleChoiceGameFormat, &G::atomicWeightToName, &G::level1, {4, 5, 12}, !screenshots, 2};
    case 2:
      if (screenshots) {
        return {"3", &G::periodicTableGameFormat, &G::nameToAtomicNumber, &G::level4,
                {54, 50, 38, 34, 19, 15, 13, 11, 10, 2, 3}, false, 11};
      }
      return {"3", &G::periodicTableGameFormat, &G::nameToAtomicNumber, &G::level4, {54, 50, 34, 11}, true, 4};
    case 3:
      return {"4", &G::periodicTableGameFormat, &G::nameToAtomicNumber, &G::level3,
              {34, 19, 15, 13, 12, 10, 2, 3}, false, 8};
    default:
      return {"6", &G::multipleChoiceGameFormat, &G::atomicNumberToName, &G::level6, {11, 22}, false, 2};
  }
}

// The made-up number of right answers among ten for atomic number z: [low, high] inclusive.
struct RightAnswerRange {
  int lastZ, low, high;
};
// Rows must ascend by lastZ, since the first row that reaches z wins. Z 30 is past 26 but within
// 35, so it draws from 7 to 10.
constexpr RightAnswerRange kRightAnswers[] = {
    {26, 10, 10}, {35, 7, 10}, {40, 5, 10}, {55, 3, 8}, {68, 0, 4}, {75, 0, 3}, {118, 0, 0},
};
// The element the past-results screenshot selects shows a mixed history rather than a drawn one.
constexpr int kShownElement = 40;
// Ten entries, six of them right, each closed by its colon as IsHistoryInForm requires.
constexpr const char* kShownElementHistory = "1:1:1:1:1:0:1:0:0:0:";


}  // namespace

// Starts the script from the first language. Step -1 makes the first AutoPlay call run the menus,
// and exactly one of the screenshot and recording modes is on.
void GameController::ClickAutoPlay(bool isCaptureScreenshot) {
  allowScreeshots = isCaptureScreenshot;
  allowRecordings = !isCaptureScreenshot;
  autoPlayLanguageNum = 0;
  screenshotCount = 0;
  autoPlayGameNum = -1;
  autoPlayQuestionNum = 0;
  autoPlayQuestionNumMax = 4;
  AutoPlay();
}

// A limit that is zero, negative or not below the number of languages means all of them. With 14
// languages and a limit of 2, the script ends once autoPlayLanguageNum reaches 2, after languages
// 0 and 1.
bool GameController::AutoPlayHasEnded() const {
  const int count = static_cast<int>(gameLanguages.size());
  const int limit = autoPlayLanguageLimit > 0 && autoPlayLanguageLimit < count ? autoPlayLanguageLimit : count;
  return isAutoPlay && autoPlayLanguageNum >= limit;
}

// Each call takes one step of the script: -1 shows the menus, 0 to 4 are the quizzes, and 5 moves
// to the next language and begins again at -1. The steps run as tasks, so this returns before they
// are finished, and the next call continues from autoPlayGameNum.
void GameController::AutoPlay() {
  const int g = autoPlayGameNum;
  // Must come before the check below, because AutoPlayHasEnded is false while this flag is off.
  isAutoPlay = true;
  // Advanced before any step runs, so that a nested or later call takes the next step and not this
  // one again.
  autoPlayGameNum = g + 1;
  if (AutoPlayHasEnded()) return;

  if (g == -1) {
    autoPlayScreenshotSuffix = "5";
    currentLanguage = gameLanguages[static_cast<std::size_t>(autoPlayLanguageNum)];
    if (gameTranslations) gameTranslations->ChangeGameLanguage(currentLanguage);
    services.tasks.Start(MenuAutoPlay());
    return;
  }
  // The nested call goes only one level deep: at step -1 it starts the menu task and returns.
  if (g == 5) {
    SetCanvasEnabled(menu0_quiz, false);
    screenshotCount = 0;
    ++autoPlayLanguageNum;
    if (AutoPlayHasEnded()) return;
    autoPlayGameNum = -1;
    AutoPlay();
    return;
  }
  if (g < -1 || g > 5) return;  // only a stray call after the end lands here
  // Step 3 belongs to screenshot mode alone. The step number is already 4 here, so the nested call
  // goes straight to the last quiz.
  if (g == 3 && !allowScreeshots) {
    AutoPlay();
    return;
  }

  ScriptedQuiz quiz = ScriptedQuizFor(g, allowScreeshots);
  autoPlayScreenshotSuffix = quiz.suffix;
  currentGameFormat = quiz.format;
  currentGameType = quiz.type;
  currentLevel = quiz.level;
  questionListShuffled = std::move(quiz.questions);
  if (quiz.shuffle) ShuffleNumbers(questionListShuffled);
  autoPlayQuestionNumMax = quiz.max;
  autoPlayQuestionNum = 0;
  // Steps 1 and 4 are multiple choice and leave this flag as it was.
  if (g == 0 || g == 2) currentlyShowingFullPT = true;
  if (g == 3) currentlyShowingFullPT = false;
  if (g == 0) {
    services.tasks.Start(ShowMenu(0, ButtonTransition::Large, m1_Start_Button, false));
  } else {
    services.tasks.Start(StartQuiz());
  }
}

// Both modes share the opening. A recording then hands over to the first quiz, while screenshot
// mode goes on to fill in histories, open the past-results screen and capture it before calling
// AutoPlay itself.
platform::Task GameController::MenuAutoPlay() {
  currentGameFormat = &periodicTableGameFormat;
  currentGameType = &nameToAtomicNumber;
  UpdatePastResultsMoreInfo(periodicTable.Elements.front());
  services.tasks.Start(ShowMenu(1, ButtonTransition::None, nullptr, true));

  if (allowRecordings) {
    co_await WaitForSeconds{1.4};
    if (appPreviewRecorder) appPreviewRecorder->SetActive(true);
  }
  AdjustMenuLayout();
  services.prefs.SetString("currentLevel", "6");
  co_await ShowPreviousQuestionAnswerConfig_IE();
  co_await WaitForSeconds{2.1};
  if (allowRecordings) {
    AutoPlay();
    co_return;
  }

  SetPastResultsForAutoPlay();
  co_await ShowMenu(4, ButtonTransition::Large, m1_Start_Button, false);
  co_await WaitForSeconds{1};
  // BackTarget reads this for menu 11, so going back from the past results leads to the menu open
  // now.
  previousMenuBeforePastResultsMenu = currentMenu;
  co_await ShowMenu(11, ButtonTransition::None, nullptr, false);
  co_await WaitForSeconds{1};
  // Relies on the elements lying in order of atomic number: Z 40 is at index 39.
  ClickPastResultsMoreInfoElement(&periodicTable.Elements[kShownElement - 1]);
  co_await WaitForSeconds{1};
  AutoCaptureScreenshot(autoPlayScreenshotSuffix);
  co_await WaitForSeconds{0.5};
  co_await ShowMenu(4, ButtonTransition::None, nullptr, false);
  co_await WaitForSeconds{1};
  AutoPlay();
}

// Replaces the stored history of every element in the preferences, whatever was there before.
void GameController::SetPastResultsForAutoPlay() {
  for (const Element& element : periodicTable.Elements) {
    const int z = element.AtomicNumber;
    std::string history;
    if (z == kShownElement) {
      history = kShownElementHistory;
    } else {
      int right = 0;
      for (const RightAnswerRange& range : kRightAnswers) {
        if (z <= range.lastZ) {
          // The upper bound of Range is exclusive, hence the + 1: for Z 50 the row {55, 3, 8} asks
          // for Range(3, 9) and gives 3 to 8.
          right = services.random.Range(range.low, range.high + 1);
          break;
        }
      }
      // The right answers come first, which makes them the newest: 3 right gives three "1:" and
      // then seven "0:".
      for (int i = 0; i < 10; ++i) history += i < right ? "1:" : "0:";
    }
    services.prefs.SetString(GetPreviousAnsKey(element), history);
  }
}

platform::Task GameController::AutoClickAnswer() {
  if (currentGameFormat == &periodicTableGameFormat) {
    // Question numbers 0 and 1 get the longer wait in both modes; later ones go faster, most of
    // all for screenshots.
    const double wait = autoPlayQuestionNum <= 1 ? 1.5 : allowScreeshots ? 0.45 : 1.1;
    co_await WaitForSeconds{wait};
    // Looked at only after the wait, because the current element can change while the task is
    // suspended.
    if (currentElement) ClickElement(currentElement->QuizElement);
  } else if (currentGameFormat == &multipleChoiceGameFormat) {
    co_await WaitForSeconds{1.75};
    for (MultipleChoiceOption& option : multipleChoiceOptions) {
      if (currentElement && option.Element == currentElement) ClickMultipleChoiceOption(&option);
    }
  }
}

// On a 1920 by 1080 screen, suffix "5" in English gives
// "Screenshots/1920x1080/English/Screenshot_5.png".
std::string GameController::AutoPlayScreenshotPath(const std::string& customSuffix) const {
  return "Screenshots/" + std::to_string(services.device.screenWidth) + "x" +
         std::to_string(services.device.screenHeight) + "/" + (currentLanguage ? currentLanguage->name : "") +
         "/Screenshot_" + customSuffix + ".png";
}

// Does nothing outside screenshot mode. A capture hook that is not set is logged like a failed
// write, and only a successful capture is counted.
void GameController::AutoCaptureScreenshot(std::string customSuffix) {
  if (!allowScreeshots) return;
  const std::string path = AutoPlayScreenshotPath(customSuffix);
  if (!services.captureScreen || !services.captureScreen(path)) {
    services.log.Write("autoplay: cannot write the screenshot '" + path + "'");
    return;
  }
  ++screenshotCount;
}

}  // namespace valence
