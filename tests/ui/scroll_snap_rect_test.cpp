// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/scroll_snap_rect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/audio.h"
#include "support/game_fixture.h"

namespace valence {
namespace {

using platform::UiNode;
using platform::Vector2;

const PagePicture kSelected{"page_dot", {0, 0, 1, 1}, {26, 26}};
const PagePicture kUnselected{"page_dot", {0.5f, 0.5f, 0.5f, 1}, {16, 16}};

// A pager of `pages` pages in a 1080-unit window, on its own object beside the game's scene, with the
// game's controller and a sound output whose plays the test reads.
struct Pager {
  explicit Pager(int pages = 3, int startingPage = 0, int icons = -1) {
    fixture.Start();
    fixture.Frames(30);  // the end of the start-up animation unlocks the buttons
    fixture.game->services.audio = &audio;
    UiNode& view = fixture.scene->CreateChild("testScroller");
    view.sizeDelta = {1080, 600};
    view.AddImage("panel");
    platform::ScrollView& sv = view.AddScrollView();
    sv.vertical = false;
    sv.inertia = false;
    content = &view.CreateChild("testContent");
    content->anchorMin = {0.5f, 0};
    content->anchorMax = {0.5f, 1};
    sv.content = content;
    for (int i = 0; i < pages; ++i) content->CreateChild("page" + std::to_string(i)).sizeDelta = {1080, 600};
    dots = &fixture.scene->CreateChild("testDots");
    for (int i = 0; i < (icons < 0 ? pages : icons); ++i) dots->CreateChild("dot" + std::to_string(i)).AddImage("page_dot");
    prev = &fixture.scene->CreateChild("testPrev");
    prev->AddImage("arrow_left");
    prev->AddButton();
    next = &fixture.scene->CreateChild("testNext");
    next->AddImage("arrow_right");
    next->AddButton();
    s.gameObject = &view;
    s.prevButton = prev;
    s.nextButton = next;
    s.pageSelectionIcons = dots;
    s.unselectedPage = kUnselected;
    s.selectedPage = kSelected;
    s.startingPage = startingPage;
    s.DelayedStart(fixture.game.get());
    audio.TakePlayed();
    fixture.log.TakeNew();
  }

  void Settle() { fixture.Frames(60, 0.05f); }
  int PageSounds() {
    int n = 0;
    for (const auto& cue : audio.TakePlayed()) {
      EXPECT_EQ(cue.name, "page");
      EXPECT_FLOAT_EQ(cue.volume, 0.25f);
      ++n;
    }
    return n;
  }
  // A drag as the platform reports it: the content follows the finger by `dx` over `seconds`.
  void Drag(float dx, double seconds) {
    s.OnBeginDrag();
    content->anchoredPosition.x -= 12;  // the distance that turned the press into a drag
    s.OnDrag();
    const int steps = 4;
    for (int i = 0; i < steps; ++i) {
      fixture.tasks.RunFrame(static_cast<float>(seconds / steps));
      content->anchoredPosition.x += dx / steps;
      s.OnDrag();
    }
    s.OnEndDrag();
  }
  bool Clickable(UiNode* b) const { return b->button()->interactable; }

