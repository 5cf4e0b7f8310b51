// Temporary stand-ins for operations of screens that are still being built (menus, end screen, table
// format, automatic play, UI strings). Each goes when its owner lands.

#include "quiz/game_controller.h"
#include "ui/transitions.h"

namespace valence {

void GameController::BackButtonTransition(bool) {}
void GameController::AutoPlay() {}
void GameController::AutoCaptureScreenshot(std::string) {}
platform::Task GameController::AutoClickAnswer() { co_return; }
void GameController::SaveScrollerPositions() {}
void GameController::PlayAnswerFeedbackAudio(bool) {}
platform::Task GameController::StartQuizPeriodicTable() { co_return; }
platform::Task GameController::PeriodicTableAnswerTransition(const Element*, const Element*, bool) { co_return; }
platform::Task GameController::ClickSmallButtonLerp(UiNode*, float, float) { co_return; }

void GameController::DisplayEndScreen() {
  StopTimer();
  endTimerVal = timerVal;
  IncreaseNumOfGamesPlayed();
  UpdateHighScore();
  services.tasks.Start(ShowMenu(6, ButtonTransition::None, nullptr, false));
}

platform::Task GameController::ShowMenu(int nextMenu, ButtonTransition, UiNode*, bool isStart) {
  canClickButtons = false;
  if (nextMenu == 0) {
    StopMovingElementsDown();
  } else if (!moveBackgroundElementsDown) {
    MoveBackgroundElementsDown(isStart);
  }
  previousMenu = currentMenu;
  currentMenu = nextMenu;
  for (UiNode* canvas : canvases) {
    if (canvas && canvas->canvas()) canvas->canvas()->enabled = false;
  }
  if (nextMenu == 0) {
    co_await StartQuiz();
  } else if (nextMenu >= 0 && nextMenu < static_cast<int>(canvases.size())) {
    if (UiNode* canvas = canvases[static_cast<std::size_t>(nextMenu)]; canvas && canvas->canvas()) {
      canvas->canvas()->enabled = true;
    }
  }
  if (isStart) co_await DelayedStartLerps();
  canClickButtons = true;
}

platform::Task GameController::MenuButtonFade(UiNode* buttonObj, bool isFadeIn, bool isInstant) {
  if (!buttonObj) co_return;
  const float from = isFadeIn ? 0.0f : 1.0f, to = isFadeIn ? 1.0f : 0.0f;
  const float fromScale = isFadeIn ? 0.4f : 1.0f, toScale = isFadeIn ? 1.0f : 0.8f;
  std::vector<UiNode*> images, labels;
  buttonObj->Visit(
      [&](UiNode& node) {
        if (node.image()) images.push_back(&node);
        if (node.richLabel()) labels.push_back(&node);
      },
      false);
  if (isInstant) {
    for (UiNode* node : images) {
      if (platform::Image* image = node->image()) image->color.a = to;
    }
    for (UiNode* node : labels) {
      if (platform::TextLabel* label = node->richLabel()) label->color.a = to;
    }
    buttonObj->localScale = {toScale, toScale, 0};
    co_await platform::NextFrame{};
    co_return;
  }
  const float speed = isFadeIn ? 4.0f : 10.0f;
  for (UiNode* node : images) services.tasks.Start(Transitions::FadeImageLerp(node, from, to, speed));
  for (UiNode* node : labels) services.tasks.Start(Transitions::FadeTextMeshLerp(node, from, to, speed));
  co_await Transitions::ScaleLerp(buttonObj, fromScale, toScale, speed);
  co_await platform::NextFrame{};
}

std::string GameController::AtomicNumberCaption() const { return "Atomic Number"; }
std::string GameController::AtomicWeightCaption() const { return "Atomic Weight"; }

std::string GameController::TextInputPlaceholderCaption() const {
  switch (currentGameType ? currentGameType->page : 0) {
    case 1: return "Atomic Number";
    case 2: return "Atomic Symbol";
    case 3: return "Atomic Weight";
    case 4:
    case 6: return "Name or Symbol";
    case 5: return "Element Name";
    default: return "";
  }
}

}  // namespace valence
