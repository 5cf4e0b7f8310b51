// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/text_cache.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/draw/compositor_fixture.h"

namespace valence::platform {
namespace {

// Counts how often labels are laid out and how often a bitmap is made of them while they move,
// change, scale, tilt, vanish and return, and compares pixels where a shortcut could show.
// TextRenderCount counts layouts and TextRasterCount bitmaps; a tilted label can have the first
// without the second. What a frame does depends on the frames before it, so the number and order
// of Draw calls are part of each case. A second scene, drawn afresh or for an observer, serves as
// the reference picture. This fixture holds one label for the simpler cases; the later tests build
// scenes of their own.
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
  // Only alpha changes here. The list below changes red instead, and that does cost a layout:
  // colour belongs to what the cache compares, opacity does not.
  label->color.a = 0.3f;
  compositor.Draw(*root);
  EXPECT_EQ(Renders(), 1u) << "moving, turning or fading a label reuses its bitmap";

  // The changes pile up on the same label, so each entry must differ from the state the earlier
  // ones left, or the count would not rise.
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
    // The second draw shows that the new layout is itself kept; otherwise the count would rise by
    // two for one change.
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
  // The loop ended at a scale of 1.5, so this is the first frame to find the scale unchanged since
  // the one before, and that is what counts as holding still.
  compositor.Draw(*root);
  EXPECT_EQ(Renders(), 2u) << "and rendered sharp at the final scale";
  compositor.Draw(*root);
  EXPECT_EQ(Renders(), 2u);
}

// An eased pulse creeps into its end and out of it again: steps far below a ten-thousandth of the
// scale still move it, and each one laid out afresh cost the pressed box a layout at every turn.
TEST_F(TextCacheTest, APulseEasingThroughItsTurnIsNotLaidOutUntilItRests) {
  compositor.Draw(*root);
  const float turn = 1.2f;
  // Around the turn the scale goes from 1.19998 to 1.199995 and back, steps of 0.000015 that must
  // still count as movement. It ends at 1.1, and the draw after the loop repeats that value.
  for (const float away : {0.2f, 0.05f, 0.001f, 0.00002f, 0.000005f, 0.00002f, 0.001f, 0.05f, 0.1f}) {
    node->localScale = {turn - away, turn - away, 1};
    compositor.Draw(*root);
  }
  EXPECT_EQ(Renders(), 1u) << "the bitmap is scaled while the pulse turns";
  compositor.Draw(*root);
  EXPECT_EQ(Renders(), 2u) << "and rendered sharp once it rests";
}

// A panel growing in from a seventh of its size (past results' entrance) shows its text laid out again
// as it grows, not a tiny bitmap blown up until the end.
TEST_F(TextCacheTest, TextGrowingInIsLaidOutAgainAsItsBitmapWouldBlur) {
  for (int i = 0; i <= 15; ++i) {
    // The scale climbs from 0.15 to 1 in steps of about 0.057, so the first bitmap would end up
    // enlarged more than six times if it were used throughout.
    const float scale = 0.15f + 0.85f * static_cast<float>(i) / 15;
    node->localScale = {scale, scale, 1};
    compositor.Draw(*root);
  }
  EXPECT_GE(Renders(), 3u) << "laid out again on its way";
  EXPECT_LE(Renders(), 4u) << "but not on every frame";
  compositor.Draw(*root);
  // Leaves room for one more layout, in case the last moving frame still scaled an older bitmap.
  EXPECT_LE(Renders(), 5u);
}

TEST_F(TextCacheTest, PicturesTakenDuringAScaleAnimationAreEachSharp) {
  // Only pictures are drawn, as autoplay does: one mid-zoom, one once the zoom has ended.
  const auto sameAsFresh = [&](float scale) {
    // A scene made for this one picture has no earlier bitmap to scale, so it shows what a layout
    // at exactly this scale looks like.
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
  // The scale jumps straight from 1.4 to 2 with no resting frame between. An ordinary frame might
  // scale the old bitmap here; a picture must not.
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
  // Frames drawn while the label is inactive are what ages its entry; half the limit must not be
  // enough to lose it.
  for (std::uint64_t i = 0; i < TextCache::kKeepFrames / 2; ++i) compositor.Draw(*root);
  node->SetActive(true);
  compositor.Draw(*root);
  EXPECT_EQ(Renders(), 1u) << "a short absence keeps the bitmap";
  node->SetActive(false);
  // Goes 40 frames past the limit, so the test does not hang on the exact frame in which the entry
  // is dropped.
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
  // Measures the whole bitmap, padding of its rows included, as stride times height.
  auto bytesOf = [](const CachedText& text) {
    return static_cast<std::size_t>(cairo_image_surface_get_stride(text.surface)) *
           static_cast<std::size_t>(cairo_image_surface_get_height(text.surface));
  };
  // This call does more than check a size: it puts the large label into the cache as part of the
  // first frame, together with the older small one.
  ASSERT_GT(bytesOf(cache.Get(large, box, 1.5f)), TextCache::kUndrawnBytes) << "the case needs a bitmap past the budget";
  cache.Get(older, box, 1);
  cache.EndFrame();
  cache.Get(newer, box, 1);
  cache.EndFrame();  // the large label and the older small one are left behind; the large one goes
  cache.Get(newer, box, 1);
  cache.EndFrame();
  // The older and the newer small label remain. The two calls below tell which entry went: asking
  // for the older one costs nothing, and asking for the large one costs a layout.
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
  // An empty label has no surface, so whoever paints from the cache must be ready for null. The
  // request still adds one to the count.
  EXPECT_EQ(cache.Get(label, {100, 40}, 1).surface, nullptr);
  EXPECT_EQ(cache.RenderCount(), 1u);
}

// Looks at nothing: a frame drawn for an observer paints every label from its bitmap, resampled through
// its transform, as every frame once did.
struct NoLook : PaintObserver {
  void BeforePaint(const PaintedItem&, const Compositor&) override {}
  void AfterPaint(const PaintedItem&, const Compositor&) override {}
};

// Dark text on white: how much ink there is, and where its middle lies.
struct TextInk {
  double amount = 0, x = 0, y = 0;
};
// Weighs each pixel's position by its darkness and divides by the total at the end, which gives
// the centre of the ink. On a wholly white picture the total is zero, the division is skipped and
// the centre stays at 0, 0.
TextInk InkOf(const Compositor& c) {
  TextInk ink;
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      const Pixel p = c.PixelAt(x, y);
      // White gives 0 and black 765, so the soft edge of a glyph counts in proportion to how dark
      // it is.
      const double dark = 3 * 255.0 - p.r - p.g - p.b;
      ink.amount += dark;
      ink.x += dark * x;
      ink.y += dark * y;
    }
  }
  if (ink.amount > 0) {
    ink.x /= ink.amount;
    ink.y /= ink.amount;
  }
  return ink;
}

