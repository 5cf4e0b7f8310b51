// SPDX-License-Identifier: GPL-3.0-or-later
// Scaling the interface to the screen's proportions, again whenever the screen's size changes.

#include <algorithm>

#include "platform/device/device_info.h"
#include "platform/scene/screen_mapping.h"
#include "quiz/game_controller.h"
#include "ui/parent_width_scaler.h"
#include "ui/safe_area_fitter.h"

namespace valence {

void GameController::AdjustForTallAspectRatio() {
  const int width = services.device.screenWidth;
  const int height = services.device.screenHeight;
  // A screen without a height has no proportions; it keeps the authored scaling.
  if (height <= 0 || width <= 0) return;
  if (!screenAdaptation.recorded && menu_background) {
    // What the squares and the ribbon were authored with, so a window made narrow again gets them back.
    screenAdaptation.recorded = true;
    screenAdaptation.backgroundScale = menu_background->localScale;
    for (UiNode* node : {m1_CategoryRibbon}) {
      if (node) screenAdaptation.windowEdgeObjects.push_back({node, node->anchoredPosition});
    }
  }
  const float ratio = static_cast<float>(width) / static_cast<float>(height);
  platform::CanvasScaler* scaler = mainCanvas ? mainCanvas->canvasScaler() : nullptr;
  if (ratio < 1.8f) {
    if (scaler) scaler->matchWidthOrHeight = 0;
    if (menu_background && screenAdaptation.recorded) menu_background->localScale = screenAdaptation.backgroundScale;
  } else {
    // Wider than the reference: scale by height, and enlarge the squares so they still fill the sides.
    if (scaler) scaler->matchWidthOrHeight = 1;
    if (menu_background) menu_background->localScale = {1.1f, 1.1f, 0};
  }
  if (!mainCanvas) return;
  // The new match applies at once, so the frame below and the width scalers see this screen's units.
  platform::FitRootToScreen(*mainCanvas, {static_cast<float>(width), static_cast<float>(height)});
  FitContentToScreen();
  for (const auto& widthScaler : parentWidthScalers) widthScaler->Update();
}

void GameController::FitContentToScreen() {
  const platform::CanvasScaler* scaler = mainCanvas->canvasScaler();
  const float referenceHeight = scaler ? scaler->referenceResolution.y : 1080;
  // On a screen taller than the authored height the menus keep that height, centred; only the squares
  // behind them fill the rest, so nothing drifts to the far edges of a portrait window.
  const float inset = std::max(0.0f, (mainCanvas->Height() - referenceHeight) / 2);
  for (const auto& canvas : mainCanvas->Children()) {
    if (canvas.get() == menu_background) continue;
    canvas->Stretch();
    canvas->SetOffsetMin({0, inset});
    canvas->SetOffsetMax({0, -inset});
  }
  // Decorations that belong to the window's edge rather than to the menu stay there.
  for (const auto& edge : screenAdaptation.windowEdgeObjects) {
    edge.node->anchoredPosition = {edge.authoredPosition.x, edge.authoredPosition.y - inset};
  }
  // The HUD leaves the band for the screen's safe edges.
  if (safeArea && mainCanvas->Height() > 0) {
    const float pixelsPerUnit = static_cast<float>(services.device.screenHeight) / mainCanvas->Height();
    safeArea->Fit(inset, SafeEdgesInUnits(services.device.safeInsets, pixelsPerUnit));
  }
}

}  // namespace valence
