// Scaling the interface to the screen's proportions.

#include "platform/device_info.h"
#include "quiz/game_controller.h"

namespace valence {

void GameController::AdjustForTallAspectRatio() {
  const int width = services.device.screenWidth;
  const int height = services.device.screenHeight;
  // A screen without a height has no proportions; it keeps the authored scaling.
  if (height <= 0 || width <= 0) return;
  const float ratio = static_cast<float>(width) / static_cast<float>(height);
  platform::CanvasScaler* scaler = mainCanvas ? mainCanvas->canvasScaler() : nullptr;
  if (ratio < 1.8f) {
    if (scaler) scaler->matchWidthOrHeight = 0;
  } else {
    // Wider than the reference: scale by height, and enlarge the squares so they still fill the sides.
    if (scaler) scaler->matchWidthOrHeight = 1;
    if (menu_background) menu_background->localScale = {1.1f, 1.1f, 0};
  }
}

}  // namespace valence
