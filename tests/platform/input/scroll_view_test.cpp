// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/ui_scene.h"

namespace valence::platform {
namespace {

using testing::Scene;
using testing::ScrollScene;

constexpr float kFrame = 1.0f / 60;

// Drags from the view's centre by `dx` in `steps` equal moves, one frame each, then holds still for
// `holdFrames` frames and releases. Returns the content's x at the release.
float Drag(ScrollScene& s, float dx, int steps, int holdFrames) {
  s.events.PointerDown(Scene::Px({960, 540}));
  for (int i = 1; i <= steps; ++i) {
    s.events.PointerMove(Scene::Px({960 + dx * static_cast<float>(i) / static_cast<float>(steps), 540}));
    s.events.Update(kFrame);
  }
  for (int i = 0; i < holdFrames; ++i) s.events.Update(kFrame);
  s.events.PointerUp(Scene::Px({960 + dx, 540}));
  return s.content.anchoredPosition.x;
}

void RunFrames(ScrollScene& s, int frames) {
  for (int i = 0; i < frames; ++i) s.events.Update(kFrame);
}

TEST(ScrollView, ContentFollowsTheDragOnTheScrolledAxesOnly) {
  ScrollScene s;
  s.events.PointerDown(Scene::Px({960, 540}));
  s.events.PointerMove(Scene::Px({760, 600}));
  EXPECT_EQ(s.content.anchoredPosition, (Vector2{-200, 0}));
  s.events.PointerMove(Scene::Px({860, 500}));
  EXPECT_EQ(s.content.anchoredPosition, (Vector2{-100, 0}));
  s.events.PointerUp(Scene::Px({860, 500}));

  ScrollScene v;
  v.view.scrollView()->horizontal = false;
  v.view.scrollView()->vertical = true;
  v.content.sizeDelta = {3000, 1200};
  v.events.PointerDown(Scene::Px({960, 540}));
  v.events.PointerMove(Scene::Px({760, 690}));
  EXPECT_EQ(v.content.anchoredPosition, (Vector2{0, 150}));
}

TEST(ScrollView, AFastDragGlidesOnAfterReleaseAndASlowOneStops) {
  struct Case {
    const char* what;
    int steps;
    int hold;
    bool inertia;
    bool glides;
  };
  for (const Case c : {Case{"fast", 4, 0, true, true}, Case{"slow, held still", 60, 30, true, false},
                       Case{"fast without inertia", 4, 0, false, false}}) {
    ScrollScene s;
    s.view.scrollView()->inertia = c.inertia;
    const float released = Drag(s, -240, c.steps, c.hold);
    EXPECT_FLOAT_EQ(released, -240) << c.what;
    RunFrames(s, 5);
    const float soon = s.content.anchoredPosition.x;
    if (c.glides) {
      EXPECT_LT(soon, released - 20) << c.what;
    } else {
      EXPECT_EQ(soon, released) << c.what;
    }
    // The glide dies out inside the bounds.
    RunFrames(s, 600);
    const float rest = s.content.anchoredPosition.x;
    RunFrames(s, 10);
    EXPECT_EQ(s.content.anchoredPosition.x, rest) << c.what;
    EXPECT_EQ(s.view.scrollView()->velocity, Vector2{}) << c.what;
    EXPECT_GE(rest, -1000.5f) << c.what;
  }
}

TEST(ScrollView, InertiaDecaysByTheDecelerationRatePerSecondWhateverTheFrameRate) {
  for (const int frames : {1, 10, 50}) {
    ScrollScene s;
    s.view.scrollView()->velocity = {400, 0};
    for (int i = 0; i < frames; ++i) s.events.Update(0.5f / static_cast<float>(frames));
    EXPECT_NEAR(s.view.scrollView()->velocity.x, 400 * std::sqrt(0.135f), 0.01) << frames << " frames";
    EXPECT_GT(s.content.anchoredPosition.x, 0);
  }
}

TEST(ScrollView, APressStopsAGlide) {
  ScrollScene s;
  s.view.scrollView()->velocity = {800, 0};
  s.events.PointerDown(Scene::Px({960, 540}));
  RunFrames(s, 10);
  EXPECT_EQ(s.content.anchoredPosition.x, 0);
}

TEST(ScrollView, ContentPulledPastItsBoundsSpringsBack) {
  ScrollScene s;
  // The content may go right up to x = 1000; the finger pulls it 300 further.
  s.events.PointerDown(Scene::Px({960, 540}));
  for (int i = 1; i <= 13; ++i) {
    s.events.PointerMove(Scene::Px({960 + 100.0f * static_cast<float>(i), 540}));
    s.events.Update(kFrame);
  }
  RunFrames(s, 30);  // held still: no momentum left at the release
  const float pulled = s.content.anchoredPosition.x;
  EXPECT_GT(pulled, 1000);
  EXPECT_LT(pulled, 1300);  // the rubber band gives less than the finger moved
  s.events.PointerUp(Scene::Px({2260, 540}));

  float previous = pulled;
  for (int i = 0; i < 120; ++i) {
    s.events.Update(kFrame);
    const float x = s.content.anchoredPosition.x;
    EXPECT_LE(x, previous + 1e-3f) << "frame " << i;  // straight back, no bounce outward
    EXPECT_GE(x, 1000 - 0.5f) << "frame " << i;       // and no overshoot into the bounds
    previous = x;
  }
  EXPECT_NEAR(s.content.anchoredPosition.x, 1000, 0.5f);

  // Without elasticity the content stops at its bound.
  ScrollScene c;
  c.view.scrollView()->elastic = false;
  c.events.PointerDown(Scene::Px({960, 540}));
  c.events.PointerMove(Scene::Px({960 + 1300, 540}));
  EXPECT_FLOAT_EQ(c.content.anchoredPosition.x, 1000);
}

TEST(ScrollView, AFlingIntoTheBoundEndsBackInside) {
  ScrollScene s;
  s.content.anchoredPosition = {-900, 0};
  Drag(s, -300, 3, 0);
  RunFrames(s, 300);
  EXPECT_NEAR(s.content.anchoredPosition.x, -1000, 0.5f);
  EXPECT_EQ(s.view.scrollView()->velocity, Vector2{});
}

}  // namespace
}  // namespace valence::platform
