// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/cairo_handles.h"
#include "platform/draw/compositor.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/draw/compositor_fixture.h"

namespace valence::platform {
namespace {

using testing::CompositorFixture;
// Builds small node trees, draws them through the compositor and reads single pixels back to pin
// down where, and whether, things appear. The fixture shows a canvas of 1920 x 1080 units on 960 x
// 540 pixels, so positions in units are halved and y is flipped before a pixel is looked up. Boxes
// are plain opaque colours on black for the most part, which allows exact comparison. Transforms,
// visibility and clipping are tables of cases run through one test body each, and the tree has to
// be complete before Draw, since the pixels show the last frame drawn.
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlack = CompositorFixture::kBlack;

// GoogleTest constructs a new object for each test, so every test starts with its own tree and
// frame.
class CompositorTest : public ::testing::Test, public CompositorFixture {};

TEST_F(CompositorTest, ATiledNodeRepeatsAsWallpaperOverTheWholeScreenOnly) {
  // A 40-unit box at the origin of a node tiled every 400 units across and 0 (no repeat) up.
  UiNode& field = root->CreateChild("field");
  field.SetAnchors({0, 0}, {0, 0});
  field.pivot = {0, 0};
  // The node itself has no area, so the copies come from the period and the child box, not from
  // the node's rectangle.
  field.sizeDelta = {0, 0};
  field.anchoredPosition = {100, 100};
  field.AddTiling().period = {400, 0};
  Box(field, "Box", {0, 0}, {40, 40}, {1, 0, 0, 1});
  compositor.Draw(*root);
  // Units x = 100 + 400k for every k that reaches the screen (left of it too), at two units a pixel;
  // y only at 100 to 140 (pixels 490 up to 470).
  for (const int units : {100 - 400 + 20, 100 + 20, 500 + 20, 900 + 20, 1300 + 20, 1700 + 20}) {
    // The sample is the middle of a copy: unit 520 is pixel 260, inside the copy that spans pixels
    // 250 to 270.
    const int x = units / 2;
    // The copy at unit -300 lies left of the screen, where there is no pixel to read.
    if (x < 0) continue;
    EXPECT_EQ(At(x, 480), kRed) << "a copy at unit " << units;
  }
  EXPECT_EQ(At(150, 480), kBlack) << "between copies";
  // Pixel row 280 is unit 520 up, where a copy spanning units 500 to 540 would be if the period up
  // were also 400.
  EXPECT_EQ(At(60, 280), kBlack) << "no copy above: the period up is 0";
  // The copies start at units 100, 500, 900, 1300 and 1700; the next, at 2100, is past the right
  // edge. Counting the whole screen also catches a stray copy that the samples would miss.
  EXPECT_EQ(PixelsOtherThan(kBlack), 5 * 20 * 20) << "five copies of 20 x 20 pixels reach the screen";
  // A copy is only drawn: the tree still holds one box.
  EXPECT_EQ(root->FindAll("Box").size(), 1u);
}

TEST_F(CompositorTest, ImageColourLandsWhereWorldYUpMapsToScreenYDown) {
  Box(*root, "Box", {100, 50}, {200, 100}, {1, 0, 0, 1});
  compositor.Draw(*root);
  // Units (100..300, 50..150) are pixels (50..150) across and (465..515) down at two units a pixel.
  EXPECT_EQ(At(100, 490), kRed);
  EXPECT_EQ(At(52, 467), kRed);
  EXPECT_EQ(At(100, 40), kBlack);   // where the box would be without the flip
  EXPECT_EQ(At(100, 460), kBlack);  // just above it
  EXPECT_EQ(At(155, 490), kBlack);  // just right of it
}

TEST_F(CompositorTest, ImageOpacityBlendsWithWhatIsBelow) {
  Box(*root, "Under", {0, 0}, {1920, 1080}, {0, 0, 1, 1});
  Box(*root, "Over", {0, 0}, {400, 400}, {1, 0, 0, 0.5f});
  compositor.Draw(*root);
  // The upper box covers pixels 0 to 200 across and 340 to 540 down, so this point has both
  // colours. Half of 255 is 127.5 for red and for blue alike, and the tolerance of 2 leaves room
  // for rounding to 8 bits.
  const Pixel p = At(50, 500);
  EXPECT_NEAR(p.r, 128, 2);
  EXPECT_NEAR(p.b, 127, 2);
  EXPECT_EQ(At(500, 100), (Pixel{0, 0, 255, 255}));
}

// A centred node, rotated and scaled; points given in units from the screen's centre, y up.
struct TransformCase {
  const char* name;
  Vector2 size;
  float rotation;
  Vector2 scale;
  std::vector<Vector2> inside;
  std::vector<Vector2> outside;
};
// Failure messages name the case instead of printing its bytes.
void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }

class TransformedBoxTest : public CompositorTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(TransformedBoxTest, CoversExactlyItsTransformedRectangle) {
  const TransformCase& c = GetParam();
  UiNode& n = root->CreateChild("Box");
  n.sizeDelta = c.size;
  n.SetLocalRotation(c.rotation);
  n.localScale = {c.scale.x, c.scale.y, 1};
  n.AddImage().color = {1, 0, 0, 1};
  compositor.Draw(*root);
  // Goes from units around the centre, y up, to pixels from the top left, y down: (0, 150) becomes
  // pixel (480, 195).
  const auto pixel = [&](Vector2 units) {
    return At(static_cast<int>(kWidth / 2 + units.x / 2), static_cast<int>(kHeight / 2 - units.y / 2));
  };
  for (const Vector2 p : c.inside) EXPECT_EQ(pixel(p), kRed) << c.name << " at " << p.x << "," << p.y;
  for (const Vector2 p : c.outside) EXPECT_EQ(pixel(p), kBlack) << c.name << " at " << p.x << "," << p.y;
}

// The outside points are chosen to catch a transform that is missing or applied in the wrong
// order. For "rotated90", (150, 0) would be covered if the rotation were dropped. In
// "rotatedAndScaled" the scale works along the box's own axis before the turn: 100 * 3 is 300
// units, reaching 150 up and down, so 130 is inside and 170 outside. Scaling after the turn would
// reach only 50 up.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformedBoxTest,
    ::testing::Values(
        TransformCase{"rotated90", {400, 40}, 90, {1, 1}, {{0, 150}, {0, -150}}, {{150, 0}, {-150, 0}}},
        // 45 degrees counter-clockwise: the long axis runs up and to the right.
        TransformCase{"rotated45", {400, 40}, 45, {1, 1}, {{100, 100}, {-100, -100}}, {{100, -100}, {-100, 100}}},
        TransformCase{"scaled", {100, 100}, 0, {2, 1}, {{80, 0}, {-80, 40}}, {{120, 0}, {0, 70}}},
        TransformCase{"rotatedAndScaled", {100, 20}, 90, {3, 1}, {{0, 130}, {0, -130}}, {{0, 170}, {130, 0}}}),
    [](const auto& param) { return std::string(param.param.name); });

