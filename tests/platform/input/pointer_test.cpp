// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/ui_scene.h"

namespace valence::platform {
namespace {

using testing::Box;
using testing::ButtonBox;
using testing::Scene;
using testing::ScrollScene;

TEST(Pointer, TapOnButtonClicksOnceAndReportsIt) {
  Scene s;
  int clicks = 0;
  UiNode& button = ButtonBox(s.canvas, "Play", {400, 300}, {200, 80}, &clicks);
  // Press on a child label of the button: the button still takes the click.
  UiNode& caption = Box(button, "Caption", {100, 40}, {150, 40});
  caption.AddLabel().raycastTarget = true;

  EXPECT_EQ(s.events.HitTest(Scene::Px({400, 300})), &caption);
  EXPECT_EQ(s.Tap({400, 300}), &button);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(s.Tap({10, 10}), nullptr);
  EXPECT_EQ(clicks, 1);
}

TEST(Pointer, AHitMarginTakesPressesAroundTheButtonButNotOverOneDrawnLater) {
  Scene s;
  int clicks = 0, laterClicks = 0;
  UiNode& button = ButtonBox(s.canvas, "Switch", {400, 300}, {200, 80}, &clicks);
  button.button()->hitMargin = {0, 30};
  ButtonBox(s.canvas, "Later", {400, 400}, {200, 80}, &laterClicks);  // its bottom edge at 360
  EXPECT_EQ(s.Tap({400, 355}), &button);  // above the drawn top (340), inside the margin
  EXPECT_EQ(s.Tap({400, 250}), &button);  // below the drawn bottom (260)
  EXPECT_EQ(s.Tap({400, 225}), nullptr);  // beyond the margin
  EXPECT_EQ(s.Tap({510, 300}), nullptr);  // no margin sideways
  EXPECT_EQ(clicks, 2);
  // Where the margin meets a target drawn later, that one takes the press.
  EXPECT_EQ(s.Tap({400, 365}), s.canvas.Find("Later"));
  EXPECT_EQ(laterClicks, 1);
}

TEST(Pointer, ScreenPixelsMapToRootSpaceWithScaleAndFlippedY) {
  Scene s;
  int low = 0, high = 0;
  ButtonBox(s.canvas, "Low", {100, 100}, {50, 50}, &low);
  ButtonBox(s.canvas, "High", {100, 980}, {50, 50}, &high);
  // (100, 100) in root space is near the bottom: pixel (50, 490) of a 960 x 540 window.
  s.events.PointerDown({50, 490});
  s.events.PointerUp({50, 490});
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 0);
  EXPECT_EQ(s.events.ScreenToRoot({50, 50}), (Vector2{100, 980}));
  EXPECT_EQ(s.events.RootToScreen({100, 980}), (Vector2{50, 50}));
}

struct CoverCase {
  std::string name;
  std::function<void(Scene&)> addCover;  // adds something over (or under) the button at (500, 500)
  bool buttonClicks;
};
// Failure messages name the case instead of printing its bytes.
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class CoveredButton : public ::testing::TestWithParam<CoverCase> {};

TEST_P(CoveredButton, OnlyAnActiveRaycastTargetDrawnLaterTakesThePress) {
  Scene s;
  int clicks = 0;
  UiNode& button = ButtonBox(s.canvas, "Button", {500, 500}, {200, 100}, &clicks);
  GetParam().addCover(s);
  UiNode* took = s.Tap({500, 500});
  EXPECT_EQ(clicks, GetParam().buttonClicks ? 1 : 0);
  EXPECT_EQ(took, GetParam().buttonClicks ? &button : nullptr);
  if (!GetParam().buttonClicks) {
    EXPECT_EQ(s.events.HitTest(Scene::Px({500, 500}))->Name(), "Cover");
  }
}

UiNode& Cover(UiNode& parent) { return Box(parent, "Cover", {500, 500}, {400, 400}); }

UiNode& LaterCanvas(Scene& s, bool enabled) {
  UiNode& c = s.root.CreateChild("Popup");
  c.AddCanvas().enabled = enabled;
  c.Stretch();
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Covers, CoveredButton,
    ::testing::Values(
        CoverCase{"RaycastImage", [](Scene& s) { Cover(s.canvas).AddImage(); }, false},
        CoverCase{"NonRaycastImage", [](Scene& s) { Cover(s.canvas).AddImage().raycastTarget = false; }, true},
        CoverCase{"DisabledImage", [](Scene& s) { Cover(s.canvas).AddImage().enabled = false; }, true},
        CoverCase{"InactiveCover",
                  [](Scene& s) {
                    UiNode& c = Cover(s.canvas);
                    c.AddImage();
                    c.SetActive(false);
                  },
                  true},
        CoverCase{"InsideInactiveParent",
                  [](Scene& s) {
                    UiNode& group = Box(s.canvas, "Group", {500, 500}, {10, 10});
                    group.SetActive(false);
                    Box(group, "Cover", {5, 5}, {400, 400}).AddImage();
                  },
                  true},
        CoverCase{"RaycastLabel", [](Scene& s) { Cover(s.canvas).AddLabel().raycastTarget = true; }, false},
        CoverCase{"PlainLabel", [](Scene& s) { Cover(s.canvas).AddLabel(); }, true},
        CoverCase{"DrawnEarlier",
                  [](Scene& s) {
                    Cover(s.canvas).AddImage();
                    s.canvas.Child(1)->SetSiblingIndex(0);
                  },
                  true},
        CoverCase{"LaterEnabledCanvas", [](Scene& s) { Cover(LaterCanvas(s, true)).AddImage(); }, false},
        CoverCase{"LaterDisabledCanvas", [](Scene& s) { Cover(LaterCanvas(s, false)).AddImage(); }, true},
        CoverCase{"NotUnderAnyCanvas",
                  [](Scene& s) {
                    UiNode& bare = s.root.CreateChild("Bare");
                    bare.Stretch();
                    Cover(bare).AddImage();
                  },
                  true}),
    [](const ::testing::TestParamInfo<CoverCase>& param) { return param.param.name; });

TEST(Pointer, RotatedAndScaledButtonsAreHitInsideTheirDrawnRectangleOnly) {
  struct Case {
    const char* what;
    Vector2 point;  // root space
    bool hit;
  };
  // A 300 x 100 button turned 45 degrees about its centre (960, 540); its bounding box reaches 141.4
  // from the centre on each axis.
  const float r = 0.70710678f;
  const Case cases[] = {
      {"centre", {960, 540}, true},
      {"along its long axis", {960 + 140 * r, 540 + 140 * r}, true},
      {"past its end", {960 + 160 * r, 540 + 160 * r}, false},
      {"across its short axis", {960 - 45 * r, 540 + 45 * r}, true},
      {"past its side", {960 - 60 * r, 540 + 60 * r}, false},
      {"bounding box corner", {960 + 130, 540 - 130}, false},
      {"bounding box corner, other side", {960 - 130, 540 + 130}, false},
  };
  Scene s;
  int clicks = 0;
  UiNode& button = ButtonBox(s.canvas, "Tilted", {960, 540}, {300, 100}, &clicks);
  button.SetLocalRotation(45);
  for (const Case& c : cases) {
    EXPECT_EQ(s.events.HitTest(Scene::Px(c.point)) == &button, c.hit) << c.what;
  }
  s.Tap({960 + 130, 540 - 130});
  EXPECT_EQ(clicks, 0);
  s.Tap({960 + 100 * r, 540 + 100 * r});
  EXPECT_EQ(clicks, 1);

  // Scaled by its parent, the same button reaches twice as far.
  Scene t;
  UiNode& holder = Box(t.canvas, "Holder", {960, 540}, {10, 10});
  holder.localScale = {2, 2, 1};
  UiNode& big = ButtonBox(holder, "Big", {5, 5}, {300, 100}, &clicks);
  EXPECT_EQ(t.events.HitTest(Scene::Px({960 + 290, 540})), &big);
  EXPECT_EQ(t.events.HitTest(Scene::Px({960 + 310, 540})), nullptr);
  EXPECT_EQ(t.events.HitTest(Scene::Px({960, 540 + 110})), nullptr);

  // Scaled to nothing, it is not hit at all.
  big.localScale = {0, 1, 1};
  EXPECT_EQ(t.events.HitTest(Scene::Px({960, 540})), nullptr);
}

TEST(Pointer, AMovementPastTheThresholdIsADragAndNotAClick) {
  struct Case {
    float dx;
    bool clicks;
  };
  for (const Case c : {Case{0, true}, Case{6, true}, Case{-9, true}, Case{12, false}, Case{60, false}, Case{-200, false}}) {
    ScrollScene s;
    s.events.PointerDown(Scene::Px({960, 540}));
    s.events.PointerMove(Scene::Px({960 + c.dx, 540}));
    // Back over the button before the release: a drag, once begun, stays a drag.
    s.events.PointerMove(Scene::Px({960, 540}));
    const UiNode* took = s.events.PointerUp(Scene::Px({960, 540}));
    EXPECT_EQ(s.clicks, c.clicks ? 1 : 0) << "dx " << c.dx;
    EXPECT_EQ(took, c.clicks ? &s.button : nullptr) << "dx " << c.dx;
  }
}

TEST(Pointer, ReleaseOffThePressedButtonDoesNotClick) {
  Scene s;
  int a = 0, b = 0;
  ButtonBox(s.canvas, "A", {300, 300}, {200, 100}, &a);
  ButtonBox(s.canvas, "B", {800, 300}, {200, 100}, &b);
  // Without a scroll view a move is no drag: sliding off and back still clicks.
  s.events.PointerDown(Scene::Px({300, 300}));
  s.events.PointerMove(Scene::Px({800, 300}));
  s.events.PointerUp(Scene::Px({800, 300}));
  s.events.PointerDown(Scene::Px({300, 300}));
  s.events.PointerUp(Scene::Px({600, 600}));
  s.events.PointerDown(Scene::Px({600, 600}));
  s.events.PointerUp(Scene::Px({300, 300}));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  s.events.PointerDown(Scene::Px({300, 300}));
  s.events.PointerMove(Scene::Px({800, 300}));
  s.events.PointerUp(Scene::Px({350, 300}));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST(Pointer, InteractabilityCountsAtRelease) {
  struct Case {
    bool atPress, atRelease, clicks;
  };
  for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, true},
                       Case{false, false, false}}) {
    Scene s;
    int clicks = 0;
    UiNode& button = ButtonBox(s.canvas, "B", {300, 300}, {200, 100}, &clicks);
    button.button()->interactable = c.atPress;
    s.events.PointerDown(Scene::Px({300, 300}));
    button.button()->interactable = c.atRelease;
    EXPECT_EQ(s.events.PointerUp(Scene::Px({300, 300})), c.clicks ? &button : nullptr);
    EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.atPress << c.atRelease;
  }
}

