// SPDX-License-Identifier: GPL-3.0-or-later
// Windows of every proportion from 9:21 to 21:9: the squares behind the menus fill the whole window, and
// what a menu shows stays on the screen, centred.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/draw/compositor.h"
#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence {
namespace {

using platform::UiNode;
using testing::DriverHarness;

struct Shape {
  int width, height;
  std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

const Shape kShapes[] = {{1080, 2520}, {1080, 1920}, {1200, 1600}, {1400, 1400}, {1600, 1200},
                         {1920, 1080}, {1944, 1080}, {2340, 1080}, {2520, 1080}};

// Draws only the squares' canvas and returns, for a grid of boxes 400 units wide over the window, the
// boxes where no square shows (every pixel is the plain background).
std::vector<std::string> EmptyBoxes(DriverHarness& h, const Shape& shape) {
  UiNode& root = h.App().Scene();
  std::vector<std::pair<platform::Canvas*, bool>> hidden;
  for (const auto& canvas : root.Children()) {
    if (canvas.get() == h.Game().menu_background || !canvas->canvas()) continue;
    hidden.push_back({canvas->canvas(), canvas->canvas()->enabled});
    canvas->canvas()->enabled = false;
  }
  platform::Compositor compositor(shape.width, shape.height);
  compositor.Draw(root);
  for (auto& [canvas, enabled] : hidden) canvas->enabled = enabled;

  const auto isPlain = [&](platform::Pixel p) {
    const platform::Color c = h.Game().menu_background->image()->color;
    return std::abs(p.r - std::lround(c.r * 255)) <= 2 && std::abs(p.g - std::lround(c.g * 255)) <= 2 &&
           std::abs(p.b - std::lround(c.b * 255)) <= 2;
  };
  const int box = static_cast<int>(std::lround(400 * compositor.Mapping().scale));
  std::vector<std::string> empty;
  for (int y0 = 0; y0 < shape.height; y0 += box) {
    for (int x0 = 0; x0 < shape.width; x0 += box) {
      bool found = false;
      for (int y = y0; y < std::min(y0 + box, shape.height) && !found; y += 3) {
        for (int x = x0; x < std::min(x0 + box, shape.width) && !found; x += 3) {
          found = !isPlain(compositor.PixelAt(x, y));
        }
      }
      if (!found) empty.push_back("(" + std::to_string(x0) + ", " + std::to_string(y0) + ")");
    }
  }
  return empty;
}

TEST(WindowShapes, TheSquaresFillTheWholeWindow) {
  for (const Shape& shape : kShapes) {
    DriverHarness h({"--dt", "0.05", "--screen", shape.Name()});
    // Before the fall, while falling and after a long fall (the wrap has moved every square).
    for (double seconds : {0.1, 3.0, 40.0}) {
      h.Ok({{"cmd", "advance"}, {"seconds", seconds}});
      const std::vector<std::string> empty = EmptyBoxes(h, shape);
      std::string where;
      for (const std::string& box : empty) where += " " + box;
      EXPECT_TRUE(empty.empty()) << shape.Name() << " after " << seconds << " s: no square in the boxes at" << where;
    }
  }
}

// Every object of the shown menu that puts something on the screen, with its rectangle in root units.
struct Shown {
  std::string path;
  platform::Rect rect;
};
std::vector<Shown> ShownObjects(DriverHarness& h) {
  std::vector<Shown> shown;
  UiNode& root = h.App().Scene();
  for (const auto& canvas : root.Children()) {
    if (canvas.get() == h.Game().menu_background || !canvas->canvas() || !canvas->canvas()->enabled) continue;
    if (!canvas->ActiveSelf()) continue;
    canvas->Visit(
        [&](UiNode& n) {
          if (!n.ActiveInHierarchy()) return;
          const bool image = n.image() && n.image()->enabled && n.image()->color.a > 0.05f;
          const bool label = n.label() && n.label()->enabled && n.label()->color.a > 0.05f && !n.label()->text.empty();
          if (!(image || label)) return;
          // A scroll view shows only what lies in its viewport.
          platform::Rect r = n.WorldBounds();
          for (UiNode* up = n.Parent(); up; up = up->Parent()) {
            const platform::ScrollView* view = up->scrollView();
            if (!view) continue;
            const platform::Rect clip = (view->viewport ? view->viewport : up)->WorldBounds();
            const float x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
            const float x1 = std::min(r.x + r.width, clip.x + clip.width), y1 = std::min(r.y + r.height, clip.y + clip.height);
            r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
          }
          if (r.width > 0 && r.height > 0) shown.push_back({n.Path(), r});
        },
        false);
  }
  return shown;
}

void ExpectOnScreen(DriverHarness& h, const Shape& shape, const std::string& screen) {
  UiNode& root = h.App().Scene();
  const std::vector<Shown> shown = ShownObjects(h);
  ASSERT_FALSE(shown.empty()) << screen;
  constexpr float kSlack = 2;  // units; rotated boxes poke out by their corners
  int outside = 0;
  for (const Shown& s : shown) {
    const bool inside = s.rect.x >= -kSlack && s.rect.y >= -kSlack && s.rect.x + s.rect.width <= root.Width() + kSlack &&
                        s.rect.y + s.rect.height <= root.Height() + kSlack;
    if (!inside && ++outside <= 5) {
      ADD_FAILURE() << shape.Name() << " " << screen << ": " << s.path << " leaves the screen (" << s.rect.x << ", "
                    << s.rect.y << ", " << s.rect.width << ", " << s.rect.height << ") of " << root.Width() << " x "
                    << root.Height();
    }
  }
}

// The centre of an object, horizontally, against the screen's centre (root units).
float OffCentre(DriverHarness& h, const std::string& name) {
  const platform::Rect r = h.App().Scene().Find(name)->WorldBounds();
  return r.x + r.width / 2 - h.App().Scene().Width() / 2;
}

TEST(WindowShapes, MenusAndTheQuizStayWholeAndCentred) {
  for (const Shape& shape : kShapes) {
    DriverHarness h({"--dt", "0.05", "--screen", shape.Name(), "--lang", "English"});
    h.Ok({{"cmd", "advance"}, {"seconds", 4}});
    testing::SettleInput(h);
    ExpectOnScreen(h, shape, "title");
    EXPECT_NEAR(OffCentre(h, "m1_Title_Image"), 0, 1) << shape.Name();
    EXPECT_NEAR(OffCentre(h, "m1_Start_Button"), 0, 1) << shape.Name();
    // The title and its main button keep their authored distance: nothing drifts to a far edge.
    const float gap = h.App().Scene().Find("m1_Title_Image")->WorldBounds().y -
                      h.App().Scene().Find("m1_Start_Button")->WorldBounds().y;
    EXPECT_LT(gap, 700) << shape.Name();

    h.Ok({{"cmd", "tap"}, {"name", "m1_Start_Button"}});
    testing::SettleInput(h);
    ExpectOnScreen(h, shape, "format menu");
    EXPECT_NEAR(OffCentre(h, "m2_Select_Button"), 0, 1) << shape.Name();
    // The header and the main button keep the authored height between them.
    const float span = h.App().Scene().Find("m2_selectGame_title")->WorldBounds().y -
                       h.App().Scene().Find("m2_Select_Button")->WorldBounds().y;
    EXPECT_LT(span, 1080) << shape.Name();

    h.Ok({{"cmd", "tap"}, {"name", "m2_Next_Button"}});
    testing::SettleInput(h);
    h.Ok({{"cmd", "tap"}, {"name", "m2_Select_Button"}});
    testing::SettleInput(h);
    h.Ok({{"cmd", "tap"}, {"name", "m3_Select_Button"}});
    testing::SettleInput(h);
    ExpectOnScreen(h, shape, "level menu");
    h.Ok({{"cmd", "tap"}, {"name", "m4_Next_Button"}});
    testing::SettleInput(h);
    h.Ok({{"cmd", "tap"}, {"name", "m4_Start_Button"}});
    testing::SettleInput(h);
    ExpectOnScreen(h, shape, "multiple-choice quiz");
    EXPECT_NEAR(OffCentre(h, "q_Option_2"), 0, 2) << shape.Name();
  }
}

}  // namespace
}  // namespace valence