// Each case breaks one condition for drawing; the control case shows the box is drawn otherwise.
struct HiddenCase {
  const char* name;
  // Runs once the tree is built and before it is drawn, and changes the one thing the case is
  // about.
  std::function<void(UiNode& root, UiNode& holder, UiNode& box)> setUp;
  bool drawn;
};
// Failure messages name the case instead of printing its bytes.
void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }

class HiddenTest : public CompositorTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenTest, DrawsNothingUnlessActiveUnderAnEnabledCanvas) {
  UiNode& holder = root->CreateChild("Holder");
  holder.Stretch();
  // The box fills the screen, so any part of it that is still drawn shows up in the pixel count.
  UiNode& box = Box(holder, "Box", {0, 0}, {1920, 1080}, {1, 0, 0, 1});
  GetParam().setUp(*root, holder, box);
  compositor.Draw(*root);
  if (GetParam().drawn) {
    EXPECT_EQ(At(480, 270), kRed);
  } else {
    EXPECT_EQ(PixelsOtherThan(kBlack), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenTest,
    ::testing::Values(
        HiddenCase{"control", [](UiNode&, UiNode&, UiNode&) {}, true},
        HiddenCase{"inactiveNode", [](UiNode&, UiNode&, UiNode& box) { box.SetActive(false); }, false},
        HiddenCase{"inactiveParent", [](UiNode&, UiNode& holder, UiNode&) { holder.SetActive(false); }, false},
        HiddenCase{"imageDisabled", [](UiNode&, UiNode&, UiNode& box) { box.image()->enabled = false; }, false},
        HiddenCase{"transparent", [](UiNode&, UiNode&, UiNode& box) { box.image()->color.a = 0; }, false},
        HiddenCase{"rootCanvasDisabled", [](UiNode& root, UiNode&, UiNode&) { root.canvas()->enabled = false; },
                   false},
        HiddenCase{"canvasUnderDisabledCanvas",
                   [](UiNode& root, UiNode& holder, UiNode&) {
                     // A new canvas is enabled from the start, as the fixture's root canvas shows,
                     // yet the one added here does not bring back what lies below a disabled
                     // canvas.
                     root.canvas()->enabled = false;
                     holder.AddCanvas();
                   },
                   false},
        HiddenCase{"nestedCanvasDisabled",
                   [](UiNode&, UiNode& holder, UiNode&) { holder.AddCanvas().enabled = false; }, false},
        HiddenCase{"enabledNestedCanvas",
                   [](UiNode&, UiNode& holder, UiNode&) { holder.AddCanvas().enabled = true; }, true}),
    [](const auto& param) { return std::string(param.param.name); });

// Builds its own tree because the fixture puts a canvas on the root, which would cover the plain
// node as well.
TEST(CompositorCanvas, NodesOutsideEveryCanvasDrawNothingButCanvasesBelowThemDo) {
  UiNode root("Root");
  root.AddCanvasScaler();
  Compositor compositor(192, 108);
  compositor.SetBackground({0, 0, 0, 1});
  UiNode& plain = root.CreateChild("Plain");
  plain.Stretch();
  plain.AddImage().color = {1, 0, 0, 1};
  UiNode& menu = root.CreateChild("Menu");
  menu.Stretch();
  menu.AddCanvas();
  UiNode& box = menu.CreateChild("Box");
  // The anchors give the box the left half of the screen, pixels 0 to 96 of 192. Pixel 170 is
  // therefore outside it but inside the red node, and would be red if that node were drawn.
  box.SetAnchors({0, 0}, {0.5f, 1});
  box.sizeDelta = {0, 0};
  box.AddImage().color = {0, 1, 0, 1};
  compositor.Draw(root);
  EXPECT_EQ(compositor.PixelAt(20, 50), (Pixel{0, 255, 0, 255}));
  EXPECT_EQ(compositor.PixelAt(170, 50), kBlack);
}

// A scroll view at units (760..1160, 340..740) whose content is far larger than it.
struct ClipCase {
  const char* name;
  // Says which rectangle clips the content: the view's own when no viewport is set, a child that
  // also holds the content, or a node outside the view's subtree.
  enum class Viewport { None, Child, Sibling } viewport;
};
// Failure messages name the case instead of printing its bytes.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class ClipTest : public CompositorTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipTest, ContentOutsideTheViewportIsCut) {
  UiNode& view = Box(*root, "View", {760, 340}, {400, 400}, {0, 0, 1, 1});
  UiNode* contentParent = &view;
  switch (GetParam().viewport) {
    case ClipCase::Viewport::None: view.AddScrollView(); break;
    case ClipCase::Viewport::Child: {
      UiNode& viewport = view.CreateChild("Viewport");
      viewport.Stretch();
      view.AddScrollView().viewport = &viewport;
      contentParent = &viewport;
      break;
    }
    case ClipCase::Viewport::Sibling: {
      // This viewport has the same rectangle as the view, but the content stays under the view, so
      // the clip has to follow the viewport reference and not the parent chain.
      UiNode& viewport = root->CreateChild("Viewport");
      viewport.SetAnchors({0, 0}, {0, 0});
      viewport.pivot = {0, 0};
      viewport.anchoredPosition = {760, 340};
      viewport.sizeDelta = {400, 400};
      view.AddScrollView().viewport = &viewport;
      break;
    }
  }
  UiNode& content = contentParent->CreateChild("Content");
  // Centred on the view, the content would cover pixels 80 to 880 across and 20 to 520 down. The
  // viewport leaves 380 to 580 and 170 to 370, so the black samples below fall inside the content
  // but outside the clip.
  content.sizeDelta = {1600, 1000};
  content.AddImage().color = {1, 0, 0, 1};
  // Added after the view and therefore drawn after it, well outside the viewport; a clip left in
  // place would cut it away.
  UiNode& outside = Box(*root, "Outside", {0, 0}, {100, 100}, {0, 1, 0, 1});
  compositor.Draw(*root);
  EXPECT_EQ(At(480, 270), kRed);
  EXPECT_EQ(At(385, 175), kRed);     // just inside the top left corner
  EXPECT_EQ(At(375, 270), kBlack);   // left of the viewport, inside the content
  EXPECT_EQ(At(480, 165), kBlack);   // above it
  EXPECT_EQ(At(590, 375), kBlack);   // below right
  EXPECT_EQ(At(20, 530), (Pixel{0, 255, 0, 255})) << "the clip ends with the scroll view";
  (void)outside;
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipTest,
                         ::testing::Values(ClipCase{"viewIsViewport", ClipCase::Viewport::None},
                                           ClipCase{"childViewport", ClipCase::Viewport::Child},
                                           ClipCase{"siblingViewport", ClipCase::Viewport::Sibling}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CompositorTest, CaptureWritesAPngOfTheFrame) {
  // 960 units are 480 pixels, so the left half of the picture is red and the right half black;
  // columns 10 and 900 sample one side each.
  Box(*root, "Box", {0, 0}, {960, 1080}, {1, 0, 0, 1});
  compositor.Draw(*root);
  const std::string path = ::testing::TempDir() + "compositor_capture.png";
  ASSERT_TRUE(compositor.Capture(path));
  const SurfaceHandle png(cairo_image_surface_create_from_png(path.c_str()));
  // Cairo returns a surface object even when reading fails, so the status, not the pointer, tells
  // whether the file is a readable PNG.
  ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png.get()), kWidth);
  EXPECT_EQ(cairo_image_surface_get_height(png.get()), kHeight);
  const auto* data = cairo_image_surface_get_data(png.get());
  std::uint32_t left = 0, right = 0;
  // A pixel takes 4 bytes and a row takes the stride, which may be more than the width needs.
  // Cairo keeps a pixel as one native 32-bit number with alpha on top, so copying it whole gives
  // 0xffff0000 for opaque red on either byte order.
  std::memcpy(&left, data + 100 * cairo_image_surface_get_stride(png.get()) + 10 * 4, 4);
  std::memcpy(&right, data + 100 * cairo_image_surface_get_stride(png.get()) + 900 * 4, 4);
  EXPECT_EQ(left, 0xffff0000u);
  EXPECT_EQ(right, 0xff000000u);
  std::filesystem::remove(path);
  EXPECT_FALSE(compositor.Capture("/nonexistent-folder/frame.png"));
}

TEST(CompositorSize, ResizeChangesTheFrameAndTheRootsSize) {
  UiNode root("Root");
  // Matching the height alone keeps the scale at 1080 / 1080 = 1, so the root becomes 2340 units
  // wide; matching the width would leave it at the reference width.
  root.AddCanvasScaler().matchWidthOrHeight = 1;
  root.AddCanvas();
  Compositor compositor(1920, 1080);
  compositor.Resize(2340, 1080);
  compositor.Draw(root);
  EXPECT_EQ(compositor.Width(), 2340);
  EXPECT_FLOAT_EQ(root.Width(), 2340);
  // Zero and negative sizes are raised to 1, so a frame with at least one pixel remains.
  compositor.Resize(0, -5);
  EXPECT_EQ(compositor.Width(), 1);
  EXPECT_EQ(compositor.Height(), 1);
  compositor.Draw(root);  // a degenerate screen draws without trouble
}

}  // namespace
}  // namespace valence::platform
