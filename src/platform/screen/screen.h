// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A place the compositor's frames go to and input events come from: a desktop window or an offscreen
// screen. Everything above this (drawing, input handling, the game) runs the same code for both.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/geometry.h"

namespace valence::platform {

class Compositor;

// Digit1 … Digit9 are consecutive. Back is the mouse's back button (and a keyboard's Back key).
enum class ScreenKey : std::uint8_t {
  Escape, Return, Backspace, F11, Left, Right, Tab, Space, Back,
  Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Other
};

enum class ScreenEventKind : std::uint8_t {
  PointerDown,
  PointerMove,
  PointerUp,
  PointerCancel,  // the system took the press over (a gesture of its own): it ends without a click
  KeyDown,
  TextInput,    // text entered (UTF-8)
  TextEditing,  // the input method's text being composed, not entered yet
  Quit,
  Resize,
};

struct ScreenEvent {
  ScreenEventKind kind = ScreenEventKind::Quit;
  Vector2 position;         // pointer events: screen pixels, origin top left
  int pointer = 0;          // 0 the mouse, 1 and up touch fingers
  bool pressed = false;     // PointerMove: a button or finger is down
  ScreenKey key = ScreenKey::Other;
  bool repeat = false;      // KeyDown: sent again by a held key
  bool shift = false;       // KeyDown: with Shift held
  std::string text;         // TextInput, TextEditing
  int width = 0;            // Resize: the new size in pixels
  int height = 0;
};

class Screen {
 public:
  virtual ~Screen() = default;
  // The size frames must have, in pixels.
  virtual int PixelWidth() const = 0;
  virtual int PixelHeight() const = 0;
  // Appends the events that arrived since the last call, oldest first.
  virtual void PollEvents(std::vector<ScreenEvent>& events) = 0;
  // Shows the compositor's current frame.
  virtual void Present(const Compositor& compositor) = 0;
  // Lets `compositor` paint straight into the screen's own framebuffer where it can, so that Present
  // copies nothing; the default leaves it its own image. To be called before anything is drawn, every
  // time: the framebuffer may have been made anew since (the compositor then paints its next frame whole),
  // and the old one is gone.
  virtual void LendFramebuffer(Compositor& /*compositor*/) {}
  // True when the screen lost the picture it showed (a window's framebuffer made anew) and needs the
  // current frame again, even one that did not change.
  virtual bool NeedsFrame() const { return false; }
  // Whether typed text (and the on-screen or input-method keyboard) is wanted.
  virtual void SetTextInput(bool active) = 0;
  // The window's title, where there is one.
  virtual void SetTitle(const std::string& /*title*/) {}
  // Waits up to `seconds` for an event to arrive, leaving it for PollEvents; returns at once where
  // nothing arrives by itself.
  virtual void WaitForEvents(double /*seconds*/) {}
};

}  // namespace valence::platform
