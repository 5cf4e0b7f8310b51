// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/front_end.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "app/automation_driver.h"
#include "app/autoplay_run.h"
#include "app/frame_pacing.h"
#include "app/window_memory.h"
#include "packaging/icon.h"
#include "platform/font/cjk_coverage.h"
#include "platform/draw/compositor.h"
#include "platform/core/heap_tuning.h"
#include "platform/screen/headless_screen.h"
#include "platform/screen/sdl_window.h"

namespace valence::app {

using platform::ScreenEventKind;
using platform::ScreenKey;

namespace {

// Desktops scale the window's icon down for task bars and switchers.
constexpr int kWindowIconSide = 64;

platform::Key KeyOf(const platform::ScreenEvent& e) {
  using platform::Key;
  switch (e.key) {
    case ScreenKey::Escape: return Key::Escape;
    case ScreenKey::Return: return Key::Return;
    case ScreenKey::Backspace: return Key::Backspace;
    case ScreenKey::Left: return Key::Left;
    case ScreenKey::Right: return Key::Right;
    case ScreenKey::Tab: return e.shift ? Key::ShiftTab : Key::Tab;
    case ScreenKey::Space: return Key::Space;
    case ScreenKey::Back: return Key::Back;
    default: break;
  }
  if (e.key >= ScreenKey::Digit1 && e.key <= ScreenKey::Digit9) {
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (static_cast<int>(e.key) - static_cast<int>(ScreenKey::Digit1)));
  }
  return Key::Other;
}

}  // namespace

FrontEnd::FrontEnd(GameApp& app, platform::Screen& screen)
    : app_(app), screen_(screen), compositor_(std::make_unique<platform::Compositor>(screen.PixelWidth(), screen.PixelHeight())) {
  app_.Events().SetTextInputHandler([this](bool active) { screen_.SetTextInput(active); });
  FollowScreenSize();
  app_.SetAfterFrame([this] {
    caret_.Place(app_.Events().FocusedField(), compositor_->Text(), app_.ScaleFactor(), app_.Tasks().Clock().unscaledTime);
  });
  app_.Game().services.captureScreen = [this](const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;  // a folder that cannot be made shows as a file that cannot be written
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    // Store pictures are encoded on a worker while the game plays on.
    screen_.LendFramebuffer(*compositor_);
    compositor_->DrawForCapture(app_.Scene());
    return compositor_->CaptureLater(path);
  };
  app_.Game().services.fittedFontSize = [this](const platform::TextLabel& label, platform::Vector2 size) {
    return compositor_->Text().Measure(label, size, 1).fontSize;
  };
  app_.Game().services.layOutAhead = [this](const platform::UiNode& node) { compositor_->LayOutAhead(node); };
  app_.Game().services.layOutAheadAs = [this](const platform::UiNode& node, const platform::TextLabel& shown) {
    compositor_->LayOutAheadAs(node, shown);
  };
}

FrontEnd::~FrontEnd() {
  app_.Game().services.captureScreen = nullptr;
  app_.SetAfterFrame(nullptr);
  app_.Game().services.fittedFontSize = nullptr;
  app_.Game().services.layOutAhead = nullptr;
  app_.Game().services.layOutAheadAs = nullptr;
}

void FrontEnd::FollowScreenSize() {
  if (screen_.PixelWidth() != compositor_->Width() || screen_.PixelHeight() != compositor_->Height()) {
    compositor_->Resize(screen_.PixelWidth(), screen_.PixelHeight());
  }
  if (screen_.PixelWidth() != app_.ScreenWidth() || screen_.PixelHeight() != app_.ScreenHeight()) {
    app_.SetScreenSize(screen_.PixelWidth(), screen_.PixelHeight());
  }
  // The screen's framebuffer may have been made anew with its events: the compositor must not paint
  // into the old one.
  screen_.LendFramebuffer(*compositor_);
}