TEST(Pointer, ContentOutsideTheViewportIsNotHit) {
  ScrollScene s;
  // Page 2's button sits in the middle of the view; one on the content's far right lies outside it.
  int hidden = 0;
  ButtonBox(s.content, "Page3", {2500, 200}, {300, 100}, &hidden);
  EXPECT_EQ(s.events.HitTest(Scene::Px({960 + 1000, 540})), nullptr);
  s.Tap({960 + 1000, 540});
  EXPECT_EQ(hidden, 0);
  // Scrolled into the view, it is.
  s.content.anchoredPosition = {-1000, 0};
  s.Tap({960, 540});
  EXPECT_EQ(hidden, 1);

  // With a separate viewport the content is clipped to that instead.
  UiNode& viewport = Box(s.view, "Viewport", {250, 200}, {500, 400});
  s.view.scrollView()->viewport = &viewport;
  s.content.SetParent(viewport);
  s.content.anchoredPosition = {0, 0};  // page 2 at the viewport's centre, x 710
  EXPECT_EQ(s.events.HitTest(Scene::Px({960 + 100, 540})), &s.view);
  EXPECT_EQ(s.events.HitTest(Scene::Px({960 - 250, 540}))->Name(), "Page2");
}

TEST(Pointer, DragNotificationsArriveInOrderInRootSpace) {
  ScrollScene s;
  s.events.PointerDown(Scene::Px({960, 540}));
  for (int x = 4; x <= 40; x += 4) s.events.PointerMove(Scene::Px({960.0f - static_cast<float>(x), 540}));
  s.events.PointerUp(Scene::Px({900, 580}));
  const std::vector<std::string> expected{"begin 948,540", "drag 948,540", "drag 944,540", "drag 940,540",
                                          "drag 936,540",  "drag 932,540", "drag 928,540", "drag 924,540",
                                          "drag 920,540",  "end 900,580"};
  EXPECT_EQ(s.notes, expected);
  EXPECT_FALSE(s.view.scrollView()->dragging);

  // A press that never passes the threshold sends nothing.
  s.notes.clear();
  s.events.PointerDown(Scene::Px({960, 540}));
  s.events.PointerMove(Scene::Px({965, 545}));
  s.events.PointerUp(Scene::Px({965, 545}));
  EXPECT_TRUE(s.notes.empty());
}

