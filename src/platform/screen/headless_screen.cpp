// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/headless_screen.h"

#include <algorithm>

namespace valence::platform {

// Queues pushed events and hands them over oldest first when polled; a pushed resize changes the
// reported size at once, before it is polled.
HeadlessScreen::HeadlessScreen(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

void HeadlessScreen::PollEvents(std::vector<ScreenEvent>& events) {
  while (!pending_.empty()) {
    events.push_back(std::move(pending_.front()));
    pending_.pop_front();
  }
}

void HeadlessScreen::Push(ScreenEvent event) {
  if (event.kind == ScreenEventKind::Resize) {
    // Clamped in the event too, so its receiver and PixelWidth() agree.
    event.width = std::max(event.width, 1);
    event.height = std::max(event.height, 1);
    width_ = event.width;
    height_ = event.height;
  }
  pending_.push_back(std::move(event));
}

}  // namespace valence::platform