bool FrontEnd::DeliverEvents() {
  events_.clear();
  screen_.PollEvents(events_);
  platform::EventSystem& input = app_.Events();
  bool open = true;
  for (const platform::ScreenEvent& e : events_) {
    switch (e.kind) {
      case ScreenEventKind::PointerDown: input.PointerDown(e.position); break;
      case ScreenEventKind::PointerMove:
        if (e.pressed) input.PointerMove(e.position);
        break;
      case ScreenEventKind::PointerUp: input.PointerUp(e.position); break;
      case ScreenEventKind::PointerCancel: input.PointerCancel(); break;
      case ScreenEventKind::KeyDown:
        if (e.repeat && e.key != ScreenKey::Backspace) break;
        input.KeyDown(KeyOf(e));
        break;
      case ScreenEventKind::TextInput: input.TextInput(e.text); break;
      case ScreenEventKind::TextEditing: input.TextEditing(e.text); break;
      case ScreenEventKind::Resize: FollowScreenSize(); break;
      case ScreenEventKind::Quit: open = false; break;
    }
  }
  return open;
}

bool FrontEnd::Step(float dt, double unscaledDt) {
  Advance(dt, unscaledDt);
  return DrawFrame();
}

bool FrontEnd::DrawFrame() {
  screen_.LendFramebuffer(*compositor_);
  const bool changed = compositor_->Draw(app_.Scene());
  if (changed || screen_.NeedsFrame()) screen_.Present(*compositor_);
  // From the first frame on: what start-up allocates stays, and mapping each of its blocks on its own
  // made the first frame 4 ms later.
  if (!heapTuned_) {
    platform::ReturnLargeBlocksOnFree();
    heapTuned_ = true;
  }
  return changed;
}

void FrontEnd::Advance(float dt, double unscaledDt) {
  FollowScreenSize();
  app_.Frame(dt, unscaledDt);
  if (std::string title = app_.Game().WindowTitle(); title != title_) {
    title_ = std::move(title);
    screen_.SetTitle(title_);
  }
}

bool FrontEnd::Screenshot(const std::string& path, std::string* error) {
  screen_.LendFramebuffer(*compositor_);
  compositor_->DrawForCapture(app_.Scene());
  if (compositor_->Capture(path)) return true;
  if (error) *error = "cannot write the screenshot '" + path + "'";
  return false;
}

void FrontEnd::ResizeHeadless(platform::HeadlessScreen& screen, int widthPx, int heightPx) {
  platform::ScreenEvent resize;
  resize.kind = ScreenEventKind::Resize;
  resize.width = widthPx;
  resize.height = heightPx;
  screen.Push(resize);
  DeliverEvents();
}

std::vector<platform::LayoutProblem> FrontEnd::CheckLayout() {
  platform::LayoutCheckOptions options;
  for (const platform::UiNode* square : app_.Game().backgroundElementsObjects) options.sliding.push_back(square);
  screen_.LendFramebuffer(*compositor_);
  return platform::CheckLayout(*compositor_, app_.Scene(), options);
}

