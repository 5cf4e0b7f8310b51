// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/draw/compositor.h"
#include "platform/draw/compositor_fixture.h"
#include "support/virtual_display.h"

namespace valence::platform {
namespace {

// Sets or clears an environment variable for the test's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SdlWindow, WithoutADisplayFailsWithAClearMessage) {
  const ScopedEnv driver("SDL_VIDEODRIVER", nullptr), display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
  try {
    SdlWindow window;
    FAIL() << "a window opened without a display";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no display"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("--headless"), std::string::npos) << e.what();
  }
}

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

SDL_Event Key(SDL_Keycode code) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = code;
  return e;
}

TEST(SdlWindow, WaitingForEventsLeavesThemToBePolled) {
  const ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  std::optional<SdlWindow> window;
  try {
    window.emplace();
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << "no offscreen video here: " << e.what();
  }
  std::vector<ScreenEvent> events;
  window->PollEvents(events);
  events.clear();
  Push(Key(SDLK_ESCAPE));
  // Returns at once for the event already there; a wait that took it would lose the key.
  window->WaitForEvents(60);
  window->PollEvents(events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, ScreenEventKind::KeyDown);
  EXPECT_EQ(events[0].key, ScreenKey::Escape);
}

TEST(SdlWindow, TranslatesRawEventsIntoScreenEvents) {
  const ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  std::optional<SdlWindow> window;
  try {
    window.emplace();
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << "no offscreen video here: " << e.what();
  }
  EXPECT_EQ(window->PixelWidth(), 1600);
  EXPECT_EQ(window->PixelHeight(), 740);
  std::vector<ScreenEvent> drained;
  window->PollEvents(drained);

  Push(Key(SDLK_ESCAPE));
  Push(Key(SDLK_RETURN));
  Push(Key(SDLK_BACKSPACE));
  Push(Key(SDLK_a));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "é");
  Push(text);
  SDL_Event fromTouch{};
  fromTouch.type = SDL_MOUSEBUTTONDOWN;
  fromTouch.button.which = SDL_TOUCH_MOUSEID;
  fromTouch.button.button = SDL_BUTTON_LEFT;
  Push(fromTouch);
  SDL_Event mouse{};
  mouse.type = SDL_MOUSEBUTTONDOWN;
  mouse.button.button = SDL_BUTTON_LEFT;
  mouse.button.x = 10;
  mouse.button.y = 20;
  Push(mouse);
  mouse.type = SDL_MOUSEMOTION;
  mouse.motion.x = 30;
  mouse.motion.y = 40;
  Push(mouse);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  Push(finger);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);

  std::vector<ScreenEvent> events;
  window->PollEvents(events);
  ASSERT_EQ(events.size(), 9u);
  const ScreenKey keys[] = {ScreenKey::Escape, ScreenKey::Return, ScreenKey::Backspace, ScreenKey::Other};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(events[static_cast<std::size_t>(i)].kind, ScreenEventKind::KeyDown);
    EXPECT_EQ(events[static_cast<std::size_t>(i)].key, keys[i]);
  }
  EXPECT_EQ(events[4].kind, ScreenEventKind::TextInput);
  EXPECT_EQ(events[4].text, "é");
  EXPECT_EQ(events[5].kind, ScreenEventKind::PointerDown) << "the mouse copy of a touch is dropped";
  EXPECT_EQ(events[5].position, (Vector2{10, 20}));
  EXPECT_EQ(events[5].pointer, 0);
  EXPECT_EQ(events[6].kind, ScreenEventKind::PointerMove);
  EXPECT_TRUE(events[6].pressed);
  EXPECT_EQ(events[7].kind, ScreenEventKind::PointerDown);
  EXPECT_EQ(events[7].position, (Vector2{800, 185}));
  EXPECT_GE(events[7].pointer, 1);
  EXPECT_EQ(events[8].kind, ScreenEventKind::Quit);

  Compositor compositor(window->PixelWidth(), window->PixelHeight());
  UiNode root("Root");
  compositor.Draw(root);
  window->Present(compositor);
  compositor.Resize(320, 200);
  window->Present(compositor);  // a frame of another size gets a texture of its size
}

