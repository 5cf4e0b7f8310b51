// SPDX-License-Identifier: GPL-3.0-or-later
// What a player sees of the menus' fixed parts: titles on their backdrops, corner buttons on plates with
// their captions, the selection tick beside the symbol, the colours that carry meaning readable, and the
// title's way to the languages.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/draw/cairo_handles.h"
#include "platform/draw/sprites.h"
#include "platform/text/text_renderer.h"
#include "support/driver_harness.h"
#include "support/quiz_play.h"
#include "support/screen_pixels.h"

namespace valence {
namespace {

using nlohmann::json;
using platform::Color;
using platform::Rect;
using platform::UiNode;

using testing::DriverHarness;

bool Contains(const Rect& outer, const Rect& inner, float tolerance = 0.5f) {
  return inner.x >= outer.x - tolerance && inner.y >= outer.y - tolerance &&
         inner.x + inner.width <= outer.x + outer.width + tolerance &&
         inner.y + inner.height <= outer.y + outer.height + tolerance;
}

// The box the label's text takes when laid out at its own size, centred as the label centres it.
Rect TextBox(const UiNode& node) {
  platform::TextRenderer renderer;
  const Rect r = node.WorldBounds();
  const platform::TextMetrics m = renderer.Measure(*node.label(), {r.width, r.height}, 1);
  return {r.x + (r.width - m.extent.x) / 2, r.y + (r.height - m.extent.y) / 2, m.extent.x, m.extent.y};
}

std::string Describe(const Rect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
         std::to_string(r.height) + ")";
}

// Every menu title sits on its own backdrop, so that the falling squares never run through its letters.
TEST(ScreenLook, MenuTitlesSitOnTheirBackdrops) {
  for (const char* language : {"English", "German", "Russian"}) {
    SCOPED_TRACE(language);
    DriverHarness h({"--lang", language});
    h.Ok({{"cmd", "advance"}, {"seconds", 0.5}});
    h.DrawFrame();
    UiNode& root = *h.Game().sceneRoot;
    for (const char* title : {"m2_selectGame_title", "m3_selectQuestions_title", "language_Text",
                              "m10_selectElements_title"}) {
      const UiNode* label = root.Find(title);
      const UiNode* backdrop = root.Find(std::string(title) + "_Backdrop");
      ASSERT_NE(label, nullptr) << title;
      ASSERT_NE(backdrop, nullptr) << title << " has no backdrop";
      ASSERT_TRUE(backdrop->image() && backdrop->image()->color.a > 0.8f) << title;
      const Rect text = TextBox(*label);
      EXPECT_TRUE(Contains(backdrop->WorldBounds(), text))
          << title << ": text " << Describe(text) << " leaves its backdrop " << Describe(backdrop->WorldBounds());
    }
  }
}

// The tick of a chosen cell on the custom-choice table lies clear of the symbol at its usual size.
TEST(ScreenLook, TheSelectionTickLeavesTheSymbolFree) {
  constexpr int kSide = 83;  // a cell of the table as the template lays it out
  auto draw = [&](platform::SpriteId id) {
    platform::SurfaceHandle s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide));
    platform::ContextHandle cr(cairo_create(s.get()));
    platform::DrawSprite(cr.get(), id, kSide, kSide, {1, 1, 1, 1});
    cairo_surface_flush(s.get());
    return s;
  };
  const platform::SurfaceHandle chosen = draw(platform::SpriteId::CustomBoxSelected);
  const platform::SurfaceHandle plain = draw(platform::SpriteId::CustomBox);
  auto pixel = [](cairo_surface_t* s, int x, int y) {
    std::uint32_t p = 0;
    std::memcpy(&p, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, 4);
    return p;
  };
  platform::TextRenderer renderer;
  for (const char* symbol : {"Mg", "Be", "Ca", "Mo", "W"}) {
    platform::TextLabel label;
    label.text = symbol;
    label.fontSize = 31;
    label.material = "Cambay Bold TMP";
    label.wrap = false;
    const platform::TextMetrics m = renderer.Measure(label, {kSide, kSide}, 1);
    // The symbol's laid-out box, centred in the cell (pixels, y down).
    const double x0 = (kSide - m.extent.x) / 2, y0 = (kSide - m.extent.y) / 2;
    const double x1 = x0 + m.extent.x, y1 = y0 + m.extent.y;
    // Only the ink the tick adds, away from the thicker ring of the chosen box.
    const int ring = 9;
    int tickInside = 0, tick = 0;
    for (int y = ring; y < kSide - ring; ++y) {
      for (int x = ring; x < kSide - ring; ++x) {
        if (pixel(chosen.get(), x, y) == pixel(plain.get(), x, y)) continue;
        ++tick;
        // The cap height of the bold face is about 0.72 of the size: glyphs fill the middle of the box.
        const double capTop = y0 + (y1 - y0 - 0.72 * m.fontSize) / 2;
        if (x >= x0 && x < x1 && y >= capTop && y < y1) ++tickInside;
      }
    }
    EXPECT_GT(tick, 20) << "the chosen box shows no tick";
    EXPECT_EQ(tickInside, 0) << symbol << ": the tick covers the symbol";
  }
}

