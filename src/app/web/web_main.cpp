// SPDX-License-Identifier: GPL-3.0-or-later
// The page's entry points: the host (host.js) starts the game with command-line words made from the
// page's address, forwards the browser's events and frames, and passes automation requests through the
// same driver code as `--driver`. With `driver` set, time moves only on request.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "app/accessible_screen.h"
#include "app/automation_driver.h"
#include "app/command_line.h"
#include "app/frame_pacing.h"
#include "app/front_end.h"
#include "app/game_app.h"
#include "platform/draw/compositor.h"
#include "platform/screen/web_screen.h"
#include "tools/text_services_report.h"

// clang-format off
EM_JS(void, vw_language, (const char* name), { ValencePhone.setLanguage(UTF8ToString(name)); });
EM_JS(void, vw_mirror, (const char* json), { ValenceMirror.show(UTF8ToString(json)); });
// clang-format on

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
  std::string reportedLanguage;
  std::string mirrored;     // the accessible screen last handed to the page
  int framesSinceMirror = 0;
  valence::app::FramePace pace;
  // Memory held back for the answer to a request that ran out of it, taken again by the next request.
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char, Free> answerReserve;
};

constexpr std::size_t kAnswerReserveBytes = 256;

// The one running game of the page; the browser calls in through the functions below.
std::unique_ptr<Page>& ThePage() {
  static std::unique_ptr<Page> page;
  return page;
}

// Null when there is no memory for the copy.
char* Copy(const char* s, std::size_t size) {
  char* out = static_cast<char*>(std::malloc(size + 1));
  if (out) std::memcpy(out, s, size + 1);
  return out;
}
char* Copy(const std::string& s) { return Copy(s.c_str(), s.size()); }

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

// The page's own texts follow the game's language, and its accessible copy of the screen follows the
// screen, a few times a second (after each request when time moves on request).
void ReportToPage(Page& page, bool now) {
  constexpr int kMirrorFrames = 12;
  if (now || ++page.framesSinceMirror >= kMirrorFrames) {
    page.framesSinceMirror = 0;
    std::string json = valence::app::ToJson(valence::app::DescribeScreen(
        page.app->Game(), page.app->ScaleFactor(), static_cast<float>(page.app->ScreenHeight())));
    if (json != page.mirrored) {
      page.mirrored = std::move(json);
      vw_mirror(page.mirrored.c_str());
    }
  }
  const valence::GameLanguage* language = page.app->Game().currentLanguage;
  if (!language || language->name == page.reportedLanguage) return;
  page.reportedLanguage = language->name;
  vw_language(language->name.c_str());
}

}  // namespace

