// SPDX-License-Identifier: GPL-3.0-or-later
// Whole quiz runs played through the real input path: taps on the option boxes, typing into the field.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/text/rich_text_markup.h"
#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::AnswerMultipleChoice;
using testing::DriverHarness;

// Keeps the calls in this file short; the tests that need to watch a run's first frames set the
// game's fields themselves instead.
void StartRun(DriverHarness& h, GameFormat& format, GameType& type, const PeriodicTableSpecs& level) {
  testing::StartQuiz(h, format, type, level);
}

// Answers ten questions, four of them wrong, and checks that the state, the score label and the
// stored values agree on the result.
TEST(QuizRunScenario, MultipleChoiceRunToTheLastAnswer) {
  DriverHarness h({"--dt", "0.05", "--seed", "7", "--lang", "English"});
  GameController& g = h.Game();
  StartRun(h, GameController::multipleChoiceGameFormat, GameController::nameToAtomicNumber, GameController::level1);
  json state = h.Ok({{"cmd", "state"}})["state"];
  EXPECT_EQ(state["numOfQuestions"], 10);
  EXPECT_EQ(state["currentQuestionNum"], 1);
  // A set ignores the shuffled order but would also hide a repeated element; together with the
  // count of 10 above it shows that each of the ten is asked once.
  EXPECT_EQ(std::set<int>(state["questionListShuffled"].begin(), state["questionListShuffled"].end()),
            (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // The first sprite carries the right answers and the second the wrong ones, which the uneven 6
  // and 4 after the run tell apart.
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "score"}})["label"]["text"], "<sprite=0>0   <sprite=1>0");

  std::vector<int> asked;
  for (int q = 0; q < 10; ++q) {
    // Taken before the answer, while the state still names this question's element. The position
    // in the vector is the question index, so the loop over the stored values can work out again
    // which answers were wrong.
    asked.push_back(h.Ok({{"cmd", "state"}})["state"]["currentElement"]);
    AnswerMultipleChoice(h, q % 3 != 0);  // wrong at questions 1, 4, 7 and 10
  }
  state = h.Ok({{"cmd", "state"}})["state"];
  EXPECT_EQ(state["correctVal"], 6);
  EXPECT_EQ(state["incorrectVal"], 4);
  EXPECT_EQ(state["currentMenu"], 6) << "the last answer ends on the end screen";
  EXPECT_FALSE(state["timerOn"]);
  EXPECT_GT(state["endTimerVal"].get<int>(), 10);
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "score"}})["label"]["text"], "<sprite=0>6   <sprite=1>4");

  const json prefs = h.Ok({{"cmd", "prefs"}})["prefs"];
  for (std::size_t q = 0; q < asked.size(); ++q) {
    const std::string key = "MC:NZ:" + std::to_string(asked[q]) + ":Ans";
    // Reading a missing key of a const json is undefined, so its presence is asserted before the
    // value is read.
    ASSERT_TRUE(prefs.contains(key)) << key;
    EXPECT_EQ(prefs[key]["value"], q % 3 != 0 ? "1:" : "0:") << key;
  }
  const std::string best = "Standard Mode:Multiple Choice:Name to AtomicNumber:1";
  ASSERT_TRUE(prefs.contains(best));
  // Right answers, wrong answers and the final seconds, joined by colons: a run that ended at 35
  // seconds is stored as "6:4:35".
  EXPECT_EQ(prefs[best]["value"], "6:4:" + std::to_string(state["endTimerVal"].get<int>()));
  EXPECT_EQ(prefs["NumOfGamesPlayed"], (json{{"kind", "int"}, {"value", 1}}));
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  h.Ok({{"cmd", "screenshot"}, {"path", ::testing::TempDir() + "end_MC_English.png"}});
  (void)g;
}