TEST(TiltedText, ATiltedLabelIsDrawnThroughItsTiltWithoutABitmapWhereItsResampledBitmapWouldShow) {
  struct Case {
    float angle;
    float opacity;
    const char* material;
  };
  const Case cases[] = {{-7, 1, ""}, {12, 1, ""}, {5, 0.5f, ""}, {-4, 1, "outlined"}};
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.angle) + " degrees at " + std::to_string(c.opacity) + " " + c.material;
    struct Scene : testing::CompositorFixture {
      TextLabel* label = nullptr;
      explicit Scene(const Case& c) {
        compositor.SetBackground({1, 1, 1, 1});
        // The cell's own colour has zero alpha, so all the ink measured comes from the text. It
        // turns about its centre and the label inside turns with it, having no rotation of its
        // own.
        UiNode& cell = Box(*root, "Cell", {700, 400}, {300, 160}, {1, 1, 1, 0});
        cell.pivot = {0.5f, 0.5f};
        cell.SetLocalRotation(c.angle);
        UiNode& text = cell.CreateChild("Name");
        text.sizeDelta = {280, 120};
        label = &text.AddLabel();
        label->text = "Magnesium";
        label->fontSize = 44;
        label->color = {0.17f, 0.2f, 0.25f, c.opacity};
        label->material = c.material;
      }
    };
    Scene drawn(c), resampled(c);
    NoLook blind;
    drawn.compositor.Draw(*drawn.root);
    resampled.compositor.DrawInspected(*resampled.root, blind);
    EXPECT_EQ(drawn.compositor.TextRasterCount(), 0u) << what << ": no bitmap to resample";
    EXPECT_EQ(resampled.compositor.TextRasterCount(), 1u) << what;
    // Glyphs rasterised at the angle shown are sharper than a bitmap resampled through it, so edges
    // differ; the same text, as dark and in the same place, has the same ink within a little.
    const TextInk a = InkOf(drawn.compositor), b = InkOf(resampled.compositor);
    // Equals about 261 fully black pixels. A blank reference would otherwise make the ratio below
    // meaningless.
    EXPECT_GT(b.amount, 200000) << what << " was drawn at all";
    EXPECT_NEAR(a.amount / b.amount, 1, 0.06) << what;
    EXPECT_NEAR(a.x, b.x, 0.5) << what;
    EXPECT_NEAR(a.y, b.y, 0.5) << what;

    // Held at its tilt, it is copied from one copy drawn the same way, and a picture shows it as well.
    for (int frame = 0; frame < 4; ++frame) drawn.compositor.Draw(*drawn.root);
    // A change of colour makes any copy kept so far out of date, so the frames that follow have to
    // draw the tilted text anew, still without a bitmap of the upright label.
    drawn.label->color.r += 0.01f;
    drawn.compositor.Draw(*drawn.root);
    drawn.compositor.Draw(*drawn.root);
    drawn.compositor.DrawForCapture(*drawn.root);
    EXPECT_EQ(drawn.compositor.TextRasterCount(), 0u) << what;
    const TextInk captured = InkOf(drawn.compositor);
    EXPECT_NEAR(captured.amount / b.amount, 1, 0.06) << what;
    EXPECT_NEAR(captured.x, b.x, 0.5) << what;
  }
}

