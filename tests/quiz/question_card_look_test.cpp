// SPDX-License-Identifier: GPL-3.0-or-later
// The question card and the option boxes as a player sees them: every label and mark inside the white
// of its box, every element name whole on its line and inside its label, in every language.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text/text_renderer.h"
#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence {
namespace {

using platform::Rect;
using platform::UiNode;
using testing::DriverHarness;

// The white inside a cell sprite's border: the border is this fraction of the shorter side.
Rect Inside(const UiNode& box, float borderFraction) {
  const Rect r = box.WorldBounds();
  const float border = borderFraction * std::min(r.width, r.height);
  return {r.x + border, r.y + border, r.width - 2 * border, r.height - 2 * border};
}

bool Contains(const Rect& outer, const Rect& inner) {
  constexpr float kTolerance = 0.5f;
  return inner.x >= outer.x - kTolerance && inner.y >= outer.y - kTolerance &&
         inner.x + inner.width <= outer.x + outer.width + kTolerance &&
         inner.y + inner.height <= outer.y + outer.height + kTolerance;
}

std::string Describe(const Rect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
         std::to_string(r.height) + ")";
}

constexpr float kThickBorder = 0.11f, kMediumBorder = 0.07f;

TEST(QuestionCardLook, LabelsAndMarksLieInsideTheWhiteOfTheirBoxes) {
  DriverHarness h({"--seed", "3"});
  testing::StartQuiz(h, GameController::multipleChoiceGameFormat, GameController::atomicNumberToName,
                     GameController::level1);
  h.DrawFrame();
  GameController& g = h.Game();
  // Upright boxes, so that world bounds are the boxes themselves.
  for (int k = 1; k <= 6; ++k) g.sceneRoot->Find("q_OptionFrame_" + std::to_string(k))->SetLocalRotation(0);
  const Rect card = Inside(*g.questionElement, kThickBorder);
  for (const char* name : {"q_Primary", "q_Secondary", "q_Caption"}) {
    const Rect r = g.questionElement->Find(name)->WorldBounds();
    EXPECT_TRUE(Contains(card, r)) << name << " " << Describe(r) << " outside the card's white " << Describe(card);
  }
  for (int k = 1; k <= 6; ++k) {
    const std::string option = "q_Option_" + std::to_string(k);
    UiNode& box = *g.sceneRoot->Find(option);
    const Rect white = Inside(box, kMediumBorder);
    for (const char* part : {"_Primary", "_Secondary", "_Caption", "_Mark"}) {
      const Rect r = box.Find(option + part)->WorldBounds();
      EXPECT_TRUE(Contains(white, r)) << option + part << " " << Describe(r) << " outside " << Describe(white);
    }
    EXPECT_FALSE(box.Find(option + "_Mark")->WorldBounds().Overlaps(box.Find(option + "_Caption")->WorldBounds()))
        << option << ": the mark covers the caption";
  }
}

// Every name as the card (asked by name) and the option boxes (answered by name) show it, in each
// language: on one line and inside its label.
TEST(QuestionCardLook, EveryNameStaysWholeInsideItsLabel) {
  DriverHarness h({"--seed", "3"});
  GameController& g = h.Game();
  platform::TextRenderer renderer;
  const UiNode& cardName = *g.questionElement->Find("q_Secondary");
  const UiNode& optionName = *g.sceneRoot->Find("q_Option_1_Primary");
  const UiNode& caption = *g.questionElement->Find("q_Caption");
  for (GameLanguage* language : g.gameLanguages) {
    g.currentLanguage = language;
    g.gameTranslations->newGameLanguage = language;
    g.gameTranslations->ChangeLanguageStrings();
    // The caption over a number or a weight keeps inside the card's white too.
    for (const std::string& text : {g.AtomicNumberCaption(), g.AtomicWeightCaption()}) {
      platform::TextLabel label = *caption.label();
      label.text = text;
      const Rect box = caption.LocalRect();
      const platform::TextMetrics shown = renderer.Measure(label, {box.width, box.height}, 1);
      EXPECT_LE(shown.extent.x, box.width + 1) << language->name << ": \"" << text << "\" at " << shown.fontSize;
    }
    for (int z = 4; z <= 118; z += 12) {  // beryllium among them
      const std::string name = g.GetLocalizedElementName(z, false);
      for (const UiNode* node : {&cardName, &optionName}) {
        platform::TextLabel label = *node->label();
        label.text = name;
        if (node == &optionName) label.fontSizeMax = language->fontSize;
        const Rect box = node->LocalRect();
        const platform::TextMetrics shown = renderer.Measure(label, {box.width, box.height}, 1);
        platform::TextLabel oneLine = label;
        oneLine.wrap = false;
        oneLine.autoSize = false;
        oneLine.fontSize = shown.fontSize;
        const platform::TextMetrics unbroken = renderer.Measure(oneLine, {box.width, box.height}, 1);
        EXPECT_NEAR(shown.extent.y, unbroken.extent.y, 1) << language->name << " " << node->Name() << ": \""
                                                          << name << "\" is broken across lines";
        EXPECT_LE(shown.extent.x, box.width + 1) << language->name << " " << node->Name() << ": \"" << name
                                                 << "\" at " << shown.fontSize;
      }
    }
  }
}

// The dark ink on the card's white, from its top and from its bottom, in pixels: one line, under a caption
// or alone, sits in the middle of the box.
struct Margins {
  int top, bottom;
};

Margins InkMargins(DriverHarness& h) {
  const nlohmann::json rect = testing::Get(h, "questionElement")["worldRect"];
  const platform::Compositor& frame = h.DrawFrame();
  const float border = kThickBorder * std::min(rect[2].get<float>(), rect[3].get<float>());
  const int x0 = static_cast<int>(rect[0].get<float>() + border), x1 = static_cast<int>(rect[0].get<float>() + rect[2].get<float>() - border);
  const int y0 = static_cast<int>(rect[1].get<float>() + border), y1 = static_cast<int>(rect[1].get<float>() + rect[3].get<float>() - border);
  int first = -1, last = -1;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const platform::Pixel p = frame.PixelAt(x, y);
      if (p.r + p.g + p.b < 3 * 128) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return {first - y0, y1 - 1 - last};
}

TEST(QuestionCardLook, WhatIsShownSitsInTheMiddleOfTheCard) {
  for (GameType* type : {&GameController::atomicNumberToName, &GameController::atomicWeightToName,
                         &GameController::atomicSymbolToName}) {
    DriverHarness h({"--seed", "3"});
    testing::StartQuiz(h, GameController::multipleChoiceGameFormat, *type, GameController::level1);
    const Margins m = InkMargins(h);
    ASSERT_GE(m.top, 0) << type->abbreviation << ": no ink on the card";
    // A few pixels for the ink of digits and capitals, which sits above the baseline.
    EXPECT_LE(std::abs(m.top - m.bottom), 14) << type->abbreviation << ": " << m.top << " px above, " << m.bottom << " below";
  }
}

}  // namespace
}  // namespace valence
