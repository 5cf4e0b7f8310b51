// SPDX-License-Identifier: GPL-3.0-or-later
// The text field's caret and focus frame as a player sees them: after the typed text (before it, in a
// right-to-left field), blinking, and gone once the field stops taking typing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence::testing {
namespace {

struct CaretCase {
  const char* language;
  const char* field;  // the field's node suffix: Rich or Basic
  const char* typed;
  bool towardsLeft;   // the caret moves left as text is typed
};

void PrintTo(const CaretCase& c, std::ostream* os) { *os << c.language << " " << c.field; }

class FieldCaretTest : public ::testing::TestWithParam<CaretCase> {};

double CaretX(DriverHarness& h, const std::string& caret) {
  const nlohmann::json r = Get(h, caret)["worldRect"];
  return r[0].get<double>() + r[2].get<double>() / 2;
}
bool Shown(DriverHarness& h, const std::string& name) { return Get(h, name)["activeInHierarchy"]; }

TEST_P(FieldCaretTest, StandsAtTheTextsEndBlinksAndLeavesWithTheFocus) {
  const CaretCase& c = GetParam();
  DriverHarness h({"--dt", "0.05", "--seed", "11", "--lang", c.language});
  StartQuiz(h, GameController::textInputGameFormat, GameController::atomicNumberToName, GameController::level1);
  const std::string caret = std::string("q_TextInput_Caret_") + c.field;
  const std::string frame = std::string("q_TextInput_FocusFrame_") + c.field;
  ASSERT_TRUE(Get(h, std::string("q_TextInput_InputField_") + c.field)["input"]["focused"]);
  h.Ok({{"cmd", "frames"}, {"n", 1}});
  EXPECT_TRUE(Shown(h, frame));
  const double empty = CaretX(h, caret);
  h.Ok({{"cmd", "type"}, {"text", c.typed}});
  h.Ok({{"cmd", "frames"}, {"n", 1}});
  EXPECT_TRUE(Shown(h, caret)) << "typing lights the caret";
  const double typed = CaretX(h, caret);
  EXPECT_GT(c.towardsLeft ? empty - typed : typed - empty, 60) << "empty at " << empty << ", typed at " << typed;
  // Lit for the first half of each second after a change, dark for the second.
  h.Ok({{"cmd", "advance"}, {"seconds", 0.55}});
  EXPECT_FALSE(Shown(h, caret));
  EXPECT_TRUE(Shown(h, frame));
  h.Ok({{"cmd", "advance"}, {"seconds", 0.5}});
  EXPECT_TRUE(Shown(h, caret));
  h.Ok({{"cmd", "key"}, {"key", "Return"}});
  h.Ok({{"cmd", "frames"}, {"n", 2}});
  EXPECT_FALSE(Shown(h, caret)) << "the judged answer takes no typing";
  EXPECT_FALSE(Shown(h, frame));
}

INSTANTIATE_TEST_SUITE_P(Scripts, FieldCaretTest,
                         ::testing::Values(CaretCase{"English", "Rich", "Hydrogen", false},
                                           CaretCase{"Arabic", "Rich", "هيدروجين", true},
                                           CaretCase{"Japanese", "Basic", "スイソ", false}),
                         [](const auto& param) { return std::string(param.param.language); });

// A phone's keyboard the player closed opens again only from inside a tap: a tap on the field that
// already has the focus asks the screen for typing once more.
TEST(FieldTap, ATapOnTheFocusedFieldAsksForTypingAgain) {
  DriverHarness h({"--dt", "0.05", "--seed", "11"});
  StartQuiz(h, GameController::textInputGameFormat, GameController::atomicNumberToName, GameController::level1);
  ASSERT_TRUE(Get(h, "q_TextInput_InputField_Rich")["input"]["focused"]);
  std::vector<bool> asked;
  h.App().Events().SetTextInputHandler([&](bool active) { asked.push_back(active); });
  h.Ok({{"cmd", "tap"}, {"name", "q_TextInput_InputField_Rich"}});
  EXPECT_EQ(asked, std::vector<bool>{true});
}

}  // namespace
}  // namespace valence::testing
