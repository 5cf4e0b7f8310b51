// SPDX-License-Identifier: GPL-3.0-or-later
// The quiz run common to every answer format: preparing the screen, the question list, each question,
// the score, the clock and the answer flow.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/random.h"
#include "quiz/game_controller.h"
#include "ui/label_access.h"
#include "ui/scene_edits.h"
#include "ui/transitions.h"

namespace valence {

using platform::NextFrame;
using platform::WaitForSeconds;

namespace {
// Frame times are floats: a sum of them may fall a hair short of the whole second it stands for.
constexpr double kClockTolerance = 1e-6;

// Null is accepted here and in the helper below, because QuestionLabels leaves a place null when
// the box has too few labels.
void SetLocalY(platform::UiNode* node, float y) {
  if (!node) return;
  platform::Vector3 p = node->LocalPosition();
  p.y = y;
  node->SetLocalPosition(p);
}
void SetMaxFontSize(platform::UiNode* node, float size) {
  if (node && node->label()) node->label()->fontSizeMax = size;
}
}  // namespace

std::array<platform::UiNode*, 3> GameController::QuestionLabels() const {
  std::array<UiNode*, 3> labels{};
  if (!questionElement) return labels;
  std::size_t k = 0;
  // The roles come from the visiting order: the first rich label is the primary line, the second
  // the secondary and the third the caption. Reordering these nodes in the scene would swap their
  // texts; further labels are ignored.
  questionElement->Visit([&](UiNode& n) {
    if (k < labels.size() && n.richLabel()) labels[k++] = &n;
  });
  return labels;
}

// Picks the answer format by the identity of its record, switches the other formats' parts off and
// its own on, then waits for that format's own start routine. A format that matches none of the
// three starts no quiz.
platform::Task GameController::StartQuiz() {
  // A review quiz asks again what is due now (a restart too).
  if (currentGameMode == kReviewMode) PrepareReviewLevel();
  SaveScrollerPositions();
  SetCanvasEnabled(menu0_quiz, true);
  SetCanvasEnabled(q_Objects, true);
  isNewHighScore = false;
  if (currentGameFormat == &periodicTableGameFormat) {
    SetCanvasEnabled(q_quizTableParent, true);
    SetCanvasEnabled(multipleChoice, false);
    SetActive(q_textInputQuiz, false);
    // The question box stays hidden here until the table format's fade-in has finished its short
    // wait and shows it.
    SetActive(questionElement, false);
    SetActive(q_ZoomButton, true);
    SetActive(timer, true);
    co_await StartQuizPeriodicTable();
  } else if (currentGameFormat == &multipleChoiceGameFormat) {
    SetCanvasEnabled(q_quizTableParent, false);
    SetActive(q_ZoomButton, false);
    SetCanvasEnabled(multipleChoice, true);
    SetActive(q_textInputQuiz, false);
    co_await StartQuizMultipleChoice();
  } else if (currentGameFormat == &textInputGameFormat) {
    SetCanvasEnabled(q_quizTableParent, false);
    SetActive(q_ZoomButton, false);
    SetCanvasEnabled(multipleChoice, false);
    SetActive(q_textInputQuiz, true);
    co_await StartQuizTextInput();
  }
  co_await NextFrame{};
}

platform::Task GameController::StartQuizMultipleChoice() {
  BackButtonTransition(false);
  UpdateMultipleChoiceTextFormats();
  // The options start at scale zero, so they are out of sight while the question and their
  // contents are being set.
  SetMultipleChoiceOptionScaleToZero();
  services.tasks.Start(InitializeMultipleChoiceOptions());
  InitializeQuestionElement();
  InitializeQuestionParameters();
  // The element asked is chosen by NewQuestion at the end of InitializeQuestionParameters, so the
  // options are renewed after it.
  NewMultipleChoiceOptions();
  co_await QuestionElementFadeInOut(questionElement, true, 5);
}

platform::Task GameController::StartQuizTextInput() {
  if (UiNode* field = TextInputFieldInUse(); field && field->inputField() && currentGameType) {
    auto& keyboard = field->inputField()->keyboardType;
    // An atomic number needs digits alone, while a weight also needs a decimal mark, hence the
    // keyboard with punctuation. Other question types take names or symbols.
    if (currentGameType == &nameToAtomicNumber) keyboard = platform::KeyboardType::NumberPad;
    else if (currentGameType == &nameToAtomicWeight) keyboard = platform::KeyboardType::NumbersAndPunctuation;
    else keyboard = platform::KeyboardType::Default;
  }
  InitializeQuestionElement();
  InitializeQuestionParameters();
  services.tasks.Start(InitializeTextInput());
  co_await QuestionElementFadeInOut(questionElement, true, 5);
}

namespace {
// Shared by the two question types that show a caption, pages 4 and 6, so that their lines sit
// alike.
constexpr float kCaptionY = 36;
constexpr float kCaptionedPrimaryY = -14;
}  // namespace

// Sets place, size, colour and label layout for the current format and question type. The texts,
// apart from the caption, come from NewQuestion, which switches on the same page numbers; a new
// type needs a case in both.
void GameController::InitializeQuestionElement() {
  if (!questionElement) return;
  if (currentGameFormat == &textInputGameFormat) {
    questionElement->SetLocalPosition({4, 295, 0});
    questionElement->SetSize({225, 223});
  } else {
    questionElement->SetLocalPosition({4, 272, 0});
    questionElement->SetSize({224, 242});
  }
  if (questionElement->image()) questionElement->image()->color = questionElementBackgroundColor;
  const auto [primary, secondary, caption] = QuestionLabels();
  switch (currentGameType ? currentGameType->page : 0) {
    case 1:
    case 3:
      SetLocalY(primary, 28);
      SetMaxFontSize(primary, 75);
      SetLocalY(secondary, -51);
      SetMaxFontSize(secondary, 37.5f);
      // An earlier quiz of another type may have left the caption on, so types without one switch
      // it off explicitly.
      SetActive(caption, false);
      break;
    case 2:
      // NewQuestion blanks this label and replaces the limit with the language's own font size
      // when a language is set; the name goes on the secondary label.
      SetMaxFontSize(primary, 55);
      SetLocalY(secondary, 4.5f);
      SetMaxFontSize(secondary, 50);
      SetActive(caption, false);
      break;
    // A caption over one line: the pair sits in the middle of the box, not where two lines would.
    case 4:
      SetLocalY(primary, kCaptionedPrimaryY);
      SetMaxFontSize(primary, 75);
      SetActive(caption, true);
      SetLocalY(caption, kCaptionY);
      SetLabelText(caption, AtomicNumberCaption());
      break;
    case 5:
      SetLocalY(primary, 5);
      SetMaxFontSize(primary, 75);
      SetActive(caption, false);
      break;
    case 6:
      SetLocalY(primary, kCaptionedPrimaryY);
      SetMaxFontSize(primary, 60);
      SetActive(caption, true);
      SetLocalY(caption, kCaptionY);
      SetLabelText(caption, AtomicWeightCaption());
      break;
    default:
      break;
  }
}

void GameController::InitializeQuestionParameters() {
  // Automatic play brings its own question list, which is used as it stands, without a shuffle.
  if (!isAutoPlay && currentLevel) {
    questionListShuffled.assign(currentLevel->questions.begin(), currentLevel->questions.end());
    ShuffleNumbers(questionListShuffled);
  }
  if (currentLevel == &level26) {
    // Taking the first 20 of a shuffled list draws 20 different elements at random. A shorter list
    // is used whole.
    numOfQuestions = std::min(20, static_cast<int>(questionListShuffled.size()));
    questionListShuffled.resize(static_cast<std::size_t>(numOfQuestions));
  } else {
    numOfQuestions = static_cast<int>(questionListShuffled.size());
  }
  // The counters have to be reset before NewQuestion, which uses currentQuestionNum as the index
  // of the next question.
  currentQuestionNum = 0;
  timerVal = 0;
  correctVal = 0;
  incorrectVal = 0;
  UpdateScoreText();
  NewQuestion();
  // A timer left from the previous run would go on writing the same label and timerVal, because
  // startTimer sets timerOn again for both.
  if (timerIE) services.tasks.Stop(timerIE);
  timerIE = services.tasks.Start(startTimer());
}

std::vector<int>& GameController::ShuffleNumbers(std::vector<int>& nums) {
  const int n = static_cast<int>(nums.size());
  for (int i = 0; i < n; ++i) {
    // Place i is swapped with one drawn from i onward, so the places before it are settled. Draws
    // of 2, 2, 2 turn {1, 2, 3} into {3, 2, 1} and then {3, 1, 2}. The swap needs j to stay below
    // n.
    const int j = services.random.Range(i, n);
    std::swap(nums[static_cast<std::size_t>(i)], nums[static_cast<std::size_t>(j)]);
  }
  return nums;
}

void GameController::NewQuestion() {
  // The index of the question counts from 0 while currentQuestionNum counts from 1, so after this
  // call the question on screen is at currentQuestionNum - 1, as AnswerTransition expects.
  const int k = currentQuestionNum;
  currentQuestionNum = k + 1;
  if (isAutoPlay) ++autoPlayQuestionNum;
  // Past the end of the list the counters still advance, but the current element and the labels
  // stay as they were.
  if (currentQuestionNum <= numOfQuestions && k < static_cast<int>(questionListShuffled.size())) {
    const int z = questionListShuffled[static_cast<std::size_t>(k)];
    if (z >= 1 && z <= static_cast<int>(periodicTable.Elements.size())) {
      currentElement = &periodicTable.Elements[static_cast<std::size_t>(z - 1)];
      const auto [primary, secondary, caption] = QuestionLabels();
      const std::string number = ShapeForCurrentLanguage(std::to_string(z));
      const std::string name = GetLocalizedElementName(z, false);
      switch (currentGameType ? currentGameType->page : 0) {
        case 1: SetLabelText(primary, currentElement->AtomicSymbol); SetLabelText(secondary, name); break;
        case 2:
          // Unused labels are set to an empty text so that nothing from a previous question type
          // remains.
          SetLabelText(primary, "");
          if (currentLanguage) SetMaxFontSize(primary, currentLanguage->fontSize);
          SetLabelText(secondary, name);
          break;
        case 3: SetLabelText(primary, currentElement->AtomicSymbol); SetLabelText(secondary, name); break;
        case 4: SetLabelText(primary, number); SetLabelText(secondary, ""); break;
        case 5: SetLabelText(primary, currentElement->AtomicSymbol); SetLabelText(secondary, ""); break;
        case 6: SetLabelText(primary, GetLocalizedAtomicWeightString(*currentElement, true)); SetLabelText(secondary, ""); break;
        default: break;
      }
    }
  }
  if (isAutoPlay) services.tasks.Start(AutoClickAnswer());
}

// To be called exactly once per answer: the sum of the two counters decides when the quiz is over.
void GameController::UpdateScore(bool addCorrectPoint) {
  if (addCorrectPoint) {
    ++correctVal;
  } else {
    ++incorrectVal;
  }
  UpdateScoreText();
}

std::string GameController::UpdateScoreText() {
  // The sprite tags are rich text that draws an icon before each count. With 7 right and 2 wrong
  // the text is "<sprite=0>7   <sprite=1>2", its digits shaped for the language.
  std::string text = "<sprite=0>" + ShapeForCurrentLanguage(std::to_string(correctVal)) + "   <sprite=1>" +
                     ShapeForCurrentLanguage(std::to_string(incorrectVal));
  SetLabelText(score, text);
  return text;
}

platform::Task GameController::startTimer() {
  // One below the first reading, so the first pass of the loop sees a change and writes the label
  // at once, starting from 0:00.
  timerVal = -1;
  // For screenshots the clock starts later: the first reading is 41 in the table format and 11 in
  // the others.
  if (isAutoPlay && allowScreeshots) timerVal = currentGameFormat == &periodicTableGameFormat ? 40 : 10;
  timerOn = true;
  // Seconds are counted from the clock, not from waits: a wait ends on the first frame after its second,
  // and those overshoots would add up to a slow clock (and better best times) at uneven frame times. The
  // unscaled clock is the wall clock in a window, where frame times are capped after a stall.
  const int firstReading = timerVal + 1;
  const double start = (co_await platform::CurrentClock{}).unscaledTime;
  while (timerOn) {
    const double elapsed = (co_await platform::CurrentClock{}).unscaledTime - start;
    // An elapsed time of 2.9999995 counts as 3 seconds thanks to the tolerance, instead of showing
    // 2 for another round.
    const int reading = firstReading + static_cast<int>(std::floor(elapsed + kClockTolerance));
    if (reading != timerVal) {
      timerVal = reading;
      SetLabelText(timer, ConvertSecToMinSec(timerVal));
    }
    // Woken for the next reading only, so that a still question lets the frame loop sleep.
    const double untilNextReading = static_cast<double>(reading + 1 - firstReading) - kClockTolerance - elapsed;
    co_await platform::WaitForUnscaledSeconds{std::max(untilNextReading, 0.0)};
  }
}

void GameController::StopTimer() {
  // The loop condition is cleared as well as the task stopped; timerVal keeps the last reading.
  timerOn = false;
  if (timerIE) services.tasks.Stop(timerIE);
}

std::string GameController::ConvertSecToMinSec(int timeInSeconds) const {
  // Minutes are rounded down for negative times too, which keeps the seconds between 0 and 59: 125
  // gives 2:05, and -5 gives -1 minutes and 55 seconds.
  const int minutes = timeInSeconds >= 0 ? timeInSeconds / 60 : -((-timeInSeconds + 59) / 60);
  const int seconds = timeInSeconds - 60 * minutes;
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", minutes, seconds);
  return ShapeForCurrentLanguage(text);
}

platform::Task GameController::QuestionElementFadeInOut(UiNode* obj, bool isFadeIn, float speed) {
  const float from = isFadeIn ? 0.0f : 1.0f;
  const float to = isFadeIn ? 1.0f : 0.0f;
  services.tasks.Start(Transitions::FadeImageLerp(obj, from, to, speed));
  // The labels fade at three times the speed of the box, so on the way in they are readable before
  // it has finished. They are left out when the box is not active in the hierarchy.
  if (obj && obj->ActiveInHierarchy()) {
    obj->Visit(
        [&](UiNode& n) {
          if (n.richLabel()) services.tasks.Start(Transitions::FadeTextMeshLerp(&n, from, to, speed * 3));
        },
        false);
  }
  // Just the scaling is awaited; the fades run beside it as tasks of their own. On the way in the
  // box grows from half size, on the way out it shrinks to nothing.
  co_await Transitions::ScaleLerp(obj, isFadeIn ? 0.5f : 1.0f, to, speed);
}

platform::Task GameController::AnswerTransition(const Element* selectedElement) {
  const bool textInput = currentGameFormat == &textInputGameFormat;
  // Each kind of format has its own flag to hold off further input. It is cleared before the first
  // wait, so a second answer cannot slip in while this one is being played out.
  if (textInput) {
    canStartQuiz = false;
  } else {
    canClickButtons = false;
  }
  Element* c = currentElement;
  const Element* s = selectedElement;
  if (!c || !s) {
    // Nothing has been scored yet, so with no question or no selection the flag is simply given
    // back.
    if (textInput) canStartQuiz = true;
    else canClickButtons = true;
    co_return;
  }
  bool right = s->AtomicNumber == c->AtomicNumber;
  // When the question is a weight, elements that share it cannot be told apart, so any of them is
  // right. Where the asked weight is zero, the tapped one must be zero too and the mass numbers
  // must match.
  if (!right && currentGameFormat == &periodicTableGameFormat && currentGameType == &atomicWeightToName) {
    right = c->AtomicWeight.IsZero() ? s->AtomicWeight.IsZero() && s->MassNumber == c->MassNumber
                                     : s->AtomicWeight == c->AtomicWeight;
  }
  if (right) {
    const Element* correct = c;
    const auto at = static_cast<std::size_t>(currentQuestionNum - 1);
    // Points at the place of the current question, so a match found before it belongs to an
    // element already asked. The minimum keeps the iterator within the list.
    const auto asked = questionListShuffled.begin() + static_cast<std::ptrdiff_t>(std::min(at, questionListShuffled.size()));
    const auto other = std::find(questionListShuffled.begin(), questionListShuffled.end(), s->AtomicNumber);
    // An element already answered keeps its one answer; its cell takes no taps, so this is only a guard.
    const bool alreadyAsked = other < asked;
    if (s->AtomicNumber != c->AtomicNumber && at < questionListShuffled.size() && !alreadyAsked &&
        s->AtomicNumber >= 1 && s->AtomicNumber <= static_cast<int>(periodicTable.Elements.size())) {
      // Right by the same weight: the tapped element counts as the one asked now, in its history, its
      // flags and its end-screen row, and the asked one is asked in its place later. When it is not among
      // the run's questions (the random-20 level offers the whole table) it only takes the current place.
      if (other != questionListShuffled.end()) *other = c->AtomicNumber;
      // With {5, 8, 9}, place 0 being asked and 9 tapped, the list becomes {9, 8, 5}: 9 is
      // answered now and 5 comes up last. Each element still appears once.
      questionListShuffled[at] = s->AtomicNumber;
      currentElement = &periodicTable.Elements[static_cast<std::size_t>(s->AtomicNumber - 1)];
      correct = currentElement;
    }
    PlayAnswerFeedbackAudio(true);
    UpdateScore(true);
    UpdatePreviousAnswersScores(true);
    // Tested after UpdateScore, so the sum already includes this answer, and before the animation
    // of the last answer begins.
    if (correctVal + incorrectVal == numOfQuestions) LayOutBackgroundSquaresAhead();
    if (currentGameFormat == &periodicTableGameFormat) {
      if (isAutoPlay && allowScreeshots && autoPlayQuestionNum == autoPlayQuestionNumMax) {
        co_await WaitForSeconds{0.2};
        AutoCaptureScreenshot(autoPlayScreenshotSuffix);
        co_await WaitForSeconds{0.3};
      }
      // Not awaited: the cell sinks to 0.8 while the question box flies towards it, and the
      // transition later grows it back from that scale.
      services.tasks.Start(PressButtonInward(s->QuizElement, true));
      co_await PeriodicTableAnswerTransition(s, correct, true);
    } else if (currentGameFormat == &multipleChoiceGameFormat) {
      co_await MultipleChoiceAnswerTransition(
          selectedMultipleChoiceOption ? selectedMultipleChoiceOption->OptionObject : nullptr, true);
    } else if (textInput) {
      co_await TextInputAnswerTransition(true, s, correct);
    }
  } else {
    PlayAnswerFeedbackAudio(false);
    UiNode* correctBox = nullptr;
    if (currentGameFormat == &periodicTableGameFormat) {
      services.tasks.Start(PressButtonInward(s->QuizElement, false));
    } else if (currentGameFormat == &multipleChoiceGameFormat) {
      // The transition needs the box of the right answer rather than the one tapped, so the option
      // that offers the asked element is looked up.
      for (const MultipleChoiceOption& option : multipleChoiceOptions) {
        if (option.Element && option.Element->AtomicNumber == c->AtomicNumber) correctBox = option.OptionObject;
      }
    }
    UpdateScore(false);
    UpdatePreviousAnswersScores(false);
    if (correctVal + incorrectVal == numOfQuestions) LayOutBackgroundSquaresAhead();
    // Remembers what was chosen in place of this element; a later wrong answer to the same element
    // replaces it.
    c->MostRecentIncorrectAnswer = s;
    if (currentGameFormat == &periodicTableGameFormat) {
      services.tasks.Start(Transitions::ScaleLerp(questionElement, 1, 1.05f, 5));
      // The shake is left out when motion is reduced, while the slight growth of the box remains.
      // When it does run, the flight waits for it to end.
      if (!MotionReduced()) co_await Transitions::ShakeLerp(questionElement, 0, 8, 8);
      co_await PeriodicTableAnswerTransition(s, c, false);
    } else if (currentGameFormat == &multipleChoiceGameFormat) {
      co_await MultipleChoiceAnswerTransition(correctBox, false);
    } else if (textInput) {
      co_await TextInputAnswerTransition(false, s, c);
    }
  }
  // The format's transition has also brought in the next question or handed over to the end screen
  // by now, so input was held off for all of that.
  if (textInput) {
    canStartQuiz = true;
  } else if (currentMenu == 0) {
    // After the last answer the end screen's switch owns the lock until its entrance has ended.
    canClickButtons = true;
  }
  co_await NextFrame{};
}

platform::Task GameController::PressButtonInward(UiNode* obj, bool correct) {
  if (correct) {
    co_await Transitions::ScaleLerp(obj, 1, 0.8f, 10);
    co_return;
  }
  // Scaling and turning have the same speed and so end together, with the cell at scale zero.
  services.tasks.Start(Transitions::ScaleLerp(obj, 1, 0, 8));
  co_await Transitions::RotateLerp(obj, 0, 50, 8);
  // The rotation is undone while the cell is invisible, so that it grows back upright in the table
  // transition.
  if (obj) obj->SetLocalRotation(0);
}

void GameController::ClickRestart() {
  // Restarting goes through the switch to menu 0, the quiz screen, instead of calling StartQuiz
  // here; while input is locked the tap does nothing.
  if (!InputLocked()) services.tasks.Start(ShowMenu(0, ButtonTransition::Large, e_Restart, false));
}

}  // namespace valence
