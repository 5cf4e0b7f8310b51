// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/parent_width_scaler.h"

namespace valence {

ParentWidthScaler::ParentWidthScaler(platform::UiNode& object, platform::TaskScheduler& tasks)
    : thisRect(&object), parentRect(object.Parent()), tasks_(tasks) {
  ScaleToParentWidth();
  frameStep_ = tasks_.AddFrameStep([this] { Update(); });
}

ParentWidthScaler::~ParentWidthScaler() { tasks_.RemoveFrameStep(frameStep_); }

void ParentWidthScaler::ScaleToParentWidth() {
  if (!parentRect) return;
  parentWidth = parentRect->Width();
  const float ownWidth = thisRect->Width();
  // Nothing of zero (or negative) width can be scaled to a width; it is left as it is.
  if (!(ownWidth > 0)) return;
  const float s = parentWidth / ownWidth;
  thisRect->localScale = {s, s, 0};
}

void ParentWidthScaler::Update() {
  if (parentRect && parentRect->Width() != parentWidth) ScaleToParentWidth();
}

}  // namespace valence