// The system took the touch over (an edge swipe, the notification shade): the press ends where it last
// was, with no click, and a drag ends there too.
TEST(Pointer, ACancelledPressEndsWithoutAClick) {
  Scene s;
  int clicks = 0;
  ButtonBox(s.canvas, "B", {300, 300}, {200, 100}, &clicks);
  s.events.PointerDown(Scene::Px({300, 300}));
  s.events.PointerCancel();
  EXPECT_FALSE(s.events.PointerHeld());
  EXPECT_EQ(s.events.PointerUp(Scene::Px({300, 300})), nullptr);
  EXPECT_EQ(clicks, 0);
  s.events.PointerCancel();  // with nothing held: nothing
  EXPECT_EQ(s.Tap({300, 300}), s.canvas.Find("B"));
  EXPECT_EQ(clicks, 1);

  ScrollScene scroll;
  scroll.events.PointerDown(Scene::Px({960, 540}));
  scroll.events.PointerMove(Scene::Px({900, 540}));
  scroll.events.PointerCancel();
  EXPECT_EQ(scroll.notes.back(), "end 900,540");
  EXPECT_FALSE(scroll.view.scrollView()->dragging);
  EXPECT_FALSE(scroll.events.Dragging());
  EXPECT_EQ(scroll.clicks, 0);
}

TEST(Pointer, APressWhileOneIsHeldEndsTheEarlierDrag) {
  ScrollScene s;
  s.events.PointerDown(Scene::Px({960, 540}));
  s.events.PointerMove(Scene::Px({900, 540}));
  s.events.PointerDown(Scene::Px({960, 540}));  // the release of the first press was lost
  ASSERT_EQ(s.notes.size(), 3u);
  EXPECT_EQ(s.notes.back(), "end 900,540");
  EXPECT_FALSE(s.view.scrollView()->dragging);
  EXPECT_EQ(s.events.PointerUp(Scene::Px({960, 540})), &s.button);
  EXPECT_EQ(s.clicks, 1);
}

}  // namespace
}  // namespace valence::platform
