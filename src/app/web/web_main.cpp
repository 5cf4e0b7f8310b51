// The page's entry points: the host (host.js) starts the game with command-line words made from the
// page's address, forwards the browser's events and frames, and passes automation requests through the
// same driver code as `--driver`. With `driver` set, time moves only on request.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/automation_driver.h"
#include "app/command_line.h"
#include "app/frame_pacing.h"
#include "app/front_end.h"
#include "app/game_app.h"
#include "platform/compositor.h"
#include "platform/web/web_screen.h"
#include "tools/text_services_report.h"

namespace {

using valence::platform::ScreenEvent;
using valence::platform::ScreenEventKind;
using valence::platform::ScreenKey;

struct Page {
  valence::app::Options options;
  std::unique_ptr<valence::app::GameApp> app;
  std::unique_ptr<valence::platform::WebScreen> screen;
  std::unique_ptr<valence::app::FrontEnd> frontEnd;
  std::unique_ptr<valence::app::AutomationDriver> driver;
  float frameTime = 1.0f / 60;
  valence::app::FramePace pace;
};

// The one running game of the page; the browser calls in through the functions below.
std::unique_ptr<Page>& ThePage() {
  static std::unique_ptr<Page> page;
  return page;
}

char* Copy(const std::string& s) {
  char* out = static_cast<char*>(std::malloc(s.size() + 1));
  if (out) std::memcpy(out, s.c_str(), s.size() + 1);
  return out;
}

// clang-format off
EM_JS(void, vw_wake, (), { ValenceHost.wake(); });
// clang-format on

// Events are handed to the game at once, so what a tap starts (focusing the text field, which opens the
// phone's keyboard) happens inside the browser's handling of the gesture. A page asleep on a still
// screen draws its next frame at the next refresh.
void Push(ScreenEvent e) {
  if (!ThePage()) return;
  ThePage()->screen->Push(std::move(e));
  ThePage()->frontEnd->DeliverEvents();
  vw_wake();
}

}  // namespace

extern "C" {

// `words` holds command-line words separated by line breaks. Returns null, or the reason the game could
// not start (the caller frees it).
EMSCRIPTEN_KEEPALIVE char* valence_start(const char* words, int width, int height) {
  std::vector<std::string> args;
  std::istringstream in(words ? words : "");
  for (std::string word; std::getline(in, word);) {
    if (!word.empty()) args.push_back(word);
  }
  const valence::app::ParseResult parsed = valence::app::ParseCommandLine(args);
  if (!parsed.error.empty()) return Copy(parsed.error);
  auto page = std::make_unique<Page>();
  page->options = parsed.options;
  page->options.screenWidth = std::max(width, 1);
  page->options.screenHeight = std::max(height, 1);
  page->frameTime = static_cast<float>(page->options.frameTime.value_or(1.0 / 60));
  std::string error;
  page->app = valence::app::GameApp::Create(page->options, &error);
  if (!page->app) return Copy(error.empty() ? "the game could not start" : error);
  page->screen = std::make_unique<valence::platform::WebScreen>(width, height);
  page->frontEnd = std::make_unique<valence::app::FrontEnd>(*page->app, *page->screen);
  valence::app::FrontEnd* frontEnd = page->frontEnd.get();
  // Wired as the desktop's --driver is.
  page->driver = std::make_unique<valence::app::AutomationDriver>(
      *page->app, page->frameTime,
      [frontEnd](const std::string& path, std::string* why) { return frontEnd->Screenshot(path, why); },
      [frontEnd] { frontEnd->DrawFrame(); });
  page->driver->SetLayoutCheck([frontEnd] { return frontEnd->CheckLayout(); });
  ThePage() = std::move(page);
  return nullptr;
}

// One frame of real time (`elapsed` seconds since the last); a stall does not leap animations forward.
// Returns the seconds the page may wait before the next frame (input wakes it sooner), 0 for the next
// refresh.
EMSCRIPTEN_KEEPALIVE double valence_frame(double elapsed) {
  Page* page = ThePage().get();
  if (!page) return 0;
  page->frontEnd->DeliverEvents();
  const bool fixed = page->options.frameTime.has_value();
  const float dt = fixed ? page->frameTime : static_cast<float>(valence::app::NextFrameTime(elapsed, page->pace));
  const bool changed = page->frontEnd->Step(dt, elapsed);
  page->pace = valence::app::PaceAfterFrame(changed || fixed, page->app->Tasks().SecondsUntilDue(), 1.0 / 60);
  return page->pace.sleeping ? page->pace.waitSeconds : 0;
}

// Draws the current state without moving time (automation: after each request).
EMSCRIPTEN_KEEPALIVE void valence_draw() {
  Page* page = ThePage().get();
  if (!page) return;
  page->frontEnd->DeliverEvents();
  page->frontEnd->Compositor().Draw(page->app->Scene());
  page->screen->Present(page->frontEnd->Compositor());
}

// Events delivered so far are handed to the game first, as a player's would be before the next frame.
EMSCRIPTEN_KEEPALIVE char* valence_request(const char* line) {
  Page* page = ThePage().get();
  if (!page) return Copy(R"({"ok":false,"error":"the game has not started"})");
  page->frontEnd->DeliverEvents();
  bool quit = false;
  return Copy(page->driver->Handle(line ? line : "", &quit));
}

// The text services' results for every name list, to compare with the desktop build's (the caller frees it).
EMSCRIPTEN_KEEPALIVE char* valence_text_report() { return Copy(valence::TextServicesReport()); }

// kind 0 down, 1 move, 2 up; pixels from the canvas's top left.
EMSCRIPTEN_KEEPALIVE void valence_pointer(int kind, double x, double y, int pointer, int pressed) {
  ScreenEvent e;
  e.kind = kind == 0 ? ScreenEventKind::PointerDown : kind == 1 ? ScreenEventKind::PointerMove : ScreenEventKind::PointerUp;
  e.position = {static_cast<float>(x), static_cast<float>(y)};
  e.pointer = pointer;
  e.pressed = pressed != 0;
  Push(std::move(e));
}

// 0 Escape, 1 Return, 2 Backspace.
EMSCRIPTEN_KEEPALIVE void valence_key(int key, int repeat) {
  ScreenEvent e;
  e.kind = ScreenEventKind::KeyDown;
  e.key = key == 0 ? ScreenKey::Escape : key == 1 ? ScreenKey::Return : key == 2 ? ScreenKey::Backspace : ScreenKey::Other;
  e.repeat = repeat != 0;
  Push(std::move(e));
}

EMSCRIPTEN_KEEPALIVE void valence_text(const char* text, int composing) {
  ScreenEvent e;
  e.kind = composing ? ScreenEventKind::TextEditing : ScreenEventKind::TextInput;
  e.text = text ? text : "";
  Push(std::move(e));
}

EMSCRIPTEN_KEEPALIVE void valence_resize(int width, int height) {
  ScreenEvent e;
  e.kind = ScreenEventKind::Resize;
  e.width = width;
  e.height = height;
  Push(std::move(e));
}

}  // extern "C"