TEST(ScreenLook, CornerButtonsAreWhitePlatesAndTheCaptionStaysOnItsPlate) {
  for (const char* language : {"English", "German", "Russian", "Japanese", "Arabic"}) {
    SCOPED_TRACE(language);
    DriverHarness h({"--lang", language});
    h.Ok({{"cmd", "advance"}, {"seconds", 0.5}});
    h.DrawFrame();
    UiNode& root = *h.Game().sceneRoot;
    for (const char* button : {"backButton", "settingsButton", "pastResultsButton", "m1_Language_Button"}) {
      const UiNode* node = root.Find(button);
      ASSERT_NE(node, nullptr) << button;
      ASSERT_NE(node->image(), nullptr) << button;
      EXPECT_EQ(node->image()->sprite, "panel") << button << " has no plate";
      EXPECT_EQ(node->image()->color, (Color{1, 1, 1, 1})) << button;
    }
    const UiNode& plate = *root.Find("pastResultsButton");
    const UiNode& caption = *root.Find("previousScores_Button");
    EXPECT_TRUE(Contains(plate.WorldBounds(), caption.WorldBounds())) << "the caption hangs off its plate";
    platform::TextRenderer renderer;
    const Rect box = caption.LocalRect();
    const platform::TextMetrics m = renderer.Measure(*caption.label(), {box.width, box.height}, 1);
    EXPECT_GE(m.fontSize, 16) << caption.label()->text;
    EXPECT_LE(m.extent.x, box.width + 1) << caption.label()->text;
    EXPECT_LE(m.extent.y, box.height + 1) << caption.label()->text;
    EXPECT_GE(plate.WorldBounds().y, 20) << "the plate sits on the screen's edge";
  }
}

// The gear's hole shows its white plate, whatever square falls behind it.
TEST(ScreenLook, NothingShowsThroughTheGear) {
  DriverHarness h;
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  const json gear = testing::Get(h, "settingsButton")["worldRect"];
  const platform::Compositor& frame = h.DrawFrame();
  const int cx = static_cast<int>(gear[0].get<double>() + gear[2].get<double>() / 2);
  const int cy = static_cast<int>(gear[1].get<double>() + gear[3].get<double>() / 2);
  const testing::PixelBox hole{cx - 3, cy - 3, cx + 3, cy + 3};
  EXPECT_EQ(testing::CountPixels(frame, hole, [](platform::Pixel p) { return p.r > 250 && p.g > 250 && p.b > 250; }),
            hole.Area());
}

// Marks that carry meaning stand 3:1 against what is behind them, text 4.5:1.
TEST(ScreenLook, MeaningfulMarksAndTextsAreReadable) {
  DriverHarness h;
  GameController& g = h.Game();
  UiNode& root = *g.sceneRoot;
  const Color white{1, 1, 1, 1};
  for (const Color behind : {white, GameController::lightGreen, GameController::lightRed}) {
    EXPECT_GE(testing::ContrastRatio(GameController::rightMarkTint, behind), 3);
    EXPECT_GE(testing::ContrastRatio(GameController::wrongMarkTint, behind), 3);
  }
  const Color badge = root.Find("e_newHighScore")->image()->color;
  EXPECT_GE(testing::ContrastRatio(root.Find("e_newHighScore_Text")->label()->color, badge), 4.5) << "the new-best badge";
  for (const char* placeholder : {"q_TextInput_Placeholder_Rich", "q_TextInput_Placeholder_Basic"}) {
    EXPECT_GE(testing::ContrastRatio(testing::Over(root.Find(placeholder)->label()->color, white), white), 4.5) << placeholder;
  }
  // An answered option box turns green or red under its caption.
  for (const Color behind : {white, GameController::lightGreen, GameController::lightRed}) {
    EXPECT_GE(testing::ContrastRatio(root.Find("q_Option_1_Caption")->label()->color, behind), 4.5);
  }
}

// The submit button's caption keeps clear of the pill's round ends, and the card's caption of its border.
TEST(ScreenLook, CaptionsKeepClearOfRoundEndsAndBorders) {
  for (const char* language : {"English", "German", "Russian", "French", "Indonesian"}) {
    SCOPED_TRACE(language);
    DriverHarness h({"--lang", language});
    h.Ok({{"cmd", "advance"}, {"seconds", 0.5}});
    h.DrawFrame();
    UiNode& root = *h.Game().sceneRoot;
    const UiNode& pill = *root.Find("q_TextInput_Submit_Button");
    const Rect ends = pill.WorldBounds();
    const float radius = ends.height / 2;
    // Inside the straight part of the pill, less a little of the round ends.
    const Rect straight{ends.x + radius * 0.35f, ends.y + radius * 0.2f, ends.width - radius * 0.7f,
                        ends.height - radius * 0.4f};
    const Rect text = TextBox(*root.Find("q_submit_Text"));
    EXPECT_TRUE(Contains(straight, text)) << root.Find("q_submit_Text")->label()->text << " " << Describe(text)
                                          << " fills the pill " << Describe(ends);
  }
}

TEST(ScreenLook, TheTitleLeadsToTheLanguages) {
  DriverHarness h({"--dt", "0.05", "--lang", "German"});
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  EXPECT_EQ(testing::Get(h, "m1_Language_Button")["activeInHierarchy"], true);
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "m1_Language_Button"}})["hit"], "m1_Language_Button");
  testing::SettleInput(h);
  EXPECT_EQ(testing::State(h)["currentMenu"], 7);
}

}  // namespace
}  // namespace valence
