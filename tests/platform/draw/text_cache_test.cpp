// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/text_cache.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "platform/draw/compositor_fixture.h"

namespace valence::platform {
namespace {

class TextCacheTest : public ::testing::Test, public testing::CompositorFixture {
 protected:
  TextLabel* label = nullptr;
  UiNode* node = nullptr;
  TextCacheTest() {
    node = &root->CreateChild("Label");
    node->sizeDelta = {300, 80};
    label = &node->AddLabel();
    label->text = "Fe <size=85%>26</size>";
  }
  std::uint64_t Renders() const { return compositor.TextRenderCount(); }
};

TEST_F(TextCacheTest, AnUnchangedLabelIsRenderedOnce) {
  for (int i = 0; i < 5; ++i) compositor.Draw(*root);
  EXPECT_EQ(Renders(), 1u);
}

TEST_F(TextCacheTest, WhatTheTextLooksLikeRendersAgainButPlaceAndOpacityDoNot) {
  compositor.Draw(*root);
  node->anchoredPosition = {40, -70};
  node->SetLocalRotation(12);
  label->color.a = 0.3f;
  compositor.Draw(*root);
  EXPECT_EQ(Renders(), 1u) << "moving, turning or fading a label reuses its bitmap";

  const std::function<void()> changes[] = {
      [&] { label->text = "Au"; },
      [&] { label->color.r = 1; },
      [&] { label->fontSize = 20; },
      [&] { label->fontSizeMax = 50; },
      [&] { label->alignment = TextAlignment::TopLeft; },
      [&] { label->material = "outlined"; },
      [&] { label->margin.left = 4; },
      [&] { node->sizeDelta = {310, 80}; },
      [&] { label->kind = LabelKind::Basic; },
  };
  std::uint64_t expected = 1;
  for (const auto& change : changes) {
    change();
    compositor.Draw(*root);
    compositor.Draw(*root);
    EXPECT_EQ(Renders(), ++expected);
  }
}

TEST_F(TextCacheTest, AScaleAnimationRendersOnceTheScaleHoldsStill) {
  compositor.Draw(*root);
  for (int i = 1; i <= 10; ++i) {
    node->localScale = {1 + 0.05f * static_cast<float>(i), 1 + 0.05f * static_cast<float>(i), 1};
    compositor.Draw(*root);
  }
  EXPECT_EQ(Renders(), 1u) << "the bitmap is scaled while the scale moves";
  compositor.Draw(*root);
  EXPECT_EQ(Renders(), 2u) << "and rendered sharp at the final scale";
  compositor.Draw(*root);
  EXPECT_EQ(Renders(), 2u);
}

// A panel growing in from a seventh of its size (past results' entrance) shows its text laid out again
// as it grows, not a tiny bitmap blown up until the end.
TEST_F(TextCacheTest, TextGrowingInIsLaidOutAgainAsItsBitmapWouldBlur) {
  for (int i = 0; i <= 15; ++i) {
    const float scale = 0.15f + 0.85f * static_cast<float>(i) / 15;
    node->localScale = {scale, scale, 1};
    compositor.Draw(*root);
  }
  EXPECT_GE(Renders(), 3u) << "laid out again on its way";
  EXPECT_LE(Renders(), 4u) << "but not on every frame";
  compositor.Draw(*root);
  EXPECT_LE(Renders(), 5u);
}

TEST_F(TextCacheTest, PicturesTakenDuringAScaleAnimationAreEachSharp) {
  // Only pictures are drawn, as autoplay does: one mid-zoom, one once the zoom has ended.
  const auto sameAsFresh = [&](float scale) {
    CompositorFixture fresh;
    UiNode& n = fresh.root->CreateChild("Label");
    n.sizeDelta = node->sizeDelta;
    n.localScale = {scale, scale, 1};
    n.AddLabel() = *label;
    fresh.compositor.DrawForCapture(*fresh.root);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (!(At(x, y) == fresh.At(x, y))) return false;
      }
    }
    return true;
  };
  node->localScale = {1.4f, 1.4f, 1};
  compositor.DrawForCapture(*root);
  EXPECT_TRUE(sameAsFresh(1.4f));
  node->localScale = {2, 2, 1};
  compositor.DrawForCapture(*root);
  EXPECT_TRUE(sameAsFresh(2)) << "the picture after the zoom shows the bitmap of the one before, scaled";
  // Frames shown in between keep scaling the last bitmap while the scale moves.
  node->localScale = {2.2f, 2.2f, 1};
  const std::uint64_t renders = Renders();
  compositor.Draw(*root);
  EXPECT_EQ(Renders(), renders);
}

TEST_F(TextCacheTest, ALabelNotDrawnForAWhileIsForgotten) {
  compositor.Draw(*root);
  node->SetActive(false);
  for (std::uint64_t i = 0; i < TextCache::kKeepFrames / 2; ++i) compositor.Draw(*root);
  node->SetActive(true);
  compositor.Draw(*root);
  EXPECT_EQ(Renders(), 1u) << "a short absence keeps the bitmap";
  node->SetActive(false);
  for (std::uint64_t i = 0; i < TextCache::kKeepFrames + 40; ++i) compositor.Draw(*root);
  node->SetActive(true);
  compositor.Draw(*root);
  EXPECT_EQ(Renders(), 2u);
}

// Labels the last frame did not draw keep their bitmaps up to a budget, the most recently drawn first:
// a page of large labels left behind gives its memory back at once, small ones stay for a return.
TEST(TextCacheUndrawn, BitmapsOfLabelsLeftBehindAreFreedBeyondTheBudgetOldestFirst) {
  TextRenderer renderer;
  TextCache cache(renderer);
  auto makeLabel = [](const char* text, float fontSize) {
    TextLabel label;
    label.text = text;
    label.autoSize = false;
    label.fontSize = fontSize;
    return label;
  };
  const Vector2 box{1800, 400};
  const TextLabel large = makeLabel("Group 18 Elements", 160), older = makeLabel("Fe", 40), newer = makeLabel("Au", 40);
  auto bytesOf = [](const CachedText& text) {
    return static_cast<std::size_t>(cairo_image_surface_get_stride(text.surface)) *
           static_cast<std::size_t>(cairo_image_surface_get_height(text.surface));
  };
  ASSERT_GT(bytesOf(cache.Get(large, box, 1.5f)), TextCache::kUndrawnBytes) << "the case needs a bitmap past the budget";
  cache.Get(older, box, 1);
  cache.EndFrame();
  cache.Get(newer, box, 1);
  cache.EndFrame();  // the large label and the older small one are left behind; the large one goes
  cache.Get(newer, box, 1);
  cache.EndFrame();
  EXPECT_EQ(cache.EntryCount(), 2u);
  const std::uint64_t renders = cache.RenderCount();
  cache.Get(older, box, 1);
  EXPECT_EQ(cache.RenderCount(), renders) << "a small label left behind keeps its bitmap";
  cache.Get(large, box, 1.5f);
  EXPECT_EQ(cache.RenderCount(), renders + 1) << "the large one is laid out again";
}

TEST(TextCacheEmpty, AnEmptyLabelIsNeverLaidOut) {
  TextRenderer renderer;
  TextCache cache(renderer);
  TextLabel label;
  EXPECT_EQ(cache.Get(label, {100, 40}, 1).surface, nullptr);
  EXPECT_EQ(cache.RenderCount(), 1u);
}

}  // namespace
}  // namespace valence::platform