  testing::GameFixture fixture;
  platform::Audio audio;
  ScrollSnapRect s;
  UiNode* content = nullptr;
  UiNode* dots = nullptr;
  UiNode* prev = nullptr;
  UiNode* next = nullptr;
};

TEST(ScrollSnapRect, PagePositionsAreTheNegatedPlacesOfThePages) {
  for (int startingPage : {0, 1, 2}) {
    Pager p(3, startingPage);
    ASSERT_EQ(p.s._pagePositions.size(), 3u);
    EXPECT_EQ(p.s._pagePositions[0], (Vector2{1080, 0}));
    EXPECT_EQ(p.s._pagePositions[1], (Vector2{0, 0}));
    EXPECT_EQ(p.s._pagePositions[2], (Vector2{-1080, 0}));
    EXPECT_EQ(p.content->Child(0)->anchoredPosition, (Vector2{-1080, 0}));
    EXPECT_EQ(p.content->sizeDelta, (Vector2{3240, 0}));
    EXPECT_EQ(p.s._fastSwipeThresholdMaxLimit, 1080);
    EXPECT_EQ(p.content->anchoredPosition, p.s._pagePositions[static_cast<std::size_t>(startingPage)]);
    EXPECT_EQ(p.s._currentPage, startingPage);
  }
}

TEST(ScrollSnapRect, AnOddWindowWidthDropsFractions) {
  Pager p(2);
  p.s.gameObject->sizeDelta = {1001.7f, 600};
  p.s.SetPagePositions();
  // w = 1001, offset 500, total 2002: pages at -501 and 500.
  EXPECT_EQ(p.s._pagePositions[0], (Vector2{501, 0}));
  EXPECT_EQ(p.s._pagePositions[1], (Vector2{-500, 0}));
}

TEST(ScrollSnapRect, ADragEndsOnTheSwipedOrTheNearestPage) {
  struct Case {
    float dx;  // content movement after the first one
    double seconds;
    int page;
    int sounds;
  };
  // From the middle of three pages of 1080 units.
  const Case cases[] = {
      {-150, 0.2, 2, 1},   // quick swipe to the left: next page
      {150, 0.2, 0, 1},    // to the right: previous page
      {-150, 0.4, 1, 0},   // too slow: back to the nearest
      {-90, 0.2, 1, 0},    // too short
      {-1100, 0.2, 2, 0},  // longer than a page: nearest, silently
      {-600, 0.4, 2, 0},   // slow but past the middle
      {620, 1.0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dx " << c.dx << " over " << c.seconds << " s");
    Pager p(3, 1);
    p.Drag(c.dx, c.seconds);
    EXPECT_EQ(p.s._currentPage, c.page);
    p.Settle();
    EXPECT_EQ(p.content->anchoredPosition, p.s._pagePositions[static_cast<std::size_t>(c.page)]);
    EXPECT_FALSE(p.s._lerp);
    EXPECT_EQ(p.PageSounds(), c.sounds);
  }
}

TEST(ScrollSnapRect, TheSwipeClockIsTheUnscaledOne) {
  Pager p(3, 1);
  p.s.OnBeginDrag();
  p.s.OnDrag();
  // Game time stands still (a paused game) while the finger takes 0.5 s of real time.
  p.fixture.tasks.RunFrame(0, 0.5);
  p.content->anchoredPosition.x -= 150;
  p.s.OnEndDrag();
  EXPECT_EQ(p.s._currentPage, 1);
}

TEST(ScrollSnapRect, ButtonsStepOnePageWithSoundAndStopAtTheEnds) {
  Pager p(3);
  EXPECT_FALSE(p.Clickable(p.prev));
  EXPECT_TRUE(p.Clickable(p.next));
  p.s.NextScreen();
  EXPECT_EQ(p.s._currentPage, 1);
  EXPECT_TRUE(p.Clickable(p.prev));
  EXPECT_TRUE(p.Clickable(p.next));
  p.s.NextScreen();
  EXPECT_EQ(p.s._currentPage, 2);
  EXPECT_FALSE(p.Clickable(p.next));
  EXPECT_EQ(p.PageSounds(), 2);
  // At the last page the press glides back to the same page without a sound.
  p.s.NextScreen();
  EXPECT_EQ(p.s._currentPage, 2);
  EXPECT_EQ(p.PageSounds(), 0);
  EXPECT_TRUE(p.Clickable(p.prev));
  EXPECT_FALSE(p.Clickable(p.next));
  p.Settle();
  EXPECT_EQ(p.content->anchoredPosition, p.s._pagePositions[2]);
  // And back down to the first.
  p.s.PreviousScreen();
  p.s.PreviousScreen();
  p.s.PreviousScreen();
  EXPECT_EQ(p.s._currentPage, 0);
  EXPECT_EQ(p.PageSounds(), 2);
  EXPECT_FALSE(p.Clickable(p.prev));
  EXPECT_TRUE(p.Clickable(p.next));
}

TEST(ScrollSnapRect, TheSoundFollowsTheLastTargetOfAButtonOrSwipe) {
  {
    // A slow drag to the last page leaves the last target at the page before: next then sounds.
    Pager p(3, 1);
    p.Drag(-900, 1.0);
    p.Settle();
    ASSERT_EQ(p.s._currentPage, 2);
    EXPECT_EQ(p.PageSounds(), 0);
    p.s.NextScreen();
    EXPECT_EQ(p.s._currentPage, 2);
    EXPECT_EQ(p.PageSounds(), 1);
  }
  {
    // A slow drag from page 0 to 1, then previous: back to 0 in silence.
    Pager p(3, 0);
    p.Drag(-900, 1.0);
    p.Settle();
    ASSERT_EQ(p.s._currentPage, 1);
    p.s.PreviousScreen();
    EXPECT_EQ(p.s._currentPage, 0);
    EXPECT_EQ(p.PageSounds(), 0);
  }
  {
    // A fast swipe sets the target: a following press at the end is silent.
    Pager p(3, 1);
    p.Drag(-150, 0.2);
    EXPECT_EQ(p.PageSounds(), 1);
    p.s.NextScreen();
    EXPECT_EQ(p.PageSounds(), 0);
  }
}

TEST(ScrollSnapRect, NoSoundWhileSoundIsOff) {
  Pager p(3);
  p.fixture.game->isSoundOn = false;
  p.s.NextScreen();
  EXPECT_EQ(p.s._currentPage, 1);
  EXPECT_EQ(p.PageSounds(), 0);
}

TEST(ScrollSnapRect, ButtonClicksObeyTheInputLockButDragsDoNot) {
  Pager p(3);
  p.fixture.game->canClickButtons = false;
  p.next->button()->Click();
  EXPECT_EQ(p.s._currentPage, 0);
  p.Drag(-150, 0.2);
  EXPECT_EQ(p.s._currentPage, 1);
  p.fixture.game->canClickButtons = true;
  p.next->button()->Click();
  EXPECT_EQ(p.s._currentPage, 2);
  p.prev->button()->Click();
  EXPECT_EQ(p.s._currentPage, 1);
}

TEST(ScrollSnapRect, ADragStopsAGlideWhereItIs) {
  Pager p(3);
  p.s.NextScreen();
  p.fixture.Frames(1, 0.05f);  // half way: f = 10 x 0.05
  const Vector2 halfWay = p.content->anchoredPosition;
  EXPECT_FLOAT_EQ(halfWay.x, 540);
  p.s.OnBeginDrag();
  p.fixture.Frames(5, 0.05f);
  EXPECT_EQ(p.content->anchoredPosition, halfWay);
}

TEST(ScrollSnapRect, OutOfRangePagesAreClamped) {
  Pager p(3);
  p.s.SetPage(7);
  EXPECT_EQ(p.s._currentPage, 2);
  EXPECT_EQ(p.content->anchoredPosition, p.s._pagePositions[2]);
  EXPECT_EQ(p.s.LerpToPage(-4), 0);
  EXPECT_EQ(p.s._currentPage, 0);
}

TEST(ScrollSnapRect, TiesBetweenPagesGoToTheLowerIndex) {
  Pager p(3);
  p.content->anchoredPosition = {540, 0};  // exactly between pages 0 and 1
  EXPECT_EQ(p.s.GetNearestPage(), 0);
  p.content->anchoredPosition = {539, 0};
  EXPECT_EQ(p.s.GetNearestPage(), 1);
}

TEST(ScrollSnapRect, PageIconsShowTheNearestPage) {
  Pager p(3);
  auto icon = [&](int i) { return p.dots->Child(i); };
  EXPECT_EQ(icon(0)->image()->color, kSelected.color);
  EXPECT_EQ(icon(0)->Size(), kSelected.nativeSize);
  p.s.NextScreen();
  p.fixture.Frames(1, 0.05f);  // half way: the nearest page is still the first
  EXPECT_EQ(icon(0)->image()->color, kSelected.color);
  p.Settle();
  EXPECT_EQ(icon(0)->image()->color, kUnselected.color);
  EXPECT_EQ(icon(0)->Size(), kUnselected.nativeSize);
  EXPECT_EQ(icon(1)->image()->color, kSelected.color);
  EXPECT_EQ(icon(1)->Size(), kSelected.nativeSize);
  EXPECT_EQ(p.s._previousPageSelectionIndex, 1);
  // While a finger drags, the icons follow the content.
  p.s.OnBeginDrag();
  p.s.OnDrag();
  p.content->anchoredPosition.x = -800;
  p.s.OnDrag();
  EXPECT_EQ(icon(2)->image()->color, kSelected.color);
  EXPECT_EQ(icon(1)->image()->color, kUnselected.color);
}

TEST(ScrollSnapRect, AJumpToAPageLightsItsIcon) {
  Pager p(3);
  p.s.SetPage(2);
  EXPECT_EQ(p.dots->Child(2)->image()->color, kSelected.color);
  EXPECT_EQ(p.dots->Child(2)->Size(), kSelected.nativeSize);
  EXPECT_EQ(p.dots->Child(0)->image()->color, kUnselected.color);
  EXPECT_EQ(p.dots->Child(0)->Size(), kUnselected.nativeSize);
  p.s.SetPage(7);  // clamped to the last page, which is lit already
  EXPECT_EQ(p.s._previousPageSelectionIndex, 2);
  p.s.SetPage(1);
  EXPECT_EQ(p.dots->Child(1)->image()->color, kSelected.color);
  EXPECT_EQ(p.dots->Child(2)->image()->color, kUnselected.color);
}

TEST(ScrollSnapRect, MismatchedOrIncompleteIconsAreReported) {
  {
    Pager p(3, 0, 2);
    // The warning went out at start-up, before the fixture's log was emptied: start again to read it.
    p.s.InitPageSelection();
    const std::vector<std::string> lines = p.fixture.log.TakeNew();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Different count of pages and selection icons - will not show page selection");
    EXPECT_FALSE(p.s._showPageSelection);
    const platform::Color before = p.dots->Child(0)->image()->color;
    p.s.NextScreen();
    p.Settle();
    EXPECT_EQ(p.s._currentPage, 1);
    EXPECT_EQ(p.dots->Child(0)->image()->color, before);
  }
  {
    Pager p(3);
    p.dots->CreateChild("bare");
    p.dots->Child(0)->Destroy();
    p.s.InitPageSelection();
    const std::vector<std::string> lines = p.fixture.log.TakeNew();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Page selection icon at position 2 is missing Image component");
    EXPECT_TRUE(p.s._showPageSelection);
    p.s.SetPageSelection(2);  // the icon without an image is skipped
    p.s.SetPageSelection(0);
    EXPECT_EQ(p.dots->Child(0)->image()->color, kSelected.color);
  }
  {
    Pager p(3);
    p.s.selectedPage.reset();
    p.s.InitPageSelection();
    EXPECT_FALSE(p.s._showPageSelection);
    EXPECT_TRUE(p.fixture.log.TakeNew().empty());
  }
}

TEST(ScrollSnapRect, BothOrNeitherDirectionDefaultsToHorizontal) {
  for (bool both : {true, false}) {
    Pager p(3);
    p.s._scrollRectComponent->vertical = both;
    p.s._scrollRectComponent->horizontal = both;
    p.s.DelayedStart(p.fixture.game.get());
    const std::vector<std::string> lines = p.fixture.log.TakeNew();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Confusing setting of horizontal/vertical direction. Default set to horizontal.");
    EXPECT_TRUE(p.s._horizontal);
    // Starting again did not double the handlers: one press, one page.
    p.s.NextScreenClick();
    EXPECT_EQ(p.s._currentPage, 1);
    p.next->button()->Click();
    EXPECT_EQ(p.s._currentPage, 2);
  }
}

TEST(ScrollSnapRect, AVerticalPagerRunsTopToBottom) {
  Pager p(3);
  p.s._scrollRectComponent->horizontal = false;
  p.s._scrollRectComponent->vertical = true;
  p.s.gameObject->sizeDelta = {600, 500};
  p.s.DelayedStart(p.fixture.game.get());
  EXPECT_FALSE(p.s._horizontal);
  EXPECT_EQ(p.s._pagePositions[0], (Vector2{0, -500}));
  EXPECT_EQ(p.s._pagePositions[2], (Vector2{0, 500}));
  // Content moving up shows the next page.
  p.s.OnBeginDrag();
  p.s.OnDrag();
  p.fixture.tasks.RunFrame(0.1f);
  p.content->anchoredPosition.y += 150;
  p.s.OnEndDrag();
  EXPECT_EQ(p.s._currentPage, 1);
}

TEST(ScrollSnapRect, AViewWithoutPagesStaysInert) {
  testing::GameFixture fixture;
  fixture.Start();
  UiNode& view = fixture.scene->CreateChild("empty");
  view.AddScrollView().content = &view.CreateChild("nothing");
  ScrollSnapRect s;
  s.gameObject = &view;
  s.DelayedStart(fixture.game.get());
  s.NextScreen();
  s.SetPage(3);
  s.OnBeginDrag();
  s.OnDrag();
  s.OnEndDrag();
  fixture.Frames(3);
  EXPECT_EQ(s._currentPage, 0);
  EXPECT_EQ(s.GetNearestPage(), 0);
}

}  // namespace
}  // namespace valence
