// SPDX-License-Identifier: GPL-3.0-or-later
#include <vector>

#include "platform/core/frame_tasks.h"
#include "quiz/game_controller.h"
#include "ui/transitions.h"

namespace valence {

namespace {

using platform::UiNode;
using platform::WaitForSeconds;

// The tilt a player sees: the rotations of the node and of all its ancestors.
float WorldRotation(const UiNode& node) {
  // Angles add up along the parent chain: a node turned 3 under a parent turned 2 gives 5.
  float angle = 0;
  for (const UiNode* n = &node; n != nullptr; n = n->Parent()) angle += n->LocalRotation();
  return angle;
}

// Does nothing for a frame without a second image, so the answer animation still runs where no
// mark exists.
void ShowAnswerMark(UiNode* mark, const std::string& sprite) {
  if (mark == nullptr || mark->image() == nullptr) return;
  mark->image()->sprite = sprite;
  mark->image()->enabled = true;  // an authored mark may start switched off; its alpha hides it between answers
}

// Puts the tag in front of the text already shown and nothing here takes it off again;
// NewMultipleChoiceOptions replaces the whole text for the next question.
void PrefixPrimaryLabel(UiNode* frame, const char* tag) {
  UiNode* primary = GameController::MultipleChoiceLabels(frame)[0];
  platform::TextLabel* label = primary ? primary->richLabel() : nullptr;
  if (label) label->text.insert(0, tag);
}

}  // namespace

void GameController::AddMultipleChoiceClickHandlers() {
  for (std::size_t i = 0; i < multipleChoiceOptions.size(); ++i) {
    UiNode* frame = MultipleChoiceFrame(multipleChoiceOptions[i]);
    if (frame == nullptr) continue;
    // By index, so that the handler never holds a pointer into the list itself.
    for (platform::Button* button : frame->ButtonsInChildren(true)) {
      // The lambda keeps `this` and looks the option up unchecked at click time, so the controller
      // must outlive the listeners and the list must not shrink below i.
      button->AddListener([this, i] { ClickMultipleChoiceOption(&multipleChoiceOptions[i]); });
    }
  }
}

void GameController::ClickMultipleChoiceOption(MultipleChoiceOption* thisMultipleChoiceOption) {
  if (currentMenu != 0 || InputLocked() || thisMultipleChoiceOption == nullptr) return;
  // An option that offers nothing (no question yet) cannot be an answer.
  if (thisMultipleChoiceOption->Element == nullptr) return;
  // Stored before the task starts: AnswerTransition receives only the element, and
  // MultipleChoiceAnswerTransition reads this field to find the box that was pressed.
  selectedMultipleChoiceOption = thisMultipleChoiceOption;
  services.tasks.Start(AnswerTransition(thisMultipleChoiceOption->Element));
}

// Brings the boxes in one after another, each starting 0.045 s after the one before, while their
// scale, tilt and fades run as separate tasks. With four boxes the waits add up to 4 x 0.045 +
// 0.25 = 0.43 s. An option without a frame is skipped along with its wait.
platform::Task GameController::InitializeMultipleChoiceOptions() {
  for (std::size_t i = 0; i < multipleChoiceOptions.size(); ++i) {
    const MultipleChoiceOption option = multipleChoiceOptions[i];
    UiNode* frame = MultipleChoiceFrame(option);
    if (frame == nullptr) continue;
    UiNode* mark = MultipleChoiceAnswerMark(frame);
    // Clears the mark to zero alpha so that nothing of the last answer shows while the new box
    // fades in.
    if (platform::Image* image = mark ? mark->image() : nullptr) image->color = {0, 0, 0, 0};
    auto& tasks = services.tasks;
    if (MotionReduced()) {
      // Upright and full size at once; only the fades below remain.
      frame->localScale = {1, 1, 1};
      frame->SetLocalRotation(0);
    } else {
      tasks.Start(Transitions::ScaleLerp(frame, 0.5f, 1, 4));
      tasks.Start(Transitions::RotateLerp(frame, 0, option.Rotation, 3));
    }
    for (UiNode* label : MultipleChoiceLabels(frame)) tasks.Start(Transitions::FadeTextMeshLerp(label, 0, 1, 3));
    tasks.Start(Transitions::FadeImageLerp(option.OptionObject, 0, 1, 5));
    co_await WaitForSeconds{0.045};
  }
  // The counterpart of the call with false that opens MultipleChoiceAnswerTransition.
  BackButtonTransition(true);
  co_await WaitForSeconds{0.25};
}

// Plays the feedback for one answer, takes the old options away and then ends the run or brings in
// the next question. `endObj` is the box of the right option, whichever was pressed; with no
// selection it stands in for the pressed box too. Tasks that are started run beside the sequence,
// while awaited ones hold it up.
platform::Task GameController::MultipleChoiceAnswerTransition(UiNode* endObj, bool correct) {
  auto& tasks = services.tasks;
  UiNode* pressedBox = selectedMultipleChoiceOption ? selectedMultipleChoiceOption->OptionObject : endObj;
  if (endObj == nullptr || pressedBox == nullptr) co_return;
  // A box without a parent acts as its own frame, the same rule as in MultipleChoiceFrame.
  UiNode* correctFrame = endObj->Parent() ? endObj->Parent() : endObj;
  UiNode* pressedFrame = pressedBox->Parent() ? pressedBox->Parent() : pressedBox;
  UiNode* correctMark = MultipleChoiceAnswerMark(correctFrame);
  UiNode* pressedMark = MultipleChoiceAnswerMark(pressedFrame);

  BackButtonTransition(false);
  // Read before any tint starts, because the reset further down needs the untinted colour. It is
  // taken from the right box and used for the pressed one as well, so the boxes are expected to
  // share one colour.
  const Color baseColor = endObj->image() ? endObj->image()->color : white;

  if (correct) {
    PrefixPrimaryLabel(correctFrame, thickBoldTag);
    ShowAnswerMark(correctMark, correctSprite);
    tasks.Start(Transitions::FadeImageLerp(correctMark, 0, 1, 5));
    tasks.Start(Transitions::ImageColorLerp(endObj, baseColor, RightColor(), 5));
    // Each step starts at the scale where the previous one ended, 1 to 0.8 to 1.2 to 0.9 to 1, so
    // the frame does not jump. The last value matches the 1 from which the exit below shrinks it.
    co_await Transitions::ScaleLerp(pressedFrame, 1, 0.8f, 5);
    co_await Transitions::ScaleLerp(pressedFrame, 0.8f, 1.2f, 7);
    co_await Transitions::ScaleLerp(pressedFrame, 1.2f, 0.9f, 7);
    co_await Transitions::ScaleLerp(pressedFrame, 0.9f, 1, 10);
    co_await WaitForSeconds{0.2};
    // On the last automatic question the capture comes before the mark fades, while the green box
    // and the mark are still on screen.
    if (isAutoPlay && allowScreeshots && autoPlayQuestionNum == autoPlayQuestionNumMax) {
      AutoCaptureScreenshot(autoPlayScreenshotSuffix);
      co_await WaitForSeconds{0.3};
    } else if (isAutoPlay && allowRecordings && autoPlayGameNum == 5 &&
               autoPlayQuestionNum == autoPlayQuestionNumMax) {
      co_await WaitForSeconds{0.3};
      if (appPreviewRecorder) appPreviewRecorder->SetActive(false);
    }
    tasks.Start(Transitions::FadeImageLerp(correctMark, 1, 0, 7));
  } else {
    PrefixPrimaryLabel(correctFrame, thickBoldTag);
    // With no selection both frames are the same node, and without this check its label would get
    // the tag twice.
    if (pressedFrame != correctFrame) PrefixPrimaryLabel(pressedFrame, thickBoldTag);
    ShowAnswerMark(pressedMark, incorrectSprite);
    tasks.Start(Transitions::FadeImageLerp(pressedMark, 0, 1, 3));
    tasks.Start(Transitions::ImageColorLerp(pressedBox, baseColor, WrongColor(), 3));
    co_await Transitions::ScaleLerp(pressedFrame, 1, 0.8f, 5);

    // The shake is given the tilt the frame has now as its base: at 5 the two angles are 5 and 12.
    // Reduced motion leaves out the shake but keeps the colours and marks.
    const float r = WorldRotation(*pressedFrame);
    if (!MotionReduced()) tasks.Start(Transitions::ShakeLerp(pressedFrame, r, r + 7, 10));
    // The right answer is revealed only after the pressed box has turned to the wrong colour and
    // shrunk, so the two signals come one after the other.
    tasks.Start(Transitions::ImageColorLerp(endObj, baseColor, RightColor(), 5));
    ShowAnswerMark(correctMark, correctSprite);
    tasks.Start(Transitions::FadeImageLerp(correctMark, 0, 1, 5));
    co_await Transitions::ScaleLerp(pressedFrame, 0.8f, 1, 7);

    // Starts once the pressed frame is back at full size, so the pulse draws the eye to the right
    // box alone.
    co_await Transitions::ScaleLerp(correctFrame, 1, 1.1f, 6);
    co_await Transitions::RepeatScaleLerp(correctFrame, 1.1f, 0.9f, 2, 2);
    co_await Transitions::ScaleLerp(correctFrame, 1.1f, 1, 4);

    tasks.Start(Transitions::FadeImageLerp(correctMark, 1, 0, 7));
    tasks.Start(Transitions::FadeImageLerp(pressedMark, 1, 0, 7));
  }

  // Only the box fades are kept, since they are the tasks that write the box colours reset below.
  std::vector<platform::TaskHandle> boxFades;
  // All options leave together, without the stagger of their entrance.
  for (std::size_t i = 0; i < multipleChoiceOptions.size(); ++i) {
    const MultipleChoiceOption option = multipleChoiceOptions[i];
    UiNode* frame = MultipleChoiceFrame(option);
    if (frame == nullptr) continue;
    tasks.Start(Transitions::ScaleLerp(frame, 1, 0.75f, 5));
    for (UiNode* label : MultipleChoiceLabels(frame)) tasks.Start(Transitions::FadeTextMeshLerp(label, 1, 0, 7));
    boxFades.push_back(tasks.Start(Transitions::FadeImageLerp(option.OptionObject, 1, 0, 5)));
  }
  co_await WaitForSeconds{0.2};
  // A fade whose last step falls in this same frame would write the green or red back over the reset
  // below (it keeps the colour it started from); its box is invisible by now, so it can stop here.
  for (const platform::TaskHandle fade : boxFades) tasks.Stop(fade);

  tasks.Start(QuestionElementFadeInOut(questionElement, false, 5));
  // The next entrance fades the boxes in from these colours, so the green and red do not come back.
  const Color hidden{baseColor.r, baseColor.g, baseColor.b, 0};
  // A wrong answer tinted two boxes, so both are reset; after a right one both lines write to the
  // same box.
  if (pressedBox->image()) pressedBox->image()->color = hidden;
  if (endObj->image()) endObj->image()->color = hidden;
  co_await WaitForSeconds{0.3};

  // Checked before the end of the run, so automatic play continues through AutoPlay and does not
  // open the end screen here.
  if (isAutoPlay && autoPlayQuestionNum == autoPlayQuestionNumMax) {
    AutoPlay();
    co_return;
  }
  // The counts already include this answer: with 10 questions, 7 right and 3 wrong end the run.
  if (correctVal + incorrectVal == numOfQuestions) {
    co_await WaitForSeconds{0.25};
    DisplayEndScreen();
    BackButtonTransition(true);
    co_return;
  }
  // The order matters: NewQuestion sets currentElement, NewMultipleChoiceOptions builds the texts
  // from it, and only then does the entrance fade them in.
  NewQuestion();
  tasks.Start(QuestionElementFadeInOut(questionElement, true, 5));
  co_await WaitForSeconds{0.1};
  NewMultipleChoiceOptions();
  co_await InitializeMultipleChoiceOptions();
}

}  // namespace valence
