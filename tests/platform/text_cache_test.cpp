/*
 * Counts text renders to pin down when a label's bitmap is reused and when it is made again. The
 * fixture hangs one label under the root; each of its tests draws, changes the label or its node,
 * draws again and compares the compositor's running render count. The last test asks a cache
 * directly, with no compositor between.
 */
#include "platform/text_cache.h"

#include <gtest/gtest.h>

#include "platform/compositor_fixture.h"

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
  // Only the alpha changes here; a change of the red channel, in the list below, does cost a
  // render.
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
  // The draw at the top made the first render, so the nine changes must take the count from 2 to
  // 10, one each; the second draw after a change must add nothing.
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
  // The tenth step left the scale at 1.5; this is the first draw that finds the same scale as the
  // draw before it.
  compositor.Draw(*root);
  EXPECT_EQ(Renders(), 2u) << "and rendered sharp at the final scale";
  compositor.Draw(*root);
  EXPECT_EQ(Renders(), 2u);
}

TEST_F(TextCacheTest, ALabelNotDrawnForAWhileIsForgotten) {
  compositor.Draw(*root);
  node->SetActive(false);
  for (std::uint64_t i = 0; i < TextCache::kKeepFrames / 2; ++i) compositor.Draw(*root);
  node->SetActive(true);
  compositor.Draw(*root);
  EXPECT_EQ(Renders(), 1u) << "a short absence keeps the bitmap";
  node->SetActive(false);
  // Forty frames past the limit, so the test does not hang on the exact frame at which the bitmap
  // is dropped.
  for (std::uint64_t i = 0; i < TextCache::kKeepFrames + 40; ++i) compositor.Draw(*root);
  node->SetActive(true);
  compositor.Draw(*root);
  EXPECT_EQ(Renders(), 2u);
}

TEST(TextCacheEmpty, AnEmptyLabelIsNeverLaidOut) {
  TextRenderer renderer;
  TextCache cache(renderer);
  TextLabel label;
  EXPECT_EQ(cache.Get(label, {100, 40}, 1).surface, nullptr);
  // The request counts as a render even though it yields no surface.
  EXPECT_EQ(cache.RenderCount(), 1u);
}

}  // namespace
}  // namespace valence::platform
