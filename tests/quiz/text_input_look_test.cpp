// SPDX-License-Identifier: GPL-3.0-or-later
// What a player sees of the text field's feedback: the typed word and the right answer inside the field,
// the result mark beside them and visible, in the scripts whose fields differ.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/text_renderer.h"
#include "support/driver_harness.h"
#include "support/quiz_play.h"
#include "support/screen_pixels.h"

namespace valence {
namespace {

using nlohmann::json;
using platform::Rect;
using platform::UiNode;
using testing::DriverHarness;
using testing::PixelBox;

const char* const kLanguages[] = {"English", "German", "Arabic", "Japanese"};

// The box inside a label's margins, where its text belongs, in world units.
Rect TextArea(const UiNode& node) {
  const Rect r = node.WorldBounds();
  const platform::Margins& m = node.label()->margin;
  return {r.x + m.left, r.y + m.bottom, r.width - m.left - m.right, r.height - m.top - m.bottom};
}

// Waits until the mark has faded in (a right answer's mark fades out again after half a second).
void Submit(DriverHarness& h, const std::string& typed, double wait = 0.8) {
  h.Ok({{"cmd", "type"}, {"text", typed}});
  h.Ok({{"cmd", "key"}, {"key", "Return"}});
  h.Ok({{"cmd", "advance"}, {"seconds", wait}});
}

bool Dark(platform::Pixel p) { return testing::RelativeLuminance(p) < 0.2; }

std::unique_ptr<DriverHarness> StartTextInput(const char* language) {
  auto h = std::make_unique<DriverHarness>(std::vector<std::string>{"--dt", "0.05", "--seed", "11", "--lang", language});
  testing::StartQuiz(*h, GameController::textInputGameFormat, GameController::atomicNumberToName,
                     GameController::level1);
  return h;
}

TEST(TextInputLook, AWrongAnswerAndTheRightOneFitTheFieldBesideTheMark) {
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    const auto harness = StartTextInput(language);
    DriverHarness& h = *harness;
    GameController& g = h.Game();
    Submit(h, "Rutherfordium");
    const UiNode* shown = g.TextInputShownLabel();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->label()->enabled);
    EXPECT_NE(shown->label()->text.find(g.GetCurrentAnswerStringTextInputQuiz(*g.currentElement)), std::string::npos)
        << shown->label()->text;

    // The whole feedback fits inside the margins at the size the label chose.
    const Rect area = TextArea(*shown);
    platform::TextRenderer renderer;
    const Rect box = shown->LocalRect();
    const platform::TextMetrics laid = renderer.Measure(*shown->label(), {box.width, box.height}, 1);
    EXPECT_LE(laid.extent.x, area.width + 1) << shown->label()->text << " at " << laid.fontSize;
    // The mark sits beside the text, never over it.
    EXPECT_FALSE(area.Overlaps(g.q_TextInput_ResultMark->WorldBounds())) << "the mark covers the text";
  }
}

TEST(TextInputLook, TextTooLongForTheFieldIsCutAtItsEdge) {
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    const auto harness = StartTextInput(language);
    DriverHarness& h = *harness;
    GameController& g = h.Game();
    Submit(h, std::string(70, 'm'));
    const platform::Compositor& frame = h.DrawFrame();
    // Between the text's box and the field's edge, on the side away from where the text starts, there is
    // only the white field and the mark.
    const bool arabic = g.currentLanguage == g.arabic.get();
    const json field = testing::Get(h, g.TextInputFieldInUse()->Name())["worldRect"];
    const json label = testing::Get(h, g.TextInputShownLabel()->Name())["worldRect"];
    const json mark = testing::Get(h, "q_TextInput_ResultMark")["worldRect"];
    const double scale = label[2].get<double>() / g.TextInputShownLabel()->LocalRect().width;
    const platform::Margins& m = g.TextInputShownLabel()->label()->margin;
    PixelBox fieldBox = testing::BoxOf(field, 6);
    const PixelBox markBox = testing::BoxOf(mark, -2);
    PixelBox beyond = fieldBox;
    if (arabic) {
      beyond.x1 = static_cast<int>(label[0].get<double>() + (m.left - 2) * scale);
      beyond.x1 = std::min(beyond.x1, markBox.x0);
    } else {
      beyond.x0 = static_cast<int>(label[0].get<double>() + label[2].get<double>() - (m.right - 2) * scale);
      beyond.x0 = std::max(beyond.x0, markBox.x1);
    }
    ASSERT_GT(beyond.Area(), 1000);
    EXPECT_EQ(testing::CountPixels(frame, beyond, Dark), 0) << "ink beyond the text's box";
  }
}

TEST(TextInputLook, TheTickAndTheCrossStandOutOnTheField) {
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    const auto harness = StartTextInput(language);
    DriverHarness& h = *harness;
    GameController& g = h.Game();
    for (const bool right : {false, true}) {
      SCOPED_TRACE(right ? "tick" : "cross");
      if (right) {
        h.Ok({{"cmd", "advance"}, {"seconds", 3}});
        ASSERT_EQ(g.correctVal + g.incorrectVal, 1);
      }
      Submit(h, right ? g.currentElement->AtomicSymbol : "Rutherfordium", right ? 0.35 : 0.8);
      ASSERT_EQ(g.correctVal, right ? 1 : 0);
      const platform::Compositor& frame = h.DrawFrame();
      const PixelBox mark = testing::BoxOf(testing::Get(h, "q_TextInput_ResultMark")["worldRect"]);
      // Pixels that stand out from the white field as a mark must (3:1).
      const int standing = testing::CountPixels(frame, mark, [](platform::Pixel p) {
        return testing::ContrastRatio(testing::RelativeLuminance(p), 1.0) >= 3;
      });
      EXPECT_GT(standing, mark.Area() / 12) << "the mark does not show on the field";
    }
  }
}

// Arabic is typed into a label of its own that is never drawn; the shaped copy is what the player sees,
// and it must come back, opaque, for the next question after its fade-out.
TEST(TextInputLook, ArabicFeedbackShowsTheRightAnswerAndTheNextWordIsSeen) {
  const auto harness = StartTextInput("Arabic");
  DriverHarness& h = *harness;
  GameController& g = h.Game();
  const std::string expected = g.GetCurrentAnswerStringTextInputQuiz(*g.currentElement);
  Submit(h, "xyz");
  const json shown = testing::Get(h, "q_TextInput_Text_Rich")["label"];
  EXPECT_TRUE(shown["enabled"]);
  EXPECT_NE(shown["text"].get<std::string>().find(expected), std::string::npos) << shown["text"];
  EXPECT_FALSE(testing::Get(h, "q_TextInput_Text_Rich_Arabic")["label"]["enabled"]);

  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  ASSERT_EQ(g.currentQuestionNum, 2);
  h.Ok({{"cmd", "type"}, {"text", "abc"}});
  h.Ok({{"cmd", "frames"}, {"n", 1}});
  const json next = testing::Get(h, "q_TextInput_Text_Rich")["label"];
  EXPECT_EQ(next["text"], "abc");
  EXPECT_EQ(next["color"][3], 1) << "the faded-out feedback left the label transparent";
}

}  // namespace
}  // namespace valence
