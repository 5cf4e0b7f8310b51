/*
 * Checks a window class against a real SDL event queue. Raw events go in through SDL_PushEvent,
 * PollEvents turns them into ScreenEvents, and the results are compared by position in the list,
 * so the push order must match the indices checked later. Environment variables choose the video
 * driver and must be set before a window is constructed. One test expects construction to fail,
 * the other is skipped where no offscreen driver exists.
 */
#include "platform/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/compositor.h"

namespace valence::platform {
namespace {

// Sets or clears an environment variable for the test's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string because a later setenv or unsetenv may invalidate the pointer getenv
    // returned.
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

TEST(SdlWindow, TranslatesRawEventsIntoScreenEvents) {
  const ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  // An optional lets construction sit inside the try block while the window lives on for the rest
  // of the test.
  std::optional<SdlWindow> window;
  try {
    window.emplace();
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << "no offscreen video here: " << e.what();
  }
  EXPECT_EQ(window->PixelWidth(), 1600);
  EXPECT_EQ(window->PixelHeight(), 740);
  std::vector<ScreenEvent> drained;
  // Takes out whatever opening the window queued, so the count below covers pushed events alone.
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
  // SDL_Event is a union: the button byte set above overlaps motion.state, where a little-endian
  // machine reads it as the left-button mask.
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
  // Ten events were pushed and nine come out, because the SDL_TOUCH_MOUSEID press yields none.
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
  // Finger coordinates are fractions of the window: 0.5 * 1600 = 800 and 0.25 * 740 = 185.
  EXPECT_EQ(events[7].position, (Vector2{800, 185}));
  // Pointer 0 belongs to the mouse, so a finger must get 1 or more.
  EXPECT_GE(events[7].pointer, 1);
  EXPECT_EQ(events[8].kind, ScreenEventKind::Quit);

  Compositor compositor(window->PixelWidth(), window->PixelHeight());
  UiNode root("Root");
  compositor.Draw(root);
  window->Present(compositor);
  compositor.Resize(320, 200);
  window->Present(compositor);  // a frame of another size gets a texture of its size
}

}  // namespace
}  // namespace valence::platform