extern "C" {

// `words` holds command-line words separated by line breaks. Returns null, or the reason the game could
// not start (the caller frees it).
EMSCRIPTEN_KEEPALIVE char* valence_start(const char* words, int width, int height) {
  // Once only: a second start could swap the player's game for one with the driver on.
  if (ThePage()) return Copy("the game has already started");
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
  // Wired as the desktop's --driver is, and only when asked for: the driver reads every answer.
  if (page->options.driver) {
    page->driver = std::make_unique<valence::app::AutomationDriver>(
        *page->app, page->frameTime,
        [frontEnd](const std::string& path, std::string* why) { return frontEnd->Screenshot(path, why); },
        [frontEnd] { frontEnd->DrawFrame(); });
    page->driver->SetLayoutCheck([frontEnd] { return frontEnd->CheckLayout(); });
    page->answerReserve.reset(static_cast<char*>(std::malloc(kAnswerReserveBytes)));
  }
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
  // A page about to sleep mirrors the screen it rests on at once.
  ReportToPage(*page, page->pace.sleeping);
  return page->pace.sleeping ? page->pace.waitSeconds : 0;
}

// Draws the current state without moving time (automation: after each request).
EMSCRIPTEN_KEEPALIVE void valence_draw() {
  Page* page = ThePage().get();
  if (!page) return;
  page->frontEnd->DeliverEvents();
  page->frontEnd->Compositor().Draw(page->app->Scene());
  page->screen->Present(page->frontEnd->Compositor());
  ReportToPage(*page, true);
}

// Events delivered so far are handed to the game first, as a player's would be before the next frame.
EMSCRIPTEN_KEEPALIVE char* valence_request(const char* line) {
  Page* page = ThePage().get();
  if (!page) return Copy(R"({"ok":false,"error":"the game has not started"})");
  if (!page->driver) return Copy(R"({"ok":false,"error":"the driver is off; open the page with ?driver=1"})");
  page->frontEnd->DeliverEvents();
  if (!page->answerReserve) page->answerReserve.reset(static_cast<char*>(std::malloc(kAnswerReserveBytes)));
  static constexpr char kOutOfMemory[] = R"({"ok":false,"error":"out of memory for this request"})";
  bool quit = false;
  // A request that cannot get its memory is answered as such (the answers are made without a std::string,
  // as memory may still be short), and the game goes on.
  char* answer = nullptr;
  try {
    answer = Copy(page->driver->Handle(line ? line : "", &quit));
  } catch (const std::bad_alloc&) {
    answer = Copy(kOutOfMemory, sizeof kOutOfMemory - 1);
  } catch (...) {
    // Short of memory, the module's unwinding may not tell the kind of what was thrown.
    static constexpr char kFailed[] = R"({"ok":false,"error":"the request failed inside the game"})";
    answer = Copy(kFailed, sizeof kFailed - 1);
  }
  if (answer) return answer;
  // Not even the answer found room, wherever the heap's free pieces lie: the reserve makes it.
  page->answerReserve.reset();
  return Copy(kOutOfMemory, sizeof kOutOfMemory - 1);
}

// The text services' results for every name list, to compare with the desktop build's (the caller frees it).
EMSCRIPTEN_KEEPALIVE char* valence_text_report() { return Copy(valence::TextServicesReport()); }

// kind 0 down, 1 move, 2 up, 3 cancelled by the browser; pixels from the canvas's top left.
EMSCRIPTEN_KEEPALIVE void valence_pointer(int kind, double x, double y, int pointer, int pressed) {
  ScreenEvent e;
  e.kind = kind == 0   ? ScreenEventKind::PointerDown
           : kind == 1 ? ScreenEventKind::PointerMove
           : kind == 3 ? ScreenEventKind::PointerCancel
                       : ScreenEventKind::PointerUp;
  e.position = {static_cast<float>(x), static_cast<float>(y)};
  e.pointer = pointer;
  e.pressed = pressed != 0;
  Push(std::move(e));
}

// keys.js writes these numbers.
static_assert(static_cast<int>(ScreenKey::Left) == 4 && static_cast<int>(ScreenKey::Tab) == 6 &&
              static_cast<int>(ScreenKey::Back) == 8 && static_cast<int>(ScreenKey::Digit1) == 9);

// `key` is a ScreenKey's number (keys.js makes it from the browser's key); others are ignored.
EMSCRIPTEN_KEEPALIVE void valence_key(int key, int repeat, int shift) {
  if (key < 0 || key >= static_cast<int>(ScreenKey::Other)) return;
  ScreenEvent e;
  e.kind = ScreenEventKind::KeyDown;
  e.key = static_cast<ScreenKey>(key);
  e.repeat = repeat != 0;
  e.shift = shift != 0;
  Push(std::move(e));
}

EMSCRIPTEN_KEEPALIVE void valence_text(const char* text, int composing) {
  ScreenEvent e;
  e.kind = composing ? ScreenEventKind::TextEditing : ScreenEventKind::TextInput;
  e.text = text ? text : "";
  Push(std::move(e));
}

// The focused field's group (the field, its feedback and its submit button) in device pixels from the
// top left, "x y width height", or "" when nothing takes typing (the caller frees it).
EMSCRIPTEN_KEEPALIVE char* valence_typing_box() {
  Page* page = ThePage().get();
  const valence::platform::UiNode* field = page ? page->app->Events().FocusedField() : nullptr;
  if (!field || !field->ActiveInHierarchy()) return Copy("");
  const valence::platform::UiNode* group = field->Parent() ? field->Parent() : field;
  const valence::platform::Rect r = group->WorldBounds();
  const float scale = page->app->ScaleFactor();
  const float top = static_cast<float>(page->app->ScreenHeight()) - (r.y + r.height) * scale;
  return Copy(std::to_string(r.x * scale) + " " + std::to_string(top) + " " + std::to_string(r.width * scale) + " " +
              std::to_string(r.height * scale));
}

// While held (the page's card over an upright phone) the game's time stands still.
EMSCRIPTEN_KEEPALIVE void valence_hold(int held) {
  if (ThePage()) ThePage()->app->SetHeld(held != 0);
}

// The browser's prefers-reduced-motion.
EMSCRIPTEN_KEEPALIVE void valence_system_motion(int reduced) {
  if (!ThePage()) return;
  valence::GameController& game = ThePage()->app->Game();
  game.systemReducedMotion = reduced != 0;
  if (game.MotionReduced() && game.moveBackgroundElementsDown) game.StopMovingElementsDown();
}

// The browser's safe-area insets (safe_area.js) in device pixels; the HUD keeps inside them.
EMSCRIPTEN_KEEPALIVE void valence_safe_insets(double left, double top, double right, double bottom) {
  if (!ThePage()) return;
  ThePage()->app->SetSafeInsets({static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                                 static_cast<float>(bottom)});
}

EMSCRIPTEN_KEEPALIVE void valence_resize(int width, int height) {
  ScreenEvent e;
  e.kind = ScreenEventKind::Resize;
  e.width = width;
  e.height = height;
  Push(std::move(e));
}

}  // extern "C"