int RunWindow(GameApp& app, const Options& options) {
  std::unique_ptr<platform::SdlWindow> window;
  try {
    platform::SdlWindowOptions windowOptions;
    // The window as the last run left it, unless the command line says otherwise.
    if (const auto remembered = LoadWindowGeometry(app.Prefs()); remembered && !options.screenWidth) {
      windowOptions.width = remembered->width;
      windowOptions.height = remembered->height;
      windowOptions.x = remembered->x;
      windowOptions.y = remembered->y;
      windowOptions.fullscreen = remembered->fullscreen;
    }
    if (options.fullscreen) windowOptions.fullscreen = true;
    windowOptions.windowClass = VALENCE_APP_ID;
    if (options.screenWidth) windowOptions.width = *options.screenWidth;
    if (options.screenHeight) windowOptions.height = *options.screenHeight;
    window = std::make_unique<platform::SdlWindow>(windowOptions);
  } catch (const std::runtime_error& e) {
    std::cerr << "valence: " << e.what() << "\n";
    return 1;
  }
  if (!app.Audio().HasDevice()) app.Log().Notice(platform::kNoDeviceLine);
  if (const std::string missing = platform::MissingCjkLanguages(); !missing.empty()) {
    app.Log().Notice("no font for " + missing + " text, which shows as boxes: install fonts-noto-cjk");
  }
  FrontEnd frontEnd(app, *window);
  AutoplayRun autoplay(app, options);
  const auto remember = [&] {
    const platform::WindowPlacement p = window->WindowedPlacement();
    SaveWindowGeometry(app.Prefs(), {p.width, p.height, p.x, p.y, window->IsFullscreen()});
  };
  // Stored when it changes, so a killed game still opens as it was last seen.
  WindowGeometry stored;
  bool iconSet = false;
  auto last = std::chrono::steady_clock::now();
  FramePace pace;
  while (frontEnd.DeliverEvents()) {
    const platform::WindowPlacement p = window->WindowedPlacement();
    if (const WindowGeometry now{p.width, p.height, p.x, p.y, window->IsFullscreen()}; now != stored) {
      remember();
      stored = now;
    }
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - last).count();
    last = now;
    // A stall (a dragged window, a debugger) must not leap animations forward; a sleep chosen while
    // nothing moved may.
    const float dt = options.frameTime ? static_cast<float>(*options.frameTime)
                                       : static_cast<float>(NextFrameTime(elapsed, pace));
    const bool changed = frontEnd.Step(dt, elapsed);
    // Drawn once the first frame is up: a desktop shows the icon later than the window anyway.
    if (!iconSet) {
      window->SetIcon(packaging::IconPixels(kWindowIconSide), kWindowIconSide);
      iconSet = true;
    }
    // Neither a skipped frame nor a display without vsync waits for the screen: never run faster than
    // it refreshes, so a moving screen costs one frame per refresh. A still one sleeps until a task is
    // due or input arrives; not with a fixed frame time, where time moves by frames, nor in autoplay.
    const bool mayIdle = !options.frameTime && !autoplay.Requested();
    pace = PaceAfterFrame(changed || !mayIdle, app.Tasks().SecondsUntilDue(), window->FramePeriod());
    const auto wakeAt = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(pace.waitSeconds));
    if (pace.sleeping) {
      window->WaitForEvents(std::chrono::duration<double>(wakeAt - std::chrono::steady_clock::now()).count());
    } else {
      std::this_thread::sleep_until(wakeAt);
    }
    autoplay.AfterFrame(dt);
    if (autoplay.Stalled()) return 1;
    if (autoplay.Ended()) break;
  }
  remember();
  return 0;
}

int RunHeadless(GameApp& app, const Options& options) {
  platform::HeadlessScreen screen(app.ScreenWidth(), app.ScreenHeight());
  FrontEnd frontEnd(app, screen);
  const float dt = static_cast<float>(options.frameTime.value_or(1.0 / 60));
  AutoplayRun autoplay(app, options);
  if (autoplay.Requested()) {
    // Nobody watches these frames: only the screenshots are drawn.
    while (!autoplay.Ended()) {
      frontEnd.DeliverEvents();
      frontEnd.Advance(dt);
      autoplay.AfterFrame(dt);
      if (autoplay.Stalled()) return 1;
    }
    return 0;
  }
  for (int i = 0; i < options.frames; ++i) {
    frontEnd.DeliverEvents();
    frontEnd.Step(dt);
  }
  return 0;
}

int RunDriver(GameApp& app, const Options& options) {
  platform::HeadlessScreen screen(app.ScreenWidth(), app.ScreenHeight());
  FrontEnd frontEnd(app, screen);
  const float dt = static_cast<float>(options.frameTime.value_or(1.0 / 60));
  AutomationDriver driver(app, dt, [&](const std::string& path, std::string* error) {
    return frontEnd.Screenshot(path, error);
  }, [&] { frontEnd.DrawFrame(); });
  driver.SetResize([&](int w, int h) { frontEnd.ResizeHeadless(screen, w, h); });
  driver.SetLayoutCheck([&] { return frontEnd.CheckLayout(); });
  return driver.Run(std::cin, std::cout);
}

}  // namespace valence::app
