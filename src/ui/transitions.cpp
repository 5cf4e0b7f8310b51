// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/transitions.h"

#include <algorithm>
#include <cmath>

namespace valence {

using platform::Color;
using platform::CurrentClock;
using platform::NextFrame;
using platform::Task;
using platform::UiNode;
using platform::Vector3;

namespace {

// The progress of one run: t grows by the frame time times speed, eased with smoothstep.
class Progress {
 public:
  // A new object is needed for each run, because t_ is never set back to 0.
  explicit Progress(float speed) : speed_(speed) {}
  // Tested before a step, so the step that carries t_ to 1 or beyond is still applied and only
  // then does the loop end.
  bool Running() const { return t_ < 1; }
  // Advances by one frame and returns the eased fraction in [0, 1].
  float Step(float deltaTime) {
    // A speed that is not positive and finite would never finish; such a run lands at once instead.
    if (speed_ > 0 && std::isfinite(speed_)) {
      t_ += deltaTime * speed_;
    } else {
      t_ = 1;
    }
    // The last frame usually overshoots. At speed 4 and 0.1 seconds a frame, t_ goes 0.4, 0.8, 1.2
    // and the eased values are 0.352, 0.896, 1. Without the clamp, 1.2 would give 0.864 and the
    // run would stop short of its end value.
    const float c = std::clamp(t_, 0.0f, 1.0f);
    const float e = 3.0f * c * c - 2.0f * c * c * c;
    return std::clamp(e, 0.0f, 1.0f);
  }

