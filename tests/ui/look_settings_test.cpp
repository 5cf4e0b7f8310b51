// SPDX-License-Identifier: GPL-3.0-or-later
// The settings screen's look switches: off on a fresh store, stored at once when pressed, shown as they
// were stored at the next start, and changing what the end screen shows.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"
#include "platform/store/preferences_store.h"
#include "results/result_colours.h"
#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::DriverHarness;

// Drives the settings screen through the harness and checks its two look switches in the stored
// preferences, in the game's own flags and in the ticks shown, across a restart on the same store.
// A second, parameterised test writes both switches before the game starts, plays a quiz with one
// wrong answer and inspects the end screen's rows. The helper here gives null for a key that was
// never written, which keeps "never pressed" apart from a stored 0.
json Stored(DriverHarness& h, const std::string& key) {
  const json prefs = h.Ok({{"cmd", "prefs"}})["prefs"];
  return prefs.contains(key) ? prefs[key]["value"] : json(nullptr);
}

// Whether a switch looks on: its tick shows.
bool ShownOn(DriverHarness& h, const std::string& button) {
  return testing::Get(h, button + "_Mark")["image"]["enabled"].get<bool>();
}

TEST(LookSettings, OffByDefaultStoredWhenPressedAndShownAsStoredAtTheNextStart) {
  // Both harnesses open this one file; the first is destroyed at the end of its block, so the
  // second sees only what was stored.
  const std::string prefs = testing::TempPath("look.sqlite");
  {
    DriverHarness h({"--dt", "0.05", "--prefs", prefs});
    h.Ok({{"cmd", "advance"}, {"seconds", testing::kSettle}});
    h.Ok({{"cmd", "tap"}, {"name", "settingsButton"}});
    h.Ok({{"cmd", "advance"}, {"seconds", testing::kSettle}});
    EXPECT_FALSE(ShownOn(h, "m8_ClearerText"));
    EXPECT_FALSE(ShownOn(h, "m8_ColourBlind"));
    EXPECT_FALSE(h.Game().clearerText);
    EXPECT_FALSE(h.Game().colourBlindColours);
    EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "m8_ClearerText"}})["hit"], "m8_ClearerText");
    h.Ok({{"cmd", "advance"}, {"seconds", 1}});
    EXPECT_EQ(Stored(h, "clearerText"), 1);
    // Null rather than 0: pressing one switch must not write the other's key.
    EXPECT_EQ(Stored(h, "colourBlindColours"), nullptr);
    EXPECT_TRUE(ShownOn(h, "m8_ClearerText"));
    h.Ok({{"cmd", "tap"}, {"name", "m8_ColourBlind"}});
    h.Ok({{"cmd", "advance"}, {"seconds", 1}});
    EXPECT_EQ(Stored(h, "colourBlindColours"), 1);
  }
  {
    DriverHarness h({"--dt", "0.05", "--prefs", prefs});
    h.Ok({{"cmd", "advance"}, {"seconds", testing::kSettle}});
    EXPECT_TRUE(h.Game().clearerText);
    EXPECT_TRUE(h.Game().colourBlindColours);
    h.Ok({{"cmd", "tap"}, {"name", "settingsButton"}});
    h.Ok({{"cmd", "advance"}, {"seconds", testing::kSettle}});
    EXPECT_TRUE(ShownOn(h, "m8_ClearerText"));
    EXPECT_TRUE(ShownOn(h, "m8_ColourBlind"));
    // A second press turns it off again, stored as such.
    h.Ok({{"cmd", "tap"}, {"name", "m8_ClearerText"}});
    h.Ok({{"cmd", "advance"}, {"seconds", 1}});
    EXPECT_EQ(Stored(h, "clearerText"), 0);
    EXPECT_FALSE(ShownOn(h, "m8_ClearerText"));
  }
}

// One case of the end screen test: the switches' state, the row colours expected for right and
// wrong answers, and whether the wrong row's text carries the alpha tag.
struct Look {
  bool on;
  platform::Color right, wrong;
  bool givenFaded;
};

// GoogleTest finds this by argument lookup and prints it for a failing case in place of the
// struct's raw bytes.
void PrintTo(const Look& l, std::ostream* out) { *out << (l.on ? "on" : "off"); }

class EndScreenLook : public ::testing::TestWithParam<Look> {};

TEST_P(EndScreenLook, RowsTakeTheChosenColoursAndKeepTheirMarks) {
  const Look& look = GetParam();
  const std::string prefs = testing::TempPath("look_end.sqlite");
  {
    // The inner scope lets go of the store before the harness opens the same file.
    platform::Log quiet(false);
    auto store = platform::PreferencesStore::Open(prefs, quiet);
    store->SetInt("clearerText", look.on ? 1 : 0);
    store->SetInt("colourBlindColours", look.on ? 1 : 0);
  }
  DriverHarness h({"--dt", "0.05", "--seed", "3", "--prefs", prefs});
  testing::StartQuiz(h, GameController::multipleChoiceGameFormat, GameController::atomicNumberToName, GameController::level1);
  GameController& g = h.Game();
  // Noted before answering, as this element's row is the only one expected to be wrong.
  const int first = g.currentElement->AtomicNumber;
  ASSERT_TRUE(testing::AnswerMultipleChoice(h, false));
  // Stops at the last question as well as on leaving the quiz, so no answer is tried when none is
  // left to give.
  while (g.currentMenu == 0 && g.correctVal + g.incorrectVal < g.numOfQuestions) {
    ASSERT_TRUE(testing::AnswerMultipleChoice(h, true));
  }
  h.Ok({{"cmd", "advance"}, {"seconds", 6}});
  ASSERT_EQ(g.currentMenu, 6);
  int rows = 0;
  for (const Element& e : g.periodicTable.Elements) {
    // Elements without a row, or with a hidden one, are passed over and not counted.
    if (!e.EndResult.RowObject || !e.EndResult.RowObject->ActiveSelf()) continue;
    ++rows;
    const bool wrong = e.AtomicNumber == first;
    EXPECT_EQ(e.EndResult.BackgroundImage->color, wrong ? look.wrong : look.right) << e.AtomicNumber;
    EXPECT_TRUE(e.EndResult.CorrectImage->enabled) << "the mark shows beside the colour";
    if (wrong) {
      EXPECT_EQ(e.EndResult.Answer->text.find("<alpha=#66>") != std::string::npos, look.givenFaded) << e.EndResult.Answer->text;
    }
  }
  // Rows belong to elements, so an element missing from the results would leave this count short.
  EXPECT_EQ(rows, g.numOfQuestions);
}

// Each case sets both switches together; the names returned here become the test names' endings,
// so they must differ.
INSTANTIATE_TEST_SUITE_P(
    Settings, EndScreenLook,
    ::testing::Values(Look{false, GameController::lightGreen, GameController::lightRed, true},
                      Look{true, RightColour(true), WrongColour(true), false}),
    [](const ::testing::TestParamInfo<Look>& param) { return param.param.on ? std::string("On") : std::string("Off"); });

}  // namespace
}  // namespace valence
