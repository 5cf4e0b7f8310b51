// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/game_scene.h"

#include <string>

#include "app/scene_files.h"
#include "platform/scene/scene_loader.h"

namespace valence::app {

std::unique_ptr<platform::UiNode> BuildGameScene(std::string* error) {
  auto root = std::make_unique<platform::UiNode>("Scene");
  root->pivot = {0, 0};
  root->AddCanvasScaler();
  root->sizeDelta = {1920, 1080};
  // Files are named so that their order is the drawing order.
  for (const SceneFile& file : SceneFiles()) {
    std::string reason;
    auto canvas = platform::LoadScene(std::string(file.xml), &reason);
    if (!canvas) {
      if (error) *error = "scene " + std::string(file.name) + ": " + reason;
      return nullptr;
    }
    root->AddChild(std::move(canvas));
  }
  return root;
}

}  // namespace valence::app
