// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/game_app.h"

#include <cstdlib>
#include <future>
#include <utility>

#include "app/game_scene.h"
#include "app/log_relay.h"
#include "platform/core/log_file.h"
#include "platform/device/open_url.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/screen_mapping.h"

namespace valence::app {

std::unique_ptr<GameApp> GameApp::Create(const Options& options, std::string* error,
                                         const std::string& extraCanvasXml, bool* storeRefused) {
  auto app = std::make_unique<GameApp>(Token{});
  app->log_ = std::make_unique<platform::Log>(options.verbose);
  platform::Log& log = *app->log_;
  if (!options.logFile.empty()) log.SetFile(std::make_unique<platform::LogFile>(options.logFile));
  // The sound device opens on a worker while the store opens and the scene loads: without a device that
  // is 3-8 ms of ALSA reading its configuration and SDL asking the sound servers. What it says reaches
  // the log when it is joined. The page has no threads: there it opens when joined.
#ifdef __EMSCRIPTEN__
  constexpr auto kBeside = std::launch::deferred;
#else
  constexpr auto kBeside = std::launch::async;
#endif
  const auto soundLines = std::make_shared<LogRelay>();
  std::future<std::unique_ptr<platform::Audio>> opening = std::async(kBeside, [soundLines] {
    auto audio = std::make_unique<platform::Audio>([soundLines](std::string_view line) { soundLines->Say(line); });
    platform::ReleaseAudioThreadState();
    return audio;
  });

  if (options.prefsPath.empty()) {
    app->prefs_ = platform::PreferencesStore::Open(platform::PreferencesStore::DefaultPath(), log);
  } else {
    std::string refusal;
    app->prefs_ = platform::PreferencesStore::OpenNamed(options.prefsPath, log, &refusal);
    if (!app->prefs_) {
      if (error) *error = refusal;
      if (storeRefused) *storeRefused = true;
      return nullptr;
    }
  }
  app->random_ = options.seed ? std::make_unique<platform::Random>(*options.seed) : std::make_unique<platform::Random>();

  platform::DeviceInfo& device = app->device_;
  device.systemMemoryMb = options.memoryMb ? *options.memoryMb : platform::DeviceInfo::ReadSystemMemoryMb();
  device.systemLanguage = options.language ? *options.language
                                           : platform::DeviceInfo::SystemLanguageFromEnvironment(
                                                 [](const char* name) { return std::getenv(name); });
  device.platform = options.android ? platform::PlatformKind::Android : platform::PlatformKind::Desktop;
  device.screenWidth = options.screenWidth.value_or(1920);
  device.screenHeight = options.screenHeight.value_or(1080);

  std::string reason;
  app->scene_ = BuildGameScene(&reason);
  if (!app->scene_) {
    if (error) *error = reason;
    return nullptr;
  }
  if (!extraCanvasXml.empty()) {
    auto extra = platform::LoadScene(extraCanvasXml, &reason);
    if (!extra) {
      if (error) *error = "extra canvas: " + reason;
      return nullptr;
    }
    app->scene_->AddChild(std::move(extra));
  }
  app->events_ = std::make_unique<platform::EventSystem>(*app->scene_);
  app->SetScreenSize(device.screenWidth, device.screenHeight);

  app->audio_ = opening.get();
  soundLines->Attach(log);
  GameServices services{app->tasks_, *app->prefs_, *app->random_, log, app->device_};
  services.input = app->events_.get();
  services.audio = app->audio_.get();
  if (options.driver) {
    const platform::WallClock system;
    const double now = system.Now();
    app->clock_ = platform::WallClock::Fixed(now, system.UtcOffsetAt(now));
  }
  services.clock = &app->clock_;
  if (options.headless || options.driver) {
    // Automation and tests never start a program: the address is only recorded.
    GameApp* recorder = app.get();
    services.openUrl = [recorder, &log](const std::string& url) {
      recorder->opened_.push_back(url);
      log.Write("Address recorded, not opened: " + url);
      return true;
    };
  } else {
    services.openUrl = [&log](const std::string& url) {
      return platform::OpenUrl(url, [&log](std::string_view line) { log.Write(line); });
    };
  }
  app->game_ = std::make_unique<GameController>(services);
  if (std::string problems = app->game_->BindScene(*app->scene_); !problems.empty()) {
    if (error) *error = problems;
    return nullptr;
  }
  app->tasks_.SetInitialDeltaTime(static_cast<float>(options.frameTime.value_or(1.0 / 60)));
  app->game_->Start();
  // Start-up adapted the scaling to the screen; the mapping follows before anything is drawn or tapped.
  app->SetScreenSize(app->screenWidth_, app->screenHeight_);
  return app;
}

GameApp::~GameApp() = default;

std::vector<std::string> GameApp::TakeOpened() { return std::exchange(opened_, {}); }

void GameApp::SetScreenSize(int widthPx, int heightPx) {
  const bool changed = widthPx != screenWidth_ || heightPx != screenHeight_;
  screenWidth_ = widthPx;
  screenHeight_ = heightPx;
  // The device reports the screen it draws on now (a window may be resized).
  device_.screenWidth = widthPx;
  device_.screenHeight = heightPx;
  // A new size adapts the interface before anything of the frame runs or is drawn.
  if (changed && game_) game_->AdjustForTallAspectRatio();
  scale_ = platform::FitRootToScreen(*scene_, {static_cast<float>(widthPx), static_cast<float>(heightPx)}).scale;
  events_->SetScaleFactor(scale_);
}

void GameApp::SetSafeInsets(const platform::ScreenInsets& pixels) {
  if (pixels == device_.safeInsets) return;
  device_.safeInsets = pixels;
  if (game_) game_->AdjustForTallAspectRatio();
}

void GameApp::Frame(float dt, double unscaledDt) {
  if (held_) dt = 0, unscaledDt = 0;
  // The scaler's match may change while the game runs (tall screens); keep the root in step.
  SetScreenSize(screenWidth_, screenHeight_);
  events_->Update(dt);
  game_->Update();
  tasks_.RunFrame(dt, unscaledDt);
  if (afterFrame_) afterFrame_();
}

}  // namespace valence::app
