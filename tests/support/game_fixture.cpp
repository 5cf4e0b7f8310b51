// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/game_fixture.h"

#include <cstdlib>
#include <stdexcept>

#include "app/game_scene.h"

namespace valence::testing {

namespace {
// A scene that cannot be built becomes an exception with the builder's own text, so the
// constructor does not go on to dereference a null scene for the event system.
std::unique_ptr<platform::UiNode> MakeGameScene() {
  std::string error;
  auto scene = app::BuildGameScene(&error);
  if (!scene) throw std::runtime_error(error);
  return scene;
}
}  // namespace

GameFixture::GameFixture(platform::DeviceInfo deviceInfo, std::uint64_t seed)
    : prefs(platform::PreferencesStore::OpenInMemory(log)), random(seed), device(std::move(deviceInfo)),
      scene(MakeGameScene()), input(std::make_unique<platform::EventSystem>(*scene)) {
  // Has to come before Audio is made. The final 0 keeps a driver the environment already names.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  audio = std::make_unique<platform::Audio>();
  GameServices services{tasks, *prefs, random, log, device};
  services.input = input.get();
  services.audio = audio.get();
  game = std::make_unique<GameController>(services);
  if (const std::string problems = game->BindScene(*scene); !problems.empty()) throw std::runtime_error(problems);
}

void GameFixture::Start() { game->Start(); }

void GameFixture::Frames(int count, float dt) {
  // A frame takes input first, then the game, then the tasks. At the default step of 0.1,
  // Frames(10) passes one second.
  for (int i = 0; i < count; ++i) {
    input->Update(dt);
    game->Update();
    tasks.RunFrame(dt);
  }
}

}  // namespace valence::testing
