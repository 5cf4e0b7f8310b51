// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The page's screen: the canvas element, sized to the browser window in device pixels (sharp at any
// pixel ratio), with the events the page's host (host.js) forwards: pointer events of the mouse and of
// the first finger only, keys, text from the input element, resizes and rotations.
//
//   WebScreen screen(width, height);      // device pixels
//   screen.Push({ScreenEventKind::PointerDown, ...});   // from the host's event handlers
//   frontEnd.DeliverEvents();             // the same path as the window and headless front ends
//   screen.Present(compositor);           // shows the frame in the page

#include <deque>

#include "platform/screen/screen.h"

namespace valence::platform {

class WebScreen final : public Screen {
 public:
  WebScreen(int width, int height);

  int PixelWidth() const override { return width_; }
  int PixelHeight() const override { return height_; }
  void PollEvents(std::vector<ScreenEvent>& events) override;
  void Present(const Compositor& compositor) override;
  // Focuses the page's input element (the on-screen keyboard and input method open) or lets it go.
  void SetTextInput(bool active) override;

  // A Resize also changes the screen's size.
  void Push(ScreenEvent event);
  bool TextInputActive() const { return textInput_; }

 private:
  int width_;
  int height_;
  bool textInput_ = false;
  std::deque<ScreenEvent> pending_;
};

}  // namespace valence::platform