TEST(QuizRunScenario, ClockCountsWholeSeconds) {
  DriverHarness h({"--dt", "0.05", "--seed", "1"});
  StartRun(h, GameController::multipleChoiceGameFormat, GameController::nameToAtomicSymbol, GameController::level2);
  const int start = h.Ok({{"cmd", "state"}})["state"]["timerVal"];
  h.Ok({{"cmd", "advance"}, {"seconds", 60}});
  const int later = h.Ok({{"cmd", "state"}})["state"]["timerVal"];
  // The difference is compared because the clock may already have moved while the run was
  // starting. Sixty seconds are 1200 steps of 0.05, so even a small loss on each step would show.
  EXPECT_EQ(later - start, 60);
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "timer"}})["label"]["text"],
            h.Game().ConvertSecToMinSec(later));
}

// Alternates the two ways of submitting and spreads the mistakes over both: question index 2 is
// wrong by the Return key and index 5 by the button.
TEST(QuizRunScenario, TextInputRunTypedToTheLastAnswer) {
  DriverHarness h({"--dt", "0.05", "--seed", "11", "--lang", "German"});
  GameController& g = h.Game();
  StartRun(h, GameController::textInputGameFormat, GameController::atomicSymbolToName, GameController::level9);
  ASSERT_EQ(g.numOfQuestions, 8);
  // The field must have the focus without being tapped, since the typing below goes straight to
  // it.
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "q_TextInput_InputField_Rich"}})["input"]["focused"], true);

  // Empty input counts nothing.
  h.Ok({{"cmd", "tap"}, {"name", "q_TextInput_Submit_Button"}});
  h.Ok({{"cmd", "advance"}, {"seconds", 0.5}});
  EXPECT_EQ(g.correctVal + g.incorrectVal, 0);

  std::vector<std::pair<int, bool>> answers;
  for (int q = 0; q < 8; ++q) {
    const int z = g.currentElement->AtomicNumber;
    const bool right = q != 2 && q != 5;
    // "Wasser" is German for water and not the name of an element, so it is wrong whatever is
    // asked. The right answer comes from the game's own name for the element in the current
    // language.
    const std::string typed = right ? g.GetLocalizedElementName(z, false) : "Wasser";
    h.Ok({{"cmd", "type"}, {"text", typed}});
    if (q % 2 == 0) {
      h.Ok({{"cmd", "key"}, {"key", "Return"}});  // the keyboard's Done key
    } else {
      h.Ok({{"cmd", "tap"}, {"name", "q_TextInput_Submit_Button"}});
    }
    // A wrong answer is given a second more, so that its feedback is over before the next question
    // is read.
    h.Ok({{"cmd", "advance"}, {"seconds", right ? 1.5 : 2.5}});
    answers.emplace_back(z, right);
    if (!right) {
      const Element& element = g.periodicTable.Elements[static_cast<std::size_t>(z - 1)];
      // Asserted before the next line follows the pointer. Text that names no element still gets
      // an Element of its own, which holds what was typed.
      ASSERT_NE(element.MostRecentIncorrectAnswer, nullptr);
      EXPECT_EQ(element.MostRecentIncorrectAnswer->MostRecentTextInput, "Wasser");
    }
  }
  EXPECT_EQ(g.correctVal, 6);
  EXPECT_EQ(g.incorrectVal, 2);
  EXPECT_EQ(g.currentMenu, 6);
  const json prefs = h.Ok({{"cmd", "prefs"}})["prefs"];
  for (const auto& [z, right] : answers) {
    EXPECT_EQ(prefs["TI:SN:" + std::to_string(z) + ":Ans"]["value"], right ? "1:" : "0:") << z;
  }
  EXPECT_TRUE(prefs.contains("Standard Mode:Text Input:AtomicSymbol to Name:9"));
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  h.Ok({{"cmd", "screenshot"}, {"path", ::testing::TempDir() + "end_TI_German.png"}});
}

