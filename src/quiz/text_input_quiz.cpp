// SPDX-License-Identifier: GPL-3.0-or-later
// The text-input format on screen: preparing the field for each question, submitting, and the feedback.

#include <string>

#include "platform/input/event_system.h"
#include "platform/core/frame_tasks.h"
#include "platform/text/rich_text_markup.h"
#include "platform/text/text_services.h"
#include "quiz/game_controller.h"
#include "ui/label_access.h"
#include "ui/transitions.h"

namespace valence {

using platform::NextFrame;
using platform::WaitForSeconds;

namespace {
// Carries a typed answer through one question and on to the next. InitializeTextInput empties and
// unlocks the field, the button or the Done key leads to ClickTextInputSubmit, and that starts the
// answer transition for the parsed text. TextInputAnswerTransition locks the field, shows the
// feedback, then ends the run or prepares the next question. Rich and Basic nodes exist side by
// side, and the current language decides which set is used. InitializeInputFields must have run
// before the button or the Done key can submit through here.
std::size_t CodePointCount(const std::string& text) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so "é", stored as C3 A9,
  // adds one and not two.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

platform::UiNode* GameController::TextInputFieldInUse() const {
  // Without a language the rich field is used. The chosen node may still be null, so callers check
  // it.
  const bool rich = !currentLanguage || currentLanguage->usesRichInputField;
  return rich ? q_TextInput_InputField_Rich : q_TextInput_InputField_Basic;
}

platform::UiNode* GameController::TextInputTextLabelInUse() const {
  UiNode* field = TextInputFieldInUse();
  // The field's own text component comes first; the separate label nodes are only a fallback for a
  // missing field or component.
  if (field && field->inputField() && field->inputField()->textComponent) return field->inputField()->textComponent;
  return field == q_TextInput_InputField_Rich ? q_TextInput_Text_Rich : q_TextInput_Text_Basic;
}

void GameController::SetResultMark(platform::Image* mark, bool right) const {
  if (mark == nullptr) return;
  mark->sprite = right ? correctWhiteImageFaded : incorrectWhiteImageFaded;
  // On the colour-blind fills one dark tint serves both: the shapes tell them apart.
  const Color tint = colourBlindColours ? colourBlindMarkTint : right ? rightMarkTint : wrongMarkTint;
  // The mark keeps its own alpha, so recolouring it does not change how far it is faded.
  mark->color = {tint.r, tint.g, tint.b, mark->color.a};
}

platform::UiNode* GameController::TextInputShownLabel() const {
  // In Arabic the rich feedback goes to q_TextInput_Text_Rich, which can be a different node from
  // the field's text component. InitializeTextInput therefore resets both.
  const bool arabicRich = currentLanguage == arabic.get() && TextInputFieldInUse() == q_TextInput_InputField_Rich;
  return arabicRich && q_TextInput_Text_Rich ? q_TextInput_Text_Rich : TextInputTextLabelInUse();
}

void GameController::InitializeInputFields() {
  // Desktop keyboards have no text line of their own to hide; the Done key is Enter, seen once per frame.
  if (textInputDoneStep) services.tasks.RemoveFrameStep(textInputDoneStep);
  // The handle is stored so that a later call can remove this step before adding another; two
  // steps would handle one Done twice.
  textInputDoneStep = services.tasks.AddFrameStep([this] {
    // Leaving menu 0 drops a kept Done, so it cannot submit after the player comes back.
    if (currentMenu != 0) textInputSubmitPending = false;
    const bool canAnswer = currentMenu == 0 && canClickButtons && canStartQuiz;
    // A kept Done is sent in the first frame that allows an answer, with the text the field holds
    // by then. This stands before the key check because that frame usually has no key press of its
    // own.
    if (textInputSubmitPending && canAnswer) {
      textInputSubmitPending = false;
      ClickTextInputSubmit(false);
    }
    if (!services.input || !services.input->KeyboardDoneThisFrame()) return;
    UiNode* focused = services.input->FocusedField();
    if (!focused || (focused != q_TextInput_InputField_Rich && focused != q_TextInput_InputField_Basic)) return;
    // Feedback locks a rich field through interactable and a basic one through enabled, so both
    // are tested. A Done pressed on a locked field is not kept for the next question.
    const platform::InputField* field = focused->inputField();
    // The field takes text as soon as its question comes in, so a Done typed ahead is kept, not dropped.
    if (!canAnswer && currentMenu == 0 && field && field->interactable && field->enabled) {
      textInputSubmitPending = true;
    } else {
      ClickTextInputSubmit(false);
    }
  });
  if (q_TextInput_Submit_Button && q_TextInput_Submit_Button->button()) {
    q_TextInput_Submit_Button->button()->AddListener([this] { ClickTextInputSubmit(true); });
  }
}

platform::Task GameController::InitializeTextInput() {
  // A Done kept for an earlier question must not submit this one.
  textInputSubmitPending = false;
  UiNode* field = TextInputFieldInUse();
  const bool rich = field == q_TextInput_InputField_Rich;
  UiNode* placeholder = rich ? q_TextInput_Placeholder_Rich : q_TextInput_Placeholder_Basic;
  // The first question sets the caption, brings in the submit button and clears the result
  // background; later questions only fade the placeholder back in.
  if (currentQuestionNum == 1) {
    SetLabelText(placeholder, TextInputPlaceholderCaption());
    services.tasks.Start(MenuButtonFade(q_TextInput_Submit_Button, true, true));
    if (q_TextInput_ResultBackground && q_TextInput_ResultBackground->image()) {
      q_TextInput_ResultBackground->image()->color = zeroAlpha;
    }
  } else if (rich) {
    services.tasks.Start(Transitions::FadeTextLerp(placeholder, 0, 1, 5));
  } else {
    services.tasks.Start(Transitions::FadeBasicTextLerp(placeholder, 0, 1, 5));
  }
  if (field && field->inputField()) {
    platform::InputField& input = *field->inputField();
    input.SetText("");
    // Undoes the lock set by TextInputAnswerTransition, through the same flag for each kind of
    // field.
    if (rich) input.interactable = true;
    else input.enabled = true;
  }
  for (UiNode* label : {TextInputTextLabelInUse(), TextInputShownLabel()}) {
    if (!label || !label->label()) continue;
    label->label()->color = black;
    label->label()->text.clear();
    if (!rich) label->label()->kind = platform::LabelKind::Basic;  // plain text again after the feedback
  }
  if (currentMenu == 0 && services.input) services.input->Focus(field);
  // A co_await or co_return is what makes this a coroutine; without one the function would have to
  // return a Task itself.
  co_await NextFrame{};
}

void GameController::ClickTextInputSubmit(bool showButtonLerp) {
  // The button animates even if the submit is then refused, since this comes before the checks.
  // The Done key passes false.
  if (showButtonLerp) services.tasks.Start(ClickSmallButtonLerp(q_TextInput_Submit_Button, 0.97f, 8));
  if (currentMenu != 0 || InputLocked(true)) return;
  UiNode* field = TextInputFieldInUse();
  if (!field || !field->inputField()) return;
  const std::string typed = field->inputField()->text;
  // Blanks alone are no answer, as blanks before one are skipped.
  if (IsBlankAnswer(typed)) return;
  services.tasks.Start(AnswerTransition(&ParseTextInputString(typed)));
}

platform::Task GameController::TextInputAnswerTransition(bool correct, const Element*, const Element*) {
  UiNode* field = TextInputFieldInUse();
  const bool rich = field == q_TextInput_InputField_Rich;
  UiNode* label = TextInputShownLabel();
  // Copied before the feedback overwrites the label, which may be the field's own text component.
  // The copy is needed again for the fade-out.
  const std::string typed = field && field->inputField() ? field->inputField()->text : std::string();
  if (field && field->inputField()) {
    if (rich) field->inputField()->interactable = false;
    else field->inputField()->enabled = false;
  }
  // A basic label must read markup while the feedback shows, or the colour tags would appear as
  // text.
  if (!rich && label && label->label()) label->label()->kind = platform::LabelKind::Rich;
  const bool isArabic = currentLanguage == arabic.get();
  auto setLabel = [&](std::string text) {
    SetLabelText(label, std::move(text));
  };
  auto setMark = [&](bool right) {
    if (q_TextInput_ResultMark && q_TextInput_ResultMark->image()) {
      SetResultMark(q_TextInput_ResultMark->image(), right);
      q_TextInput_ResultMark->image()->enabled = true;
    }
  };
  auto setBackground = [&](const Color& color) {
    if (q_TextInput_ResultBackground && q_TextInput_ResultBackground->image()) {
      q_TextInput_ResultBackground->image()->color = color;
    }
  };
  std::string answer;
  if (correct) {
    setMark(true);
    services.tasks.Start(Transitions::FadeImageLerp(q_TextInput_ResultMark, 0, 1, 4));
    setBackground(RightColor());
    services.tasks.Start(Transitions::FadeImageLerp(q_TextInput_ResultBackground, 0, 1, 4));
    // Each stage is awaited, so they play in turn. The last one ends at scale 1, ready for the
    // next question.
    co_await Transitions::ScaleLerp(q_TextInput, 1, 0.95f, 10);
    co_await Transitions::ScaleLerp(q_TextInput, 0.95f, 1.1f, 8);
    co_await Transitions::ScaleLerp(q_TextInput, 1.1f, 0.95f, 8);
    co_await Transitions::ScaleLerp(q_TextInput, 0.95f, 1, 10);
    co_await WaitForSeconds{0.1};
  } else {
    setMark(false);
    services.tasks.Start(Transitions::FadeImageLerp(q_TextInput_ResultMark, 0, 1, 4));
    setBackground(WrongColor());
    services.tasks.Start(Transitions::FadeImageLerp(q_TextInput_ResultBackground, 0, 1, 4));
    if (!MotionReduced()) services.tasks.Start(Transitions::ShakeLerp(q_TextInput, 0, 2, 10));
    answer = currentElement ? GetCurrentAnswerStringTextInputQuiz(*currentElement) : std::string();
    // The typed text sits in markup here, so it is escaped to be shown exactly as typed.
    const std::string shown = platform::EscapeRichText(isArabic ? platform::ShapeArabic(typed, false, true) : typed);
    // The typed text is dimmed and the alpha tag restores full opacity for the answer: typing "Fe"
    // for "Au" gives a dim Fe, three spaces and a full Au. Arabic puts the answer first in the
    // string.
    if (rich) {
      setLabel(isArabic ? answer + "   " + FadeTag("88") + shown + "<alpha=#FF>"
                        : FadeTag("88") + shown + "<alpha=#FF>   " + answer);
    } else if (CodePointCount(typed) > 15) {
      // The limit is in characters, not bytes: ten Cyrillic letters take 20 bytes but count as
      // ten. Fifteen still get the coloured form below.
      setLabel(platform::EscapeRichText(typed) + "   ");
    } else {
      setLabel(isArabic ? answer + "   <color=#77473B>" + shown + "</color>"
                        : "<color=#77473B>" + shown + "</color>   " + answer);
    }
    co_await WaitForSeconds{1.25};
  }
  services.tasks.Start(Transitions::FadeImageLerp(q_TextInput_ResultMark, 1, 0, 4));
  services.tasks.Start(Transitions::FadeImageLerp(q_TextInput_ResultBackground, 1, 0, 4));
  if (rich) {
    services.tasks.Start(Transitions::FadeTextLerp(label, 1, 0, 4));
  } else {
    // The label goes back to plain text before the fade, so the text is set again without tags or
    // escapes, which would now show as characters.
    if (label && label->label()) label->label()->kind = platform::LabelKind::Basic;
    if (!correct) setLabel(typed + "   " + answer);
    services.tasks.Start(Transitions::FadeBasicTextLerp(label, 1, 0, 4));
  }
  co_await QuestionElementFadeInOut(questionElement, false, 5);
  // Tested before the end of the run, so an auto-play that reaches its last question goes to
  // AutoPlay and not to the end screen.
  if (isAutoPlay && autoPlayQuestionNum == autoPlayQuestionNumMax) {
    AutoPlay();
    co_return;
  }
  co_await WaitForSeconds{0.25};
  // Right and wrong answers together count the questions done: 7 right and 3 wrong end a run of
  // 10.
  if (correctVal + incorrectVal == numOfQuestions) {
    DisplayEndScreen();
    co_return;
  }
  NewQuestion();
  // Started without waiting, so the field is prepared while the question fades in. A Done pressed
  // before answering opens is kept by the frame step.
  services.tasks.Start(InitializeTextInput());
  co_await QuestionElementFadeInOut(questionElement, true, 5);
}

}  // namespace valence
