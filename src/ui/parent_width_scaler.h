// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keeps an object exactly as wide as its parent by scaling it evenly, so it keeps its proportions.
// It scales once when attached and then, once per frame, again whenever the parent's width has changed.

#include "platform/core/frame_tasks.h"
#include "platform/scene/ui_node.h"

namespace valence {

class ParentWidthScaler {
 public:
  // Attaches to `object` (which must have a parent) and adds the per-frame step to `tasks`; the step is
  // removed again when the scaler is destroyed.
  ParentWidthScaler(platform::UiNode& object, platform::TaskScheduler& tasks);
  ~ParentWidthScaler();
  ParentWidthScaler(const ParentWidthScaler&) = delete;
  ParentWidthScaler& operator=(const ParentWidthScaler&) = delete;

  void ScaleToParentWidth();
  // The per-frame step.
  void Update();

  platform::UiNode* thisRect = nullptr;
  platform::UiNode* parentRect = nullptr;
  float parentWidth = 0;  // the parent width the object was last scaled to

 private:
  platform::TaskScheduler& tasks_;
  int frameStep_ = 0;
};

}  // namespace valence