// What the player types is text: in the field, in the feedback that shows it, on the end screen; and
// blanks alone are no answer. In the rich field (English) and the basic one (Japanese).
TEST(QuizRunScenario, TypedMarkupIsShownAsTextAndBlanksAloneAreNoAnswer) {
  // If these tags acted, the text would turn red and be pushed far below its line. Shown as text,
  // they can be found again in each label.
  const std::string typed = "<color=#FF0000><voffset=-999em>Fe";
  for (const char* language : {"English", "Japanese"}) {
    SCOPED_TRACE(language);
    DriverHarness h({"--dt", "0.05", "--seed", "6", "--lang", language});
    GameController& g = h.Game();
    StartRun(h, GameController::textInputGameFormat, GameController::nameToAtomicNumber, GameController::level1);
    // The language decides which of the two fields is in use, so field and label are taken from
    // whichever one this run shows. Both references stay in use for the checks below.
    const platform::InputField& field = *g.TextInputFieldInUse()->inputField();
    const platform::TextLabel& label = *field.textComponent->label();
    const bool rich = g.TextInputFieldInUse() == g.q_TextInput_InputField_Rich;

    // The second string mixes a tab, spaces and the wide space U+3000 used in Japanese text, so
    // trimming ordinary spaces alone would not be enough.
    for (const char* blanks : {"   ", "\t \u3000 "}) {
      h.Ok({{"cmd", "type"}, {"text", blanks}});
      h.Ok({{"cmd", "key"}, {"key", "Return"}});
      // Both ways of submitting are tried on the same blanks, since either could let them through.
      h.Ok({{"cmd", "tap"}, {"name", "q_TextInput_Submit_Button"}});
      h.Ok({{"cmd", "advance"}, {"seconds", 0.5}});
      EXPECT_EQ(g.correctVal + g.incorrectVal, 0) << "blanks alone were counted";
      // canStartQuiz still being true shows that the question is open for a real answer, not just
      // that nothing was counted.
      EXPECT_TRUE(g.canStartQuiz);
      // The strings are three and four characters long, so ten presses are plenty. The limit ends
      // the loop if Backspace stops working, and the ASSERT then reports it.
      for (int keys = 0; keys < 10 && !field.text.empty(); ++keys) h.Ok({{"cmd", "key"}, {"key", "Backspace"}});
      ASSERT_EQ(field.text, "") << "the blanks stay editable";
    }

    const int asked = g.currentElement->AtomicNumber;
    h.Ok({{"cmd", "type"}, {"text", typed}});
    h.Ok({{"cmd", "frames"}, {"n", 1}});
    EXPECT_EQ(field.text, typed);
    // The rich field's label reads markup and so must be given the escaped form; the basic field's
    // label gets the typed text unchanged. field.text holds the raw text in both.
    EXPECT_EQ(label.text, rich ? platform::EscapeRichText(typed) : typed);
    h.Ok({{"cmd", "key"}, {"key", "Return"}});
    h.Ok({{"cmd", "advance"}, {"seconds", 0.5}});
    ASSERT_EQ(g.incorrectVal, 1);
    const platform::TextLabel& feedback = *g.TextInputShownLabel()->label();
    // The feedback label reads markup in both languages, so the typed part has to be escaped here
    // even where the field showed it raw.
    EXPECT_TRUE(feedback.IsRich());
    EXPECT_NE(feedback.text.find(platform::EscapeRichText(typed)), std::string::npos) << feedback.text;
    // Finding the escaped text is not enough, since a raw copy could stand beside it. An opening
    // bracket directly before voffset would be a live tag.
    EXPECT_EQ(feedback.text.find("<voffset"), std::string::npos) << "typed markup acts: " << feedback.text;

    h.Ok({{"cmd", "advance"}, {"seconds", 3}});
    while (g.currentMenu == 0 && g.correctVal + g.incorrectVal < g.numOfQuestions) {
      // The total before this answer lets the wait below tell that the answer was counted, and not
      // merely that the question still accepts input.
      const int answered = g.correctVal + g.incorrectVal;
      h.Ok({{"cmd", "type"}, {"text", std::to_string(g.currentElement->AtomicNumber)}});
      h.Ok({{"cmd", "key"}, {"key", "Return"}});
      // Waits for both the count and the reopened question, in whichever order they come. The
      // limit of 200 frames, ten seconds at 0.05, keeps a stuck run from hanging the test.
      for (int frames = 0; frames < 200 && (!g.canStartQuiz || g.correctVal + g.incorrectVal == answered); ++frames) {
        h.Ok({{"cmd", "frames"}, {"n", 1}});
      }
    }
    h.Ok({{"cmd", "advance"}, {"seconds", 3}});
    ASSERT_EQ(g.currentMenu, 6);
    // The end screen keeps a row for each element, so the first question's row is found by the
    // number saved before it was answered.
    const std::string row = g.periodicTable.Elements[static_cast<std::size_t>(asked - 1)].EndResult.Answer->text;
    EXPECT_NE(row.find(platform::EscapeRichText(typed)), std::string::npos) << row;
    EXPECT_EQ(row.find("<voffset"), std::string::npos) << "typed markup acts on the end screen: " << row;
  }
}

