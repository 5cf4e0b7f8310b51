// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/draw/compositor.h"
#include "platform/scene/ui_node.h"

namespace valence::platform::testing {

// A root canvas at the 1920 x 1080 reference drawn into a half-size screen (two units a pixel) on black.
struct CompositorFixture {
  static constexpr int kWidth = 960;
  static constexpr int kHeight = 540;
  static constexpr Pixel kBlack{0, 0, 0, 255};

  std::unique_ptr<UiNode> root = std::make_unique<UiNode>("Root");
  Compositor compositor{kWidth, kHeight};

  CompositorFixture() {
    root->AddCanvasScaler();
    root->AddCanvas();
    compositor.SetBackground({0, 0, 0, 1});
  }

  // A box of `size` units with its bottom left corner at `position` (units from the root's bottom left).
  static UiNode& Box(UiNode& parent, const char* name, Vector2 position, Vector2 size, Color color) {
    UiNode& n = parent.CreateChild(name);
    n.SetAnchors({0, 0}, {0, 0});
    n.pivot = {0, 0};
    n.anchoredPosition = position;
    n.sizeDelta = size;
    n.AddImage().color = color;
    return n;
  }

  Pixel At(int x, int y) const { return compositor.PixelAt(x, y); }

  int PixelsOtherThan(Pixel p) const {
    int count = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) count += At(x, y) == p ? 0 : 1;
    }
    return count;
  }
};

}  // namespace valence::platform::testing