bool HaveTool(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// The pixels of the window's place on the screen that differ from the frame, read until there are none
// (the display server may be a moment behind) or for some seconds.
int PixelsShownWrong(const valence::testing::VirtualScreen& screen, const SdlWindow& window,
                     const Compositor& frame) {
  int wrong = 0;
  for (int tries = 0; tries < 100; ++tries) {
    const valence::testing::ScreenImage shown = screen.Read();
    const WindowPlacement at = window.WindowedPlacement();
    wrong = 0;
    for (int y = 0; y < frame.Height(); ++y) {
      for (int x = 0; x < frame.Width(); ++x) wrong += shown.At(at.x + x, at.y + y) != frame.PixelAt(x, y);
    }
    if (wrong == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return wrong;
}

// Resizes the window from outside, as a window manager would, and handles its events until it is
// `width` x `height` pixels; false when it does not get there.
bool ResizedFromOutside(SdlWindow& window, const std::string& windowClass, int width, int height) {
  const std::string command = "xdotool search --class '^" + windowClass + "$' windowsize " + std::to_string(width) + " " +
                              std::to_string(height) + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  std::vector<ScreenEvent> events;
  for (int tries = 0; tries < 200; ++tries) {
    window.PollEvents(events);
    if (window.PixelWidth() == width && window.PixelHeight() == height) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// What the display shows in the window's place, read back from the display server's screen, must be the
// compositor's frame pixel for pixel: the first frame, frames that repaint a part, and frames after the
// window's size changed (its framebuffer made anew). With `lend`, the compositor paints straight into the
// window's framebuffer, lent before every drawing as the frame loop does.
void ShowsEachFrameAsDrawnThroughChangesAndResizes(bool lend) {
  const valence::testing::VirtualScreen screen(640, 480);
  const ScopedEnv display("DISPLAY", screen.Display().c_str()), driver("SDL_VIDEODRIVER", nullptr),
      wayland("WAYLAND_DISPLAY", nullptr);
  SdlWindowOptions options;
  options.windowClass = "valence-shown-frames";  // each run on a display of its own
  options.width = 320;
  options.height = 200;
  options.x = 40;
  options.y = 30;
  SdlWindow window(options);
  ASSERT_EQ(window.PixelWidth(), 320);
  ASSERT_EQ(window.PixelHeight(), 200);

  UiNode root("Root");
  root.AddCanvasScaler();
  root.AddCanvas();
  UiNode& box = testing::CompositorFixture::Box(root, "Box", {200, 200}, {400, 300}, {1, 0, 0, 1});
  Compositor compositor(window.PixelWidth(), window.PixelHeight());
  compositor.SetBackground({0.2f, 0.4f, 0.6f, 1});
  const auto show = [&] {
    if (lend) window.LendFramebuffer(compositor);
    compositor.Draw(root);
    window.Present(compositor);
  };
  const auto repaintsAPart = [&] {
    int x = 0, y = 0, w = 0, h = 0;
    return compositor.Damaged(x, y, w, h) && w * h < compositor.Width() * compositor.Height();
  };

  show();
  EXPECT_EQ(lend, compositor.Pixels() == window.LentPixels()) << "painted into the framebuffer only when lent";
  EXPECT_EQ(PixelsShownWrong(screen, window, compositor), 0) << "the first frame";
  box.image()->color = {0, 1, 0, 1};
  show();
  ASSERT_TRUE(repaintsAPart());
  EXPECT_EQ(PixelsShownWrong(screen, window, compositor), 0) << "a box that changed colour";
  box.anchoredPosition = {1200, 500};
  show();
  ASSERT_TRUE(repaintsAPart());
  EXPECT_EQ(PixelsShownWrong(screen, window, compositor), 0) << "a box that moved";

  ASSERT_TRUE(ResizedFromOutside(window, options.windowClass, 400, 260));
  compositor.Resize(window.PixelWidth(), window.PixelHeight());
  show();
  EXPECT_EQ(PixelsShownWrong(screen, window, compositor), 0) << "the frame after a resize";
  box.image()->color = {1, 0, 0, 1};
  show();
  ASSERT_TRUE(repaintsAPart());
  EXPECT_EQ(PixelsShownWrong(screen, window, compositor), 0) << "a part repainted after a resize";

  // Smaller and back while the frame stays as it was: an unchanged frame is presented only to a window
  // that asks for it, as the frame loop does.
  ASSERT_TRUE(ResizedFromOutside(window, options.windowClass, 300, 180));
  ASSERT_TRUE(ResizedFromOutside(window, options.windowClass, 400, 260));
  if (lend) {
    // The framebuffer the frame was painted into has gone: the frame is painted again, whole, into the new one.
    window.LendFramebuffer(compositor);
    EXPECT_TRUE(compositor.Draw(root));
  }
  if (window.NeedsFrame()) window.Present(compositor);
  EXPECT_EQ(PixelsShownWrong(screen, window, compositor), 0) << "the unchanged frame after a resize and back";
}

TEST(SdlWindow, AWindowOnADisplayShowsEachFrameAsDrawnThroughChangesAndResizes) {
  if (!HaveTool("Xvfb") || !HaveTool("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  ShowsEachFrameAsDrawnThroughChangesAndResizes(false);
}

TEST(SdlWindow, FramesPaintedIntoTheWindowsFramebufferShowAsDrawn) {
  if (!HaveTool("Xvfb") || !HaveTool("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  ShowsEachFrameAsDrawnThroughChangesAndResizes(true);
}

}  // namespace
}  // namespace valence::platform
