// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scene/screen_mapping.h"

namespace valence::platform {

// Sizes the root in canvas units: 1920 by 1080 pixels at scale 2 become 960 by 540.
ScreenMapping FitRootToScreen(UiNode& root, Vector2 screenPixels) {
  const CanvasScaler* scaler = root.canvasScaler();
  float scale = scaler ? scaler->ScaleFactor(screenPixels) : 1.0f;
  // Written as a negation so that NaN also falls back to 1.
  if (!(scale > 0)) scale = 1;
  if (screenPixels.x > 0 && screenPixels.y > 0) root.SetSize({screenPixels.x / scale, screenPixels.y / scale});
  return {scale, screenPixels.y};
}

}  // namespace valence::platform
