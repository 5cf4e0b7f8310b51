// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/device/audio.h"
#include "platform/device/device_info.h"
#include "platform/input/event_system.h"
#include "platform/core/frame_tasks.h"
#include "platform/core/log.h"
#include "platform/store/preferences_store.h"
#include "platform/core/random.h"
#include "quiz/game_controller.h"

namespace valence::testing {

// A controller over the game's own scene with in-memory services; nothing runs until Start().
struct GameFixture {
  explicit GameFixture(platform::DeviceInfo deviceInfo = {}, std::uint64_t seed = 1);
  void Start();
  void Frames(int count, float dt = 0.1f);

  platform::Log log{false};
  platform::TaskScheduler tasks;
  std::unique_ptr<platform::PreferencesStore> prefs;
  platform::Random random;
  platform::DeviceInfo device;
  std::unique_ptr<platform::UiNode> scene;
  std::unique_ptr<platform::EventSystem> input;
  std::unique_ptr<platform::Audio> audio;  // silent device; records every cue played
  std::unique_ptr<GameController> game;
};

}  // namespace valence::testing