TEST(TiltedText, ALabelTurningUprightGetsItsBitmapWithoutBeingLaidOutAgain) {
  testing::CompositorFixture f;
  UiNode& node = f.root->CreateChild("Label");
  node.sizeDelta = {300, 80};
  TextLabel& label = node.AddLabel();
  label.text = "Fe";
  label.fontSize = 40;
  label.color = {1, 1, 1, 1};
  node.SetLocalRotation(8);
  f.compositor.Draw(*f.root);
  // Upright text is painted from a bitmap, which this label has not needed so far. It must be made
  // from the layout of the tilted frame, so rasters go up to one while layouts stay at one.
  node.SetLocalRotation(0);
  f.compositor.Draw(*f.root);
  EXPECT_EQ(f.compositor.TextRenderCount(), 1u);
  EXPECT_EQ(f.compositor.TextRasterCount(), 1u);
  EXPECT_GT(f.PixelsOtherThan(testing::CompositorFixture::kBlack), 200);
}

TEST(OffScreenText, ALabelFarOutsideTheScreenIsNotLaidOutButOneWhoseTextReachesInIsShown) {
  struct Case {
    const char* what;
    Vector2 position;  // of the label's box, units (the screen is 1920 x 1080)
    bool laidOut;
  };
  // The boxes are 20 units wide and the text does not wrap, so it runs far over its box. A box
  // starting 5 units past the edge can therefore still show text, while one 680 units past it
  // cannot.
  const Case cases[] = {
      {"beyond the right edge", {2600, 500}, false},
      {"below the bottom edge", {800, -900}, false},
      {"a tiny box just past the edge, its text overflowing into the screen", {1925, 500}, true},
  };
  for (const Case& c : cases) {
    testing::CompositorFixture f;
    f.compositor.SetBackground({1, 1, 1, 1});
    UiNode& node = testing::CompositorFixture::Box(*f.root, "Label", c.position, {20, 40}, {1, 1, 1, 0});
    TextLabel& label = node.AddLabel();
    label.text = "Lanthanum Lanthanum";
    label.fontSize = 40;
    label.wrap = false;
    label.color = {0.1f, 0.1f, 0.1f, 1};
    f.compositor.Draw(*f.root);
    // Layout and ink are checked against the same flag: a label left out must leave no trace, and
    // one laid out must really reach the screen.
    EXPECT_EQ(f.compositor.TextRenderCount() > 0, c.laidOut) << c.what;
    EXPECT_EQ(f.PixelsOtherThan({255, 255, 255, 255}) > 100, c.laidOut) << c.what;
  }
}

