// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A screen without a window: frames stay in the compositor's image (for captures and tests) and the
// only events are the ones pushed in, so automation goes through the same event path as a player.

#include <deque>

#include "platform/screen/screen.h"

namespace valence::platform {

class HeadlessScreen final : public Screen {
 public:
  // Sides below 1 pixel are raised to 1.
  explicit HeadlessScreen(int width = 1920, int height = 1080);

  int PixelWidth() const override { return width_; }
  int PixelHeight() const override { return height_; }
  void PollEvents(std::vector<ScreenEvent>& events) override;
  void Present(const Compositor&) override { ++presented_; }
  void SetTextInput(bool active) override { textInput_ = active; }

  // Queues an event for the next PollEvents; a Resize also changes the screen's size.
  void Push(ScreenEvent event);
  bool TextInputActive() const { return textInput_; }
  int PresentedFrames() const { return presented_; }

 private:
  int width_;
  int height_;
  bool textInput_ = false;
  int presented_ = 0;
  std::deque<ScreenEvent> pending_;
};

}  // namespace valence::platform
