// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_app.h"
#include "platform/input/field_caret.h"
#include "platform/check/layout_check.h"
#include "platform/screen/screen.h"

namespace valence::platform {
class Compositor;
class HeadlessScreen;
}

namespace valence::app {

// Hands the screen's events to the game's input, runs a frame and shows it.
class FrontEnd {
 public:
  FrontEnd(GameApp& app, platform::Screen& screen);
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  // Delivers pending events; false once the screen asks to close.
  bool DeliverEvents();
  // Runs one frame of `dt` seconds and draws it; false when the frame was unchanged and not shown.
  bool Step(float dt, double unscaledDt = -1);
  // Runs one frame without drawing it.
  void Advance(float dt, double unscaledDt = -1);
  // Draws the current frame and shows it; false when it showed what the last one did and was skipped
  // (or shown again only to a screen that lost its picture).
  bool DrawFrame();
  bool Screenshot(const std::string& path, std::string* error);
  // Resizes a headless screen and handles it as a window resize: the same event, the same path.
  void ResizeHeadless(platform::HeadlessScreen& screen, int widthPx, int heightPx);
  // The layout check of the screen as it stands; the falling squares may cross the edges.
  std::vector<platform::LayoutProblem> CheckLayout();

  platform::Compositor& Compositor() { return *compositor_; }

 private:
  void FollowScreenSize();

  GameApp& app_;
  platform::Screen& screen_;
  std::unique_ptr<platform::Compositor> compositor_;
  std::vector<platform::ScreenEvent> events_;
  bool heapTuned_ = false;
  std::string title_;  // the window title last set
  platform::FieldCaret caret_;
};

// The window: real time at the display's refresh until the window closes. Returns the exit status.
int RunWindow(GameApp& app, const Options& options);
// Headless without a driver: a number of fixed frames, then exit 0; with --autoplay, until the script
// ends (exit 0) or stalls (exit 1).
int RunHeadless(GameApp& app, const Options& options);
// Headless with the automation driver on stdin and stdout.
int RunDriver(GameApp& app, const Options& options);

}  // namespace valence::app