TEST(TiledText, ALabelDrawnAsTilesWhileItsScaleSettlesIsPaintedFromBitmapsThatStillExist) {
  // The first tile reuses the last bitmap while the scale moves; the second, asking again at the same
  // scale, lays the label out afresh, which must not free what the first tile's step paints.
  for (const float angle : {0.0f, 6.0f}) {
    testing::CompositorFixture f;
    f.compositor.SetBackground({1, 1, 1, 1});
    UiNode& node = testing::CompositorFixture::Box(*f.root, "Tiles", {100, 500}, {300, 80}, {1, 1, 1, 0});
    node.SetLocalRotation(angle);
    // A period of 960 units is half the width of the screen, so the text appears at 100 and again
    // at 1060, once in each half.
    node.AddTiling().period = {960, 0};
    TextLabel& label = node.AddLabel();
    label.text = "Rutherfordium";
    label.fontSize = 40;
    label.color = {0.1f, 0.1f, 0.1f, 1};
    f.compositor.Draw(*f.root);
    // Enlarging the frame by half changes the scale of the text without touching the node, so the
    // next draw finds a scale that has just moved.
    f.compositor.Resize(testing::CompositorFixture::kWidth * 3 / 2, testing::CompositorFixture::kHeight * 3 / 2);
    f.compositor.Draw(*f.root);
    // One layout comes from the first frame and one from the second tile of the frame after the
    // resize.
    ASSERT_EQ(f.compositor.TextRenderCount(), 2u) << angle << ": the case needs the second tile to lay the label out";
    // Both tiles show their text: the left half and the right half each hold ink.
    int left = 0, right = 0;
    const int w = f.compositor.Width(), h = f.compositor.Height();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Pixel p = f.compositor.PixelAt(x, y);
        // The text's red is about 26 of 255 and the background's 255, so 128 parts them, and each
        // dark pixel is counted for the half it lies in.
        if (p.r < 128) ++(x < w / 2 ? left : right);
      }
    }
    EXPECT_GT(left, 300) << angle;
    EXPECT_GT(right, 300) << angle;
  }
}

// Labels of a group that is hidden now, laid out ahead of the frame that shows them.
struct AheadScene : testing::CompositorFixture {
  UiNode* group = nullptr;
  // Points at labels that belong to the nodes of the tree, in the order of the texts, so that
  // tests can change them later.
  std::vector<TextLabel*> labels;
  AheadScene() {
    group = &root->CreateChild("Group");
    group->sizeDelta = {1200, 600};
    const char* texts[] = {"Iron", "Cobalt <size=70%>27</size>", "Nickel"};
    for (int i = 0; i < 3; ++i) {
      UiNode& n = group->CreateChild(std::string("Label") + std::to_string(i));
      n.sizeDelta = {400, 90};
      n.anchoredPosition = {0, 150.0f * static_cast<float>(i - 1)};
      TextLabel& label = n.AddLabel();
      label.text = texts[i];
      labels.push_back(&label);
    }
  }
  // Compares exactly, with no tolerance, so a glyph placed or smoothed differently in a single
  // pixel fails.
  bool SameImageAs(const AheadScene& other) const {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (!(compositor.PixelAt(x, y) == other.compositor.PixelAt(x, y))) return false;
      }
    }
    return true;
  }
};

