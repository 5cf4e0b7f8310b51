// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology is told of a screen: title, question, the buttons with their words and where
// a tap presses them, and the score, in the game's language and in logical order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/accessible_screen.h"
#include "catalogue/element_translations.h"
#include "platform/text/text_services.h"
#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence::testing {
namespace {

using app::AccessibleScreen;

// Plays the game through the driver harness and checks the description built from the live screen
// against the game's own state, the catalogue's element names and the boxes the driver reports.
// Each description is a snapshot: after a tap, an answer or a wait it must be taken again. The
// last test needs no game and checks the text conversion alone.
AccessibleScreen Describe(DriverHarness& h) {
  return app::DescribeScreen(h.Game(), h.App().ScaleFactor(), static_cast<float>(h.App().ScreenHeight()));
}

// The words must match the whole label. The result points into s.buttons, so the screen must
// outlive it; null means no such button.
const app::AccessibleButton* ButtonWith(const AccessibleScreen& s, const std::string& words) {
  for (const app::AccessibleButton& b : s.buttons) {
    if (b.label == words) return &b;
  }
  return nullptr;
}

TEST(AccessibleScreen, AMultipleChoiceQuestionHasItsOptionsAsButtonsAndItsScore) {
  DriverHarness h({"--dt", "0.05", "--seed", "3", "--lang", "English"});
  StartQuiz(h, GameController::multipleChoiceGameFormat, GameController::nameToAtomicNumber, GameController::level1);
  const nlohmann::json state = State(h);
  AccessibleScreen s = Describe(h);
  EXPECT_EQ(s.lang.substr(0, 2), "en");
  EXPECT_FALSE(s.rightToLeft);
  // The atomic number counts from 1 and the name table from 0.
  const std::string name(ElementTranslations::elementsEnglish[state["currentElement"].get<std::size_t>() - 1]);
  EXPECT_NE(s.question.find(name), std::string::npos) << s.question;
  EXPECT_EQ(s.question.find('<'), std::string::npos) << "no markup: " << s.question;
  int options = 0;
  // Options are paired with buttons by place, not words: the left and top edges must agree within
  // one unit. Six boxes must give six matches in all.
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string box = "q_Option_" + std::to_string(i + 1);
    const nlohmann::json rect = Get(h, box)["worldRect"];
    for (const app::AccessibleButton& b : s.buttons) {
      if (std::abs(b.rect.x - rect[0].get<float>()) < 1 && std::abs(b.rect.y - rect[1].get<float>()) < 1) {
        ++options;
        EXPECT_NE(b.label.find(state["multipleChoiceOptions"][i].dump()), std::string::npos) << b.label;
      }
    }
  }
  EXPECT_EQ(options, 6);
  const app::AccessibleButton* back = ButtonWith(s, "Back");
  // Asserted, since the pointer is dereferenced below.
  ASSERT_NE(back, nullptr) << "the back arrow is read as a word";
  const nlohmann::json backRect = Get(h, "backButton")["worldRect"];
  EXPECT_NEAR(back->rect.y, backRect[1].get<float>(), 1);
  EXPECT_EQ(s.status, "Right 0, Wrong 0");
  ASSERT_TRUE(AnswerMultipleChoice(h, true));
  // Described afresh, because s still holds the score from before the answer.
  EXPECT_EQ(Describe(h).status, "Right 1, Wrong 0");
}

TEST(AccessibleScreen, ArabicIsReadInLogicalOrderRightToLeft) {
  DriverHarness h({"--dt", "0.05", "--seed", "3", "--lang", "Arabic"});
  StartQuiz(h, GameController::multipleChoiceGameFormat, GameController::nameToAtomicNumber, GameController::level1);
  const AccessibleScreen s = Describe(h);
  EXPECT_EQ(s.lang, "ar");
  EXPECT_TRUE(s.rightToLeft);
  // The catalogue's spelling must occur unchanged in the question, so letters shaped for drawing
  // would not match.
  const std::string name(ElementTranslations::elementsArabic[State(h)["currentElement"].get<std::size_t>() - 1]);
  EXPECT_NE(s.question.find(name), std::string::npos) << s.question;
  EXPECT_NE(ButtonWith(s, "رجوع"), nullptr);
  EXPECT_EQ(s.status, "صحيح 0, خطأ 0");
}

TEST(AccessibleScreen, PagedMenusReadTheirTitleAndThePageOnShow) {
  DriverHarness h({"--dt", "0.05", "--lang", "English"});
  // Lets the entrance finish before the screen is read; the same wait follows the tap.
  h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
  EXPECT_EQ(Describe(h).title, "Valence");
  h.Ok({{"cmd", "tap"}, {"name", "m1_Start_Button"}});
  h.Ok({{"cmd", "advance"}, {"seconds", kSettle}});
  const AccessibleScreen s = Describe(h);
  EXPECT_EQ(s.title, "Select Game");
  EXPECT_NE(s.question.find("Find the Elements"), std::string::npos) << s.question;
  EXPECT_NE(ButtonWith(s, "Next"), nullptr);
}

TEST(AccessibleScreen, LabelTextBecomesWords) {
  // Sprites 0 and 1 become the words passed in, tags and direction marks vanish, and line breaks
  // or runs of spaces shrink to one space. A "<" that opens no tag stays, as in "a < b".
  const struct {
    const char* label;
    bool arabic;
    const char* words;
  } cases[] = {
      {"<sprite=0>3   <sprite=1>1", false, "R 3 W 1"},
      {"<size=80%><color=#2B3440>Gold</color>\n79", false, "Gold 79"},
      {"\u202DIron\u202C", false, "Iron"},
      {"<b>", false, ""},
      {"a < b", false, "a < b"},
  };
  for (const auto& c : cases) EXPECT_EQ(app::PlainText(c.label, c.arabic, "R", "W", "T"), c.words) << c.label;
  // Shaping and undoing it must give back the same text, also with Arabic digits, a lam-alef pair,
  // which shaping joins into one glyph, and Latin text inside an Arabic line.
  for (const char* logical : {"ذهب", "حديد ٢٦", "الأكسجين", "عدد H2O"}) {
    EXPECT_EQ(platform::LogicalFromShapedArabic(platform::ShapeArabic(logical, false, false)), logical);
    EXPECT_EQ(app::PlainText("<b>" + platform::ShapeArabic(logical, false, false), true, "", "", ""), logical);
  }
}

}  // namespace
}  // namespace valence::testing
