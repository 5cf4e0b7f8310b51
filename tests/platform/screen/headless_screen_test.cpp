// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/headless_screen.h"

#include <gtest/gtest.h>

namespace valence::platform {
namespace {

// Checks that a screen without a window queues pushed events, hands them over in order on one poll
// and not again on the next, and takes its size from a resize event.
TEST(HeadlessScreen, HandsOnPushedEventsOnceInOrderAndResizesWithThem) {
  HeadlessScreen screen;
  EXPECT_EQ(screen.PixelWidth(), 1920);
  EXPECT_EQ(screen.PixelHeight(), 1080);
  ScreenEvent down;
  down.kind = ScreenEventKind::PointerDown;
  down.position = {5, 6};
  screen.Push(down);
  ScreenEvent resize;
  resize.kind = ScreenEventKind::Resize;
  resize.width = 2340;
  // A height of 0 is raised to 1, both in the event handed on and in the screen's own size.
  resize.height = 0;
  screen.Push(resize);
  std::vector<ScreenEvent> events;
  screen.PollEvents(events);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, ScreenEventKind::PointerDown);
  EXPECT_EQ(events[0].position, (Vector2{5, 6}));
  EXPECT_EQ(events[1].height, 1) << "a screen is never empty";
  EXPECT_EQ(screen.PixelWidth(), 2340);
  EXPECT_EQ(screen.PixelHeight(), 1);
  // Emptied first, so that anything found afterwards must come from the second poll.
  events.clear();
  screen.PollEvents(events);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace valence::platform
