// SPDX-License-Identifier: GPL-3.0-or-later
// The past-results panel as a player sees it: its texts inside it in every language, laid out for the
// reading direction, and Arabic captions and digits as large as the Latin ones.

#include <gtest/gtest.h>

#include <string>

#include "localization/game_translations.h"
#include "platform/text/text_renderer.h"
#include "platform/text/text_services.h"
#include "support/driver_harness.h"

namespace valence {
namespace {

using platform::Rect;
using platform::UiNode;
using testing::DriverHarness;

bool Contains(const Rect& outer, const Rect& inner) {
  constexpr float kTolerance = 0.5f;
  return inner.x >= outer.x - kTolerance && inner.y >= outer.y - kTolerance &&
         inner.x + inner.width <= outer.x + outer.width + kTolerance &&
         inner.y + inner.height <= outer.y + outer.height + kTolerance;
}

float CentreX(const UiNode& n) { return n.WorldBounds().Center().x; }

TEST(PastResultsLook, EveryTextOfThePanelStaysInsideIt) {
  for (const char* language : {"Portuguese", "German", "Russian", "Arabic"}) {
    SCOPED_TRACE(language);
    DriverHarness h({"--lang", language});
    h.Ok({{"cmd", "advance"}, {"seconds", 0.5}});
    h.DrawFrame();
    UiNode& panel = *h.Game().m11_pastResults_MoreInfo;
    for (const char* name : {"m11_pastResults_MoreInfo_NoPastResults_Text", "m11_atomicNumber", "m11_atomicWeight",
                             "m11_pastResults_MoreInfo_Boxes"}) {
      const UiNode* node = panel.Find(name);
      ASSERT_NE(node, nullptr) << name;
      EXPECT_TRUE(Contains(panel.WorldBounds(), node->WorldBounds())) << name << " sticks out of the panel";
    }
    const UiNode& none = *panel.Find("m11_noPreviousScores");
    platform::TextRenderer renderer;
    const Rect box = none.LocalRect();
    const platform::TextMetrics m = renderer.Measure(*none.label(), {box.width, box.height}, 1);
    EXPECT_LE(m.extent.x, box.width + 1) << none.label()->text;
  }
}

TEST(PastResultsLook, ArabicReadsFromTheRight) {
  for (const char* language : {"English", "Arabic"}) {
    SCOPED_TRACE(language);
    DriverHarness h({"--lang", language});
    h.Ok({{"cmd", "advance"}, {"seconds", 0.5}});
    h.DrawFrame();
    GameController& g = h.Game();
    const bool rightToLeft = g.currentLanguage == g.arabic.get();
    UiNode& panel = *g.m11_pastResults_MoreInfo;
    // A caption comes first in reading order, before its value.
    const bool captionRight = CentreX(*panel.Find("m11_atomicNumber")) > CentreX(*g.m11_pastResults_MoreInfo_AtomicNumber);
    EXPECT_EQ(captionRight, rightToLeft);
    // The newest answer (box 0) comes first as well.
    const bool newestRight = CentreX(*g.m11_pastResults_MoreInfo_Boxes.front()) > CentreX(*g.m11_pastResults_MoreInfo_Boxes.back());
    EXPECT_EQ(newestRight, rightToLeft);
  }
}

// Some Arabic faces carry very tall line metrics; in a label fitted to its box that must not halve them.
TEST(PastResultsLook, ArabicCaptionsAndDigitsMatchTheLatinSize) {
  platform::TextRenderer renderer;
  platform::TextLabel label;
  label.autoSize = true;
  label.fontSizeMin = 16;
  label.fontSizeMax = 30;
  label.wrap = false;
  label.text = "Atomic Number";
  const float latin = renderer.Measure(label, {240, 40}, 1).fontSize;
  for (const std::string& arabic : {platform::ShapeArabic("العدد", false, true), platform::ShapeArabic("1,008", false, true)}) {
    label.text = arabic;
    const platform::TextMetrics m = renderer.Measure(label, {240, 40}, 1);
    EXPECT_GE(m.fontSize, latin * 0.9f) << arabic;
  }
}

}  // namespace
}  // namespace valence