 private:
  float speed_;
  float t_ = 0;
};

float Lerp(float from, float to, float e) { return from + (to - from) * e; }

Color Lerp(Color from, Color to, float e) {
  return {Lerp(from.r, to.r, e), Lerp(from.g, to.g, e), Lerp(from.b, to.b, e), Lerp(from.a, to.a, e)};
}

// The signed turn from start to end, the shorter way; exactly half a turn counts as positive.
float ShorterTurn(float startRotation, float endRotation) {
  const float diff = endRotation - startRotation;
  // floor brings negative differences into range too. From 350 to 10 the difference is -340, d
  // becomes 20 and the turn is +20; from 10 to 350, d is 340 and the turn is -20.
  float d = diff - std::floor(diff / 360.0f) * 360.0f;
  d = std::clamp(d, 0.0f, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}

using ColorSlot = Color* (*)(UiNode&);

// The three slot functions return a pointer into the component, so a fade writes straight to the
// node; null means there is nothing to fade.
Color* ImageColor(UiNode& node) { return node.image() ? &node.image()->color : nullptr; }
Color* RichLabelColor(UiNode& node) { return node.richLabel() ? &node.richLabel()->color : nullptr; }
Color* BasicLabelColor(UiNode& node) { return node.basicLabel() ? &node.basicLabel()->color : nullptr; }

// Both colours are taken from the component as it is at the first step, so a colour change made
// during the fade is overwritten.
Task FadeAlpha(UiNode* obj, ColorSlot slot, float startAlpha, float finalAlpha, float speed) {
  // Looked up once and kept across frames, so the node and its component must outlive the task.
  Color* color = obj ? slot(*obj) : nullptr;
  if (color == nullptr) co_return;
  const Color start{color->r, color->g, color->b, startAlpha};
  const Color final{color->r, color->g, color->b, finalAlpha};
  for (Progress p(speed); p.Running();) {
    *color = Lerp(start, final, p.Step((co_await CurrentClock{}).deltaTime));
    co_await NextFrame{};
  }
}

}  // namespace

// The first step already advances by a frame time, so startScale itself is normally not shown.
Task Transitions::ScaleLerp(UiNode* obj, float startScale, float endScale, float speed) {
  if (obj == nullptr) co_return;
  for (Progress p(speed); p.Running();) {
    const float v = Lerp(startScale, endScale, p.Step((co_await CurrentClock{}).deltaTime));
    obj->localScale = {v, v, 0};
    co_await NextFrame{};
  }
}

Task Transitions::RepeatScaleLerp(UiNode* obj, float startScale, float endScale, float speed, int numOfRepeats) {
  if (obj == nullptr) co_return;
  // A count of zero or less leaves the object untouched. Each leg has its own Progress, so one
  // repeat takes about 2/speed seconds.
  for (int repeat = 0; repeat < numOfRepeats; ++repeat) {
    for (int leg = 0; leg < 2; ++leg) {  // there, then back
      const float from = leg == 0 ? startScale : endScale;
      const float to = leg == 0 ? endScale : startScale;
      for (Progress p(speed); p.Running();) {
        const float v = Lerp(from, to, p.Step((co_await CurrentClock{}).deltaTime));
        obj->localScale = {v, v, 0};
        co_await NextFrame{};
      }
    }
  }
}

Task Transitions::RotateLerp(UiNode* obj, float startRotation, float endRotation, float speed) {
  if (obj == nullptr) co_return;
  // Fixed once, so the direction cannot change on the way. The final angle is startRotation +
  // turn: from 350 to 10 it ends at 370, which looks the same as 10.
  const float turn = ShorterTurn(startRotation, endRotation);
  for (Progress p(speed); p.Running();) {
    const float e = p.Step((co_await CurrentClock{}).deltaTime);
    obj->SetLocalRotation(startRotation + turn * e);
    co_await NextFrame{};
  }
}

// Each rotation is awaited, so they do not overlap and the whole shake takes about 4/speed
// seconds. With 0 and 10 the angle goes 0, 10, -10, 10, 0. The swings pass through zero only while
// endRotation is below 90 in size, since RotateLerp takes the shorter way.
Task Transitions::ShakeLerp(UiNode* obj, float startRotation, float endRotation, float speed) {
  if (obj == nullptr) co_return;
  co_await RotateLerp(obj, startRotation, endRotation, speed);
  co_await RotateLerp(obj, endRotation, -endRotation, speed);
  co_await RotateLerp(obj, -endRotation, endRotation, speed);
  co_await RotateLerp(obj, endRotation, startRotation, speed);
}

Task Transitions::MoveObject(UiNode* obj, float endPosX, float endPosY, float speed) {
  if (obj == nullptr) co_return;
  // Read once, so any move made by other code during the run is overwritten at the next step.
  const Vector3 start = obj->LocalPosition();
  for (Progress p(speed); p.Running();) {
    const float e = p.Step((co_await CurrentClock{}).deltaTime);
    obj->SetLocalPosition({Lerp(start.x, endPosX, e), Lerp(start.y, endPosY, e), Lerp(start.z, 0.0f, e)});
    co_await NextFrame{};
  }
}

// Not a coroutine itself: it hands back FadeAlpha's task, which does the null and component
// checks.
Task Transitions::FadeImageLerp(UiNode* obj, float startAlpha, float finalAlpha, float speed) {
  return FadeAlpha(obj, &ImageColor, startAlpha, finalAlpha, speed);
}

Task Transitions::FadeTextMeshLerp(UiNode* obj, float startAlpha, float finalAlpha, float speed) {
  return FadeAlpha(obj, &RichLabelColor, startAlpha, finalAlpha, speed);
}

Task Transitions::FadeTextLerp(UiNode* obj, float startAlpha, float finalAlpha, float speed) {
  return FadeAlpha(obj, &RichLabelColor, startAlpha, finalAlpha, speed);
}

Task Transitions::FadeBasicTextLerp(UiNode* obj, float startAlpha, float finalAlpha, float speed) {
  return FadeAlpha(obj, &BasicLabelColor, startAlpha, finalAlpha, speed);
}

// Unlike the fades, both colours come from the caller, so the present colour is replaced at the
// first step.
Task Transitions::ImageColorLerp(UiNode* obj, Color startColor, Color finalColor, float speed) {
  Color* color = obj ? ImageColor(*obj) : nullptr;
  if (color == nullptr) co_return;
  for (Progress p(speed); p.Running();) {
    *color = Lerp(startColor, finalColor, p.Step((co_await CurrentClock{}).deltaTime));
    co_await NextFrame{};
  }
}

}  // namespace valence