// An answer typed and sent with Enter on the first frame its question's field takes text, before the
// question takes answers (its box still coming in, or the quiz's start still holding the lock), is
// submitted once it can be: never left in the field.
TEST(QuizRunScenario, AnEnterTypedAheadIsSubmittedOnceTheQuestionTakesAnswers) {
  for (const char* language : {"English", "Japanese"}) {
    SCOPED_TRACE(language);
    DriverHarness h({"--dt", "0.02", "--seed", "4", "--lang", language});
    GameController& g = h.Game();
    h.Ok({{"cmd", "advance"}, {"seconds", 3}});
    g.currentGameMode = "Standard Mode";
    g.currentGameFormat = &GameController::textInputGameFormat;
    g.currentGameType = &GameController::nameToAtomicNumber;
    g.currentLevel = &GameController::level1;
    // No time is advanced after this. The loop below goes one frame at a time, so as not to step
    // over the first frame on which the field takes text.
    h.App().Tasks().Start(g.ShowMenu(0, GameController::ButtonTransition::None, nullptr, false));
    const auto field = [&] { return g.TextInputFieldInUse()->inputField(); };
    // All three conditions are needed: a field can have the focus while it is still disabled, and
    // typing then would not test an early answer.
    const auto takesText = [&] { return field()->focused && field()->interactable && field()->enabled; };
    for (int answered = 0; answered < 3; ++answered) {
      // The first frame the field of question answered + 1 takes text.
      for (int frames = 0; frames < 300 && !(g.currentQuestionNum == answered + 1 && takesText()); ++frames) {
        h.Ok({{"cmd", "frames"}, {"n", 1}});
      }
      ASSERT_TRUE(takesText());
      ASSERT_EQ(g.correctVal, answered);
      // Proves that the Enter really comes early. The lock differs: canClickButtons is still false
      // at the first question, canStartQuiz at the later ones.
      EXPECT_FALSE(answered == 0 ? g.canClickButtons : g.canStartQuiz) << "the question takes no answer yet";
      h.Ok({{"cmd", "type"}, {"text", std::to_string(g.currentElement->AtomicNumber)}});
      h.Ok({{"cmd", "key"}, {"key", "Return"}});
      // Nothing more is pressed while waiting, so a count that rises within these 100 frames, two
      // seconds at 0.02, comes from the Enter sent earlier.
      for (int frames = 0; frames < 100 && g.correctVal == answered; ++frames) h.Ok({{"cmd", "frames"}, {"n", 1}});
      EXPECT_EQ(g.correctVal, answered + 1) << "the Enter typed ahead was dropped";
      EXPECT_EQ(g.incorrectVal, 0);
    }
  }
}

}  // namespace
}  // namespace valence

