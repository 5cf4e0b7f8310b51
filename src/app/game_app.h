// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Everything a running game is made of, shared by the window and the headless front ends: the platform
// services, the screen tree, the input and the controller. A front end delivers events, calls Frame()
// once per frame and draws the tree.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/device/audio.h"
#include "platform/device/device_info.h"
#include "platform/input/event_system.h"
#include "platform/core/frame_tasks.h"
#include "platform/core/log.h"
#include "platform/store/preferences_store.h"
#include "platform/core/random.h"
#include "platform/scene/ui_node.h"
#include "platform/core/wall_clock.h"
#include "quiz/game_controller.h"

namespace valence::app {

class GameApp {
 public:
  // Builds the scene and the controller and runs the start-up sequence. Null, with the reason in
  // *error, when the scene does not fit the game.
  // `extraCanvasXml`, when given, is one more canvas drawn above all others (test scenes).
  // *storeRefused (when given) is set when the cause is a --prefs file that is not this game's store.
  static std::unique_ptr<GameApp> Create(const Options& options, std::string* error,
                                         const std::string& extraCanvasXml = {}, bool* storeRefused = nullptr);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Sizes the root to the screen (in reference units) through the canvas scaler.
  void SetScreenSize(int widthPx, int heightPx);
  // The pixels along each edge that the system keeps (the page's safe-area insets); the HUD moves inside.
  void SetSafeInsets(const platform::ScreenInsets& pixels);
  // One frame: input steps, the controller's per-frame step, then the frame tasks.
  void Frame(float dt, double unscaledDt = -1);
  // While held (a phone turned upright under the page's card) frames still run but no time passes: the
  // quiz clock and every animation wait where they are.
  void SetHeld(bool held) { held_ = held; }
  bool Held() const { return held_; }
  // Runs at the end of every frame: what the front end places from the frame's outcome (the caret).
  void SetAfterFrame(std::function<void()> step) { afterFrame_ = std::move(step); }

  platform::Log& Log() { return *log_; }
  platform::PreferencesStore& Prefs() { return *prefs_; }
  platform::TaskScheduler& Tasks() { return tasks_; }
  platform::EventSystem& Events() { return *events_; }
  platform::Audio& Audio() { return *audio_; }
  platform::UiNode& Scene() { return *scene_; }
  GameController& Game() { return *game_; }
  const platform::DeviceInfo& Device() const { return device_; }
  // The calendar of review times: the system's in a window; under the driver it stands still from the
  // start unless moved.
  platform::WallClock& Clock() { return clock_; }
  // The addresses the game asked to open since the last call; headless and driver runs open none.
  std::vector<std::string> TakeOpened();
  float ScaleFactor() const { return scale_; }
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }

 private:
  struct Token {};  // only Create makes a game app, but make_unique needs a public constructor

 public:
  explicit GameApp(Token) {}

 private:

  std::unique_ptr<platform::Log> log_;
  platform::TaskScheduler tasks_;
  std::unique_ptr<platform::PreferencesStore> prefs_;
  std::unique_ptr<platform::Random> random_;
  platform::DeviceInfo device_;
  platform::WallClock clock_;
  std::unique_ptr<platform::Audio> audio_;
  std::unique_ptr<platform::UiNode> scene_;
  std::unique_ptr<platform::EventSystem> events_;
  std::unique_ptr<GameController> game_;
  std::vector<std::string> opened_;
  float scale_ = 1;
  bool held_ = false;
  std::function<void()> afterFrame_;
  int screenWidth_ = 1920, screenHeight_ = 1080;
};

}  // namespace valence::app
