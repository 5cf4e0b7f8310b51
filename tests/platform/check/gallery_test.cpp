// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/check/gallery.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/draw/cairo_handles.h"
#include "platform/draw/compositor.h"
#include "platform/draw/sprites.h"

namespace valence::platform {
namespace {

TEST(Gallery, ShowsEverySpriteByKnownNames) {
  const auto root = BuildGallery();
  std::set<std::string> shown;
  root->Visit([&](UiNode& n) {
    if (n.image()) {
      EXPECT_TRUE(IsKnownSprite(n.image()->sprite)) << n.Path();
      shown.insert(n.image()->sprite);
    }
  });
  for (const std::string_view name : SpriteNames()) EXPECT_TRUE(shown.count(std::string(name))) << name;
}

// Writes the gallery at both screen shapes (kept in the test folder for a look) and checks the capture.
TEST(Gallery, CapturesAtStandardAndWideScreens) {
  const auto root = BuildGallery();
  for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{2340, 1080}}) {
    Compositor compositor(w, h);
    compositor.Draw(*root);
    const std::string path = ::testing::TempDir() + "gallery_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    ASSERT_TRUE(compositor.Capture(path));
    const SurfaceHandle png(cairo_image_surface_create_from_png(path.c_str()));
    EXPECT_EQ(cairo_image_surface_get_width(png.get()), w);
    EXPECT_EQ(cairo_image_surface_get_height(png.get()), h);
    EXPECT_FLOAT_EQ(compositor.Mapping().scale, 1) << "the gallery matches the height";
    // The page is centred: its first sprite cell starts 40 units in from the page's left edge.
    const float pageLeft = (static_cast<float>(w) - 1920) / 2;
    EXPECT_NEAR(root->Find("Sprite_square")->WorldBounds().x, pageLeft + 40, 0.01);
    EXPECT_GT(compositor.Stats().imagesDrawn, 50);
  }
}

}  // namespace
}  // namespace valence::platform