TEST(TextLaidOutAhead, HiddenLabelsLaidOutAheadShowWithoutBeingLaidOutAgainAndLookAsLaidOutOnDemand) {
  struct Case {
    const char* what;
    std::function<void(AheadScene&)> hide;  // the state laid out ahead in, nothing of it drawn
    std::function<void(AheadScene&)> show;
  };
  // Faded labels stay active with zero alpha, while the others sit under an inactive group. The
  // tilted and enlarged cases set the transform before hiding, since a layout made ahead is of use
  // only if it suits the way the label will be shown.
  const Case cases[] = {
      {"faded out",
       [](AheadScene& s) {
         for (TextLabel* l : s.labels) l->color.a = 0;
       },
       [](AheadScene& s) {
         for (TextLabel* l : s.labels) l->color.a = 1;
       }},
      {"switched off", [](AheadScene& s) { s.group->SetActive(false); }, [](AheadScene& s) { s.group->SetActive(true); }},
      {"tilted, switched off",
       [](AheadScene& s) {
         s.group->SetLocalRotation(12);
         s.group->SetActive(false);
       },
       [](AheadScene& s) { s.group->SetActive(true); }},
      {"enlarged, switched off",
       [](AheadScene& s) {
         s.group->localScale = {1.5f, 1.5f, 1};
         s.group->SetActive(false);
       },
       [](AheadScene& s) { s.group->SetActive(true); }},
  };
  for (const Case& c : cases) {
    AheadScene warm;
    c.hide(warm);
    warm.compositor.Draw(*warm.root);
    // Establishes that drawing hidden labels costs nothing, so the three layouts counted later
    // come from the work done ahead.
    ASSERT_EQ(warm.compositor.TextRenderCount(), 0u) << c.what << ": nothing shows yet";
    // Large enough for all three labels to be done in a single frame; the next test sets zero to
    // see the work spread out.
    warm.compositor.SetLayOutAheadTime(1e6);
    // Only files the request. The layouts are made during the next Draw, which is why the scene
    // reports itself busy until then.
    warm.compositor.LayOutAhead(*warm.group);
    EXPECT_TRUE(warm.compositor.LayingOutAhead()) << c.what;
    warm.compositor.Draw(*warm.root);
    EXPECT_FALSE(warm.compositor.LayingOutAhead()) << c.what;
    EXPECT_EQ(warm.compositor.TextRenderCount(), 3u) << c.what << ": laid out while hidden";
    c.show(warm);
    warm.compositor.Draw(*warm.root);
    EXPECT_EQ(warm.compositor.TextRenderCount(), 3u) << c.what << ": the frame that shows them lays nothing out";
    AheadScene fresh;
    // Hiding and showing leaves this scene with the same tilt or scale as the other, but with no
    // layout made in advance.
    c.hide(fresh);
    c.show(fresh);
    fresh.compositor.Draw(*fresh.root);
    EXPECT_EQ(fresh.compositor.TextRenderCount(), 3u) << c.what;
    EXPECT_TRUE(warm.SameImageAs(fresh)) << c.what;
  }
}

TEST(TextLaidOutAhead, EachFrameLaysOutAtLeastOneLabelUntilAllAreDone) {
  AheadScene s;
  s.group->SetActive(false);
  s.compositor.Draw(*s.root);
  // With no time at all to spend, each frame must still finish one label, or the request would
  // never end.
  s.compositor.SetLayOutAheadTime(0);
  s.compositor.LayOutAhead(*s.group);
  for (std::uint64_t frame = 1; frame <= 3; ++frame) {
    s.compositor.Draw(*s.root);
    EXPECT_EQ(s.compositor.TextRenderCount(), frame);
  }
  // A fourth frame follows before the request is checked as finished, so the test does not settle
  // whether the third frame already closes it.
  s.compositor.Draw(*s.root);
  EXPECT_EQ(s.compositor.TextRenderCount(), 3u);
  EXPECT_FALSE(s.compositor.LayingOutAhead()) << "all three done";
  s.compositor.LayOutAhead(*s.group);
  s.compositor.Draw(*s.root);
  EXPECT_EQ(s.compositor.TextRenderCount(), 3u) << "asked again, nothing new to lay out";
  EXPECT_FALSE(s.compositor.LayingOutAhead());
}