namespace valence {
namespace {

// Both quiz screens in three scripts; the pictures land in the test temp folder for a look.
TEST(QuizRunScenario, QuizScreensInThreeScripts) {
  for (const char* language : {"EnglishAmerican", "Japanese", "Arabic"}) {
    for (GameFormat* format : {&GameController::multipleChoiceGameFormat, &GameController::textInputGameFormat}) {
      DriverHarness h({"--dt", "0.05", "--seed", "5", "--lang", language, "--screen", "2340x1080"});
      StartRun(h, *format, GameController::atomicNumberToName, GameController::level5);
      // The text screen is pictured 0.8 seconds after a wrong answer, so that the picture has more
      // in it than an empty field.
      if (format == &GameController::textInputGameFormat) {
        h.Ok({{"cmd", "type"}, {"text", "x"}});
        h.Ok({{"cmd", "key"}, {"key", "Return"}});
        h.Ok({{"cmd", "advance"}, {"seconds", 0.8}});
      }
      const std::string path = ::testing::TempDir() + "quiz_" + format->abbreviation + "_" + language + ".png";
      h.Ok({{"cmd", "screenshot"}, {"path", path}});
      // Makes sure that the run was really in the requested language, so a picture cannot carry
      // the name of a script it does not show.
      EXPECT_EQ(h.Game().currentLanguage->name, language);
    }
  }
}

}  // namespace
}  // namespace valence

namespace valence {
namespace {

// Window frame times vary; whatever their rhythm, the boxes of the next question come back in their own
// colour, never in the green or red of an earlier answer.
TEST(QuizRunScenario, BoxesComeBackCleanWhateverTheFrameTimes) {
  DriverHarness h({"--dt", "0.05", "--seed", "9"});
  StartRun(h, GameController::multipleChoiceGameFormat, GameController::nameToAtomicSymbol, GameController::level2);
  GameController& g = h.Game();
  // Copied before the first answer, while no box has been coloured by feedback; every later
  // question is compared with it.
  const platform::Color base = g.multipleChoiceOptions[0].OptionObject->image()->color;
  // The seed is fixed, so the uneven frame times are the same on each run and a failure can be
  // repeated.
  platform::Random rhythm(3);
  for (int q = 0; q < 17; ++q) {
    const int asked = g.currentElement->AtomicNumber;
    for (std::size_t i = 0; i < g.multipleChoiceOptions.size(); ++i) {
      const Element* offered = g.multipleChoiceOptions[i].Element;
      // The two comparisons must agree: even questions tap the box with the asked element, odd
      // ones the first box with another. Green and red feedback therefore alternate. Boxes without
      // an element are passed over.
      if (offered && (offered->AtomicNumber == asked) == (q % 2 == 0)) {
        h.Ok({{"cmd", "tap"}, {"name", "q_Option_" + std::to_string(i + 1)}});
        break;
      }
    }
    const int answered = q + 1;
    // Stops only when this answer has been counted and taps are accepted again; canClickButtons
    // alone could still be true from before the tap.
    for (int frames = 0; frames < 600 && !(g.canClickButtons && g.correctVal + g.incorrectVal == answered); ++frames) {
      // Frames last from about 4 to 70 milliseconds. Dividing by 1000.0 keeps the fraction;
      // whole-number division would make every frame 0.
      h.Ok({{"cmd", "frames"}, {"n", 1}, {"dt", rhythm.Range(4, 70) / 1000.0}});
    }
    h.Ok({{"cmd", "advance"}, {"seconds", 0.5}});
    for (const MultipleChoiceOption& option : g.multipleChoiceOptions) {
      const platform::Color c = option.OptionObject->image()->color;
      // Alpha is set to 1 on both sides, so a box that is still fading in passes as long as its
      // red, green and blue are its own.
      EXPECT_EQ((platform::Color{c.r, c.g, c.b, 1}), (platform::Color{base.r, base.g, base.b, 1}))
          << "question " << q + 2 << ", " << option.OptionObject->Name();
    }
  }
}

}  // namespace
}  // namespace valence

