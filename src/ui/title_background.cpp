// SPDX-License-Identifier: GPL-3.0-or-later
// The decorative element squares behind the menus: they fall and wrap while a menu is shown and glide to
// a halt behind a quiz, showing only their primary labels then.

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "quiz/game_controller.h"
#include "ui/transitions.h"

namespace valence {

using platform::CurrentClock;
using platform::NextFrame;
using platform::Task;
using platform::UiNode;

namespace {

// The first three rich-text labels of an active subtree, in tree order.
std::vector<UiNode*> FirstRichLabels(UiNode& object, std::size_t count) {
  std::vector<UiNode*> labels;
  object.Visit(
      [&](UiNode& node) {
        if (labels.size() < count && node.richLabel()) labels.push_back(&node);
      },
      false);
  return labels;
}

// The whole label text as a decimal integer; nothing when it is anything else.
std::optional<int> ParseInteger(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

platform::TextLabel* RichLabelOf(UiNode* node) { return node ? node->richLabel() : nullptr; }

constexpr float kWrapBelow = -700;
constexpr float kWrapTo = 700;
constexpr float kMaxSpeed = 50;      // local units per second
constexpr float kAcceleration = 0.6f;  // per frame, not per second
constexpr float kDeceleration = 1;     // per frame

// One frame of the fall: wrap from the bottom to the top, then move down.
void FallOneFrame(UiNode& object, float speed, float dt) {
  platform::Vector3 position = object.LocalPosition();
  if (position.y < kWrapBelow) position.y = kWrapTo;
  position.y -= speed * dt;
  object.SetLocalPosition(position);
}

}  // namespace

void GameController::InitializeBackgroundElements() {
  backgroundElements.clear();
  for (UiNode* object : backgroundElementsObjects) {
    if (!object) continue;
    BackgroundElement square(object);
    const std::vector<UiNode*> labels = FirstRichLabels(*object, 3);
    if (labels.size() > 0) square.PrimaryText = labels[0];
    if (labels.size() > 1) square.SecondaryText = labels[1];
    if (labels.size() > 2) square.AtomicNumberText = labels[2];
    if (platform::TextLabel* number = RichLabelOf(square.AtomicNumberText)) {
      const std::optional<int> z = ParseInteger(number->text);
      if (z && *z >= 1 && *z <= static_cast<int>(periodicTable.Elements.size())) {
        square.Element = &periodicTable.Elements[static_cast<std::size_t>(*z - 1)];
      }
    }
    backgroundElements.push_back(square);
  }
}

void GameController::HideBackgroundElementSquareValues(bool hide, bool isStart) {
  const bool isTextInput = currentGameFormat == &textInputGameFormat;
  for (const BackgroundElement& square : backgroundElements) {
    if (!hide) {
      if (!isLowQualityDevice) services.tasks.Start(Transitions::MoveObject(square.PrimaryText, 8, 25, 1));
      services.tasks.Start(Transitions::FadeTextMeshLerp(square.SecondaryText, 0, 1, 2));
      if (isStart) {
        if (platform::TextLabel* number = RichLabelOf(square.AtomicNumberText)) number->color = black;
      } else {
        services.tasks.Start(Transitions::FadeTextMeshLerp(square.AtomicNumberText, 0, 1, 2));
      }
      platform::TextLabel* primary = RichLabelOf(square.PrimaryText);
      if (isTextInput && primary && square.Element) primary->text = square.Element->AtomicSymbol;
    } else {
      if (!isLowQualityDevice) services.tasks.Start(Transitions::MoveObject(square.PrimaryText, 8, 20, 1));
      services.tasks.Start(Transitions::FadeTextMeshLerp(square.SecondaryText, 1, 0, 2));
      services.tasks.Start(Transitions::FadeTextMeshLerp(square.AtomicNumberText, 1, 0, 2));
      platform::TextLabel* primary = RichLabelOf(square.PrimaryText);
      if (isTextInput && primary && square.Element && currentGameType) {
        // Behind a typed-answer quiz the squares never show what the player has to type.
        const int page = currentGameType->page;
        const bool showSymbol = page == nameToAtomicNumber.page || page == nameToAtomicWeight.page;
        primary->text = showSymbol ? square.Element->AtomicSymbol
                                   : ShapeForCurrentLanguage(std::to_string(square.Element->AtomicNumber));
      }
    }
  }
}

void GameController::LayOutBackgroundSquaresAhead() {
  if (!services.layOutAhead) return;
  const bool isTextInput = currentGameFormat == &textInputGameFormat;
  for (const BackgroundElement& square : backgroundElements) {
    // Behind a typed-answer quiz a square may show its number instead: its symbol comes back with the squares.
    const platform::TextLabel* primary = RichLabelOf(square.PrimaryText);
    if (isTextInput && primary && square.Element && services.layOutAheadAs && primary->text != square.Element->AtomicSymbol) {
      platform::TextLabel shown = *primary;
      shown.text = square.Element->AtomicSymbol;
      services.layOutAheadAs(*square.PrimaryText, shown);
    }
    if (square.Object) services.layOutAhead(*square.Object);
  }
}

void GameController::MoveBackgroundElementsDown(bool isStart) {
  moveBackgroundElementsDown = true;
  HideBackgroundElementSquareValues(false, isStart);
  if (isLowQualityDevice || MotionReduced()) return;
  for (const BackgroundElement& square : backgroundElements) {
    services.tasks.Start(MoveBackElementsDownMoreEfficiently(square));
  }
}

void GameController::StopMovingElementsDown() {
  // The falling tasks see the flag and slow down by themselves.
  moveBackgroundElementsDown = false;
  HideBackgroundElementSquareValues(true, false);
}

Task GameController::MoveBackElementsDownMoreEfficiently(BackgroundElement backgroundElement) {
  UiNode* object = backgroundElement.Object;
  if (!object) co_return;
  float speed = 0;
  while (moveBackgroundElementsDown) {
    const platform::FrameClock& clock = co_await CurrentClock{};
    FallOneFrame(*object, speed, clock.deltaTime);
    if (speed < kMaxSpeed) speed = std::clamp(speed + kAcceleration, 0.0f, kMaxSpeed);
    co_await NextFrame{};
  }
  while (speed > 0) {
    const platform::FrameClock& clock = co_await CurrentClock{};
    FallOneFrame(*object, speed, clock.deltaTime);
    speed = std::clamp(speed - kDeceleration, 0.0f, kMaxSpeed);
    co_await NextFrame{};
  }
}

}  // namespace valence
