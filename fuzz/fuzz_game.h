// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One headless game for a fuzz target's whole run (building it per input would cost more than the input):
// its store is a fresh file in a temporary folder, removed at exit. State carries over between inputs, so a
// crash that needs an earlier input replays from the whole corpus run, not from the single input.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/game_app.h"

namespace valence::fuzz {

// The game, then its folder, go at exit in this order.
struct FuzzWorld {
  std::string folder;
  std::unique_ptr<app::GameApp> game;

  FuzzWorld() {
    std::string pattern = (std::filesystem::temp_directory_path() / "valence-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    app::ParseResult parsed = app::ParseCommandLine({"--headless", "--driver", "--lang", "English", "--seed", "1"});
    parsed.options.prefsPath = folder + "/prefs.sqlite";
    std::string error;
    game = app::GameApp::Create(parsed.options, &error);
    if (!game) std::abort();
    game->Log().SetEchoToStderr(false);
  }
  ~FuzzWorld() {
    game.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  FuzzWorld(const FuzzWorld&) = delete;
  FuzzWorld& operator=(const FuzzWorld&) = delete;
};

inline app::GameApp& FuzzGame() {
  static FuzzWorld world;
  return *world.game;
}

}  // namespace valence::fuzz