TEST(TextLaidOutAhead, ALabelChangedAfterwardsIsLaidOutAgainWhenShown) {
  AheadScene warm;
  warm.group->SetActive(false);
  warm.compositor.SetLayOutAheadTime(1e6);
  warm.compositor.LayOutAhead(*warm.group);
  warm.compositor.Draw(*warm.root);
  ASSERT_EQ(warm.compositor.TextRenderCount(), 3u);
  warm.labels[1]->text = "Copper";
  warm.group->SetActive(true);
  warm.compositor.Draw(*warm.root);
  // Three layouts made ahead plus one for the new text. Keeping the old layout would leave the
  // count at three and show "Cobalt" in the picture compared below.
  EXPECT_EQ(warm.compositor.TextRenderCount(), 4u) << "only the changed one";
  AheadScene fresh;
  fresh.labels[1]->text = "Copper";
  fresh.compositor.Draw(*fresh.root);
  EXPECT_TRUE(warm.SameImageAs(fresh));
}

TEST(TextLaidOutAhead, ANodeOutsideTheTreeDrawnIsDroppedUntouched) {
  AheadScene s;
  AheadScene elsewhere;
  // The group belongs to another scene's tree, so the draw from this root never comes to it, and
  // the request must not wait for it forever.
  s.compositor.LayOutAhead(*elsewhere.group);
  s.compositor.Draw(*s.root);
  EXPECT_FALSE(s.compositor.LayingOutAhead());
  // Six would mean that the labels of the other scene had been laid out as well.
  EXPECT_EQ(s.compositor.TextRenderCount(), 3u) << "its own three labels only";
}

TEST(TextLaidOutAhead, ATextYetToShowIsLaidOutAsideAndTakenOverWhenTheLabelShowsIt) {
  struct Case {
    const char* what;
    const char* shownLater;
    std::uint64_t layouts;  // in the frame that shows it
  };
  const Case cases[] = {{"as laid out ahead", "Copper", 0}, {"something else", "Zinc", 1}};
  for (const Case& c : cases) {
    AheadScene warm;
    warm.compositor.Draw(*warm.root);
    ASSERT_EQ(warm.compositor.TextRenderCount(), 3u);
    // A copy, so giving it the coming text leaves the label in the tree as it is. The node passed
    // along with it says where that text will appear.
    TextLabel yet = *warm.labels[0];
    yet.text = "Copper";
    warm.compositor.SetLayOutAheadTime(1e6);
    warm.compositor.LayOutAheadAs(*warm.group->Child(0), yet);
    warm.compositor.Draw(*warm.root);
    EXPECT_FALSE(warm.compositor.LayingOutAhead()) << c.what;
    EXPECT_EQ(warm.compositor.TextRenderCount(), 4u) << c.what << ": laid out aside";
    AheadScene before;
    before.compositor.Draw(*before.root);
    // The picture is taken after the layout for "Copper" was made, to catch it replacing the one
    // for "Iron" too early.
    warm.compositor.DrawForCapture(*warm.root);
    EXPECT_TRUE(warm.SameImageAs(before)) << c.what << ": the label still shows what it showed";
    // Read after the picture, so that only layouts made by the frame showing the new text are
    // counted.
    const std::uint64_t renders = warm.compositor.TextRenderCount();
    warm.labels[0]->text = c.shownLater;
    warm.compositor.Draw(*warm.root);
    // "Copper" finds its layout waiting and adds none. "Zinc" was never prepared and adds one, so
    // a layout made aside is taken over only when the text matches.
    EXPECT_EQ(warm.compositor.TextRenderCount() - renders, c.layouts) << c.what;
    AheadScene fresh;
    fresh.labels[0]->text = c.shownLater;
    fresh.compositor.Draw(*fresh.root);
    EXPECT_TRUE(warm.SameImageAs(fresh)) << c.what;
  }
}

}  // namespace
}  // namespace valence::platform