namespace valence {
namespace {

struct ClockCase {
  const char* name;
  float frameTime;
  double wallTime = -1;  // the real time of each frame where a window caps the frame time; -1: the same
};
// Failure messages name the case instead of printing its bytes.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class QuizClock : public ::testing::TestWithParam<ClockCase> {};

// Ten minutes of a run read 10:00 at any frame time, also where a slow window caps the frame time, and the reading goes up one second at a time, each
// tick within a frame of the second it stands for.
TEST_P(QuizClock, ReadsTheTimeThatHasPassed) {
  const float dt = GetParam().frameTime;
  // In the slow window case animations advance 0.1 s a frame while 0.25 s really pass. Ten minutes
  // are then 2400 frames, and a clock adding up frame times would read 4:00 instead of 10:00.
  const double wall = GetParam().wallTime > 0 ? GetParam().wallTime : dt;
  // to_string keeps six decimals, so the harness starts with 0.016667 for 1/60. The frames stepped
  // below are given dt itself.
  DriverHarness h({"--dt", std::to_string(dt), "--seed", "1"});
  GameController& g = h.Game();
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  g.currentGameMode = "Standard Mode";
  g.currentGameFormat = &GameController::multipleChoiceGameFormat;
  g.currentGameType = &GameController::nameToAtomicSymbol;
  g.currentLevel = &GameController::level2;
  h.App().Tasks().Start(g.ShowMenu(0, GameController::ButtonTransition::None, nullptr, false));
  const platform::FrameClock& clock = h.App().Tasks().Clock();
  // The run's clock starts inside a frame's tasks; that frame's time is its zero.
  for (int frames = 0; frames < 100 && !g.timerOn; ++frames) h.App().Frame(dt);
  ASSERT_TRUE(g.timerOn);
  // Times are measured from this frame and not from the launch, so the startup and the menu change
  // do not count.
  const double start = clock.unscaledTime;
  ASSERT_EQ(g.timerVal, 0);

  const platform::TextLabel& label = *g.timer->RichLabelInChildren(true);
  int ticks = 0;
  double lastTick = start;
  // Stopping a millisecond short absorbs the rounding of thousands of added frame times; a sum of
  // 599.9999 would otherwise run one frame too many.
  while (clock.unscaledTime - start < 600 - 1e-3) {
    const int before = g.timerVal;
    h.App().Frame(dt, wall);
    if (g.timerVal == before) continue;
    ++ticks;
    ASSERT_EQ(g.timerVal, before + 1) << "at " << clock.unscaledTime - start << " s";
    // A second can only show on the first frame at or after it, so the gap may differ by one
    // frame. At 0.033 the first tick falls on frame 31, at 1.023 s, and the second on frame 61, at
    // 2.013 s: a gap of 0.99.
    EXPECT_NEAR(clock.unscaledTime - lastTick, 1.0, wall + 1e-4) << "tick " << ticks;
    // The check above would let a tick come slightly early; this one allows lateness only, apart
    // from rounding.
    EXPECT_LE(g.timerVal, clock.unscaledTime - start + 1e-4) << "ahead of time at tick " << ticks;
    lastTick = clock.unscaledTime;
  }
  EXPECT_EQ(ticks, 600);
  EXPECT_EQ(g.timerVal, 600);
  EXPECT_EQ(label.text, "10:00");
  EXPECT_EQ(g.currentMenu, 0) << "the run is still going";
}

// The set mixes frame times that divide a second evenly with 0.033, which does not, so rounding
// that builds up over the run would show. The names become part of the test names and must
// therefore be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(FrameTimes, QuizClock,
                         ::testing::Values(ClockCase{"dt1_60", 1.0f / 60}, ClockCase{"dt1_30", 1.0f / 30},
                                           ClockCase{"dt0_033", 0.033f}, ClockCase{"dt0_05", 0.05f},
                                           ClockCase{"dt0_1", 0.1f},
                                           // Four frames a second, each capped to 0.1 s for the animations.
                                           ClockCase{"slowWindow", 0.1f, 0.25}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace valence
