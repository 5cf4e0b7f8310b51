// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Animation routines: each returns a frame task that eases one visual property of one UI object from a
// start value to an end value over about 1/speed seconds (smoothstep on the frame's elapsed time).
// A caller either awaits the task, which sequences animations, or starts it and goes on.
// The first step runs inside Start; the step in which progress reaches 1 sets exactly the end value and
// the task ends one frame later. An object without the animated component (or null) ends the task at once.

#include "platform/core/frame_tasks.h"
#include "platform/core/geometry.h"
#include "platform/scene/ui_node.h"

namespace valence {

class Transitions {
 public:
  Transitions() = delete;

  // Local scale (v, v, 0).
  static platform::Task ScaleLerp(platform::UiNode* obj, float startScale, float endScale, float speed);
  // numOfRepeats times start -> end -> start; ends at startScale.
  static platform::Task RepeatScaleLerp(platform::UiNode* obj, float startScale, float endScale, float speed,
                                        int numOfRepeats);
  // Local rotation (0, 0, angle), turning the shorter way; a half turn goes the positive way.
  static platform::Task RotateLerp(platform::UiNode* obj, float startRotation, float endRotation, float speed);
  // start -> end -> -end -> end -> start, four rotations in turn.
  static platform::Task ShakeLerp(platform::UiNode* obj, float startRotation, float endRotation, float speed);
  // From the local position at the first step to (endPosX, endPosY, 0).
  static platform::Task MoveObject(platform::UiNode* obj, float endPosX, float endPosY, float speed);

  // Opacity fades: red, green and blue stay as they were at the first step.
  static platform::Task FadeImageLerp(platform::UiNode* obj, float startAlpha, float finalAlpha, float speed);
  static platform::Task FadeTextMeshLerp(platform::UiNode* obj, float startAlpha, float finalAlpha, float speed);
  static platform::Task FadeTextLerp(platform::UiNode* obj, float startAlpha, float finalAlpha, float speed);
  static platform::Task FadeBasicTextLerp(platform::UiNode* obj, float startAlpha, float finalAlpha, float speed);

  // All four channels of the image colour.
  static platform::Task ImageColorLerp(platform::UiNode* obj, platform::Color startColor, platform::Color finalColor,
                                       float speed);
};

}  // namespace valence
