// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/preferences_store.h"
#include "support/driver_harness.h"
#include "support/game_fixture.h"

namespace valence {
namespace {

using platform::UiNode;
using testing::GameFixture;

// Checks the end screen from the data of a finished run through to the labels, rows and stored
// score a player sees. EndedRun puts a started game into one fixed quiz setup, and Asked then
// writes the question order and each answer onto the elements. From there a test either fills the
// list alone with PopulateEndResultsScroller, calls DisplayEndScreen to look at its first step, or
// calls End to play the entrance out. Asked resets answers and counts, so a test that wants other
// values sets them after Asked and before the screen is built. The last test drives the whole game
// through harness commands instead.
constexpr int kIron = 26, kCobalt = 27, kTechnetium = 43;
// Mode, format, type and level joined by colons, matching what EndedRun selects. If EndedRun's
// setup changes, this key must change with it, or the score tests read and write a different
// entry.
constexpr const char* kMultipleChoiceScoreKey = "Standard Mode:Multiple Choice:Name to AtomicNumber:5";

// A started game whose quiz run has just been answered; the test sets the answers, then ends the run.
struct EndedRun {
  EndedRun() : g(*f.game) {
    f.Start();
    // The expected texts below are English, so the language is set here rather than left to
    // whatever Start chose.
    g.currentLanguage = g.english.get();
    g.currentGameMode = "Standard Mode";
    g.currentGameFormat = &GameController::multipleChoiceGameFormat;
    g.currentGameType = &GameController::nameToAtomicNumber;
    g.currentLevel = &GameController::level5;
    // The list's grid as the sizes below assume it: three columns, cells 70 high, spacing 10.
    platform::GridLayout& grid = *g.e_Scroll_Content->gridLayout();
    // With cells 70 high and gaps of 10, n grid rows take 80n - 10, which is where the heights
    // expected in the tests come from.
    grid.columns = 3;
    grid.cellSize.y = 70;
    grid.spacing.y = 10;
  }
  // Takes an atomic number, counted from 1, while the table counts from 0: iron, 26, is at index
  // 25. There is no range check, so z must lie within 1 to 118.
  Element& E(int z) { return g.periodicTable.Elements[static_cast<std::size_t>(z - 1)]; }
  // Asks `numbers` in this order; every third answer is wrong (the next element was chosen instead).
  void Asked(const std::vector<int>& numbers) {
    g.questionListShuffled = numbers;
    g.numOfQuestions = static_cast<int>(numbers.size());
    // Cleared first because the loop adds to them; a test may call this several times on one game.
    g.correctVal = g.incorrectVal = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      Element& e = E(numbers[i]);
      // Positions 2, 5, 8 and so on are wrong. Seven questions thus give 5 right and 2 wrong, and
      // a run of one or two has no wrong answer.
      e.IsMostRecentlyCorrect = i % 3 != 2;
      // The wrong choice for 10 is 11, and 118 wraps round to 1, so the pointer stays within the
      // table. A right answer clears it, so no choice is left over from an earlier run.
      e.MostRecentIncorrectAnswer = e.IsMostRecentlyCorrect ? nullptr : &E(numbers[i] % 118 + 1);
      (e.IsMostRecentlyCorrect ? g.correctVal : g.incorrectVal) += 1;
    }
  }
  // The rows on show, in the content's order.
  std::vector<UiNode*> ShownRows() const {
    std::vector<UiNode*> rows;
    for (const auto& child : g.e_Scroll_Content->Children()) {
      // Each element keeps its row when not asked, merely switched off, so the children have to be
      // filtered by their active flag.
      if (child->ActiveSelf()) rows.push_back(child.get());
    }
    return rows;
  }
  // Ends the run and lets the switch to the end screen, with its entrance, play to its end.
  void End() {
    g.DisplayEndScreen();
    // Steps until the buttons respond, for at most 200 frames of 0.05, so a transition that hangs
    // fails instead of looping for ever. It relies on DisplayEndScreen having cleared
    // canClickButtons: were the flag still set, no frame would run.
    for (int i = 0; i < 200 && !g.canClickButtons; ++i) f.Frames(1, 0.05f);
    // A fatal assertion in a helper leaves the helper only; the calling test goes on with its own
    // checks.
    ASSERT_TRUE(g.canClickButtons) << "the switch to the end screen never ended";
  }

  // Must stay declared before g: members are initialised in declaration order, and g binds to the
  // game that f owns.
  GameFixture f;
  GameController& g;
};

TEST(EndResultRows, OneHiddenRowPerElementWithItsParts) {
  EndedRun run;
  GameController& g = run.g;
  // No run has been asked here, so the rows must already exist once the game has started.
  ASSERT_EQ(g.e_Scroll_Content->ChildCount(), 118);
  for (int z = 1; z <= 118; ++z) {
    const EndResult& r = run.E(z).EndResult;
    ASSERT_NE(r.RowObject, nullptr) << z;
    EXPECT_EQ(r.RowObject->Parent(), g.e_Scroll_Content);
    EXPECT_EQ(r.RowObject->SiblingIndex(), z - 1) << "rows are made in element order";
    EXPECT_FALSE(r.RowObject->ActiveSelf());
    // The frame (first image) is skipped; the rest follow the template's tree order.
    EXPECT_EQ(r.BackgroundImage, r.RowObject->Find("Background")->image());
    EXPECT_EQ(r.QuestionBackFadeRect, r.RowObject->Find("QuestionBack"));
    EXPECT_EQ(r.CorrectImage, r.RowObject->Find("Mark")->image());
    EXPECT_EQ(r.QuestionNumber, r.RowObject->Find("Number")->label());
    EXPECT_EQ(r.Question, r.RowObject->Find("Question")->label());
    EXPECT_EQ(r.AnswerRect, r.RowObject->Find("Answer"));
    EXPECT_EQ(r.Answer, r.AnswerRect->label());
  }
  g.periodicTable.InitializeEndElementObjects();
  EXPECT_EQ(g.e_Scroll_Content->ChildCount(), 118) << "a second call makes no second set of rows";
}

TEST(EndScreen, RowsStandInAskingOrderAndHideTheRest) {
  EndedRun run;
  std::vector<int> twenty;
  // 47 and 118 share no factor, so the twenty numbers are distinct (1, 48, 95, 24 and so on) and
  // twenty rows are due.
  for (int i = 0; i < 20; ++i) twenty.push_back((i * 47) % 118 + 1);
  run.Asked(twenty);
  run.g.DisplayEndScreen();
  ASSERT_EQ(run.ShownRows().size(), 20u);

  // A shorter run afterwards shows only its own rows, numbered in the order asked.
  const std::vector<int> seven = {54, 3, 118, 26, 1, 80, 27};
  // Of these only 118 and 1 were in the first run, at places 6 and 1, and they now move to places
  // 2 and 5. The other eighteen earlier rows must disappear.
  run.Asked(seven);
  run.g.DisplayEndScreen();
  const std::vector<UiNode*> rows = run.ShownRows();
  ASSERT_EQ(rows.size(), seven.size());
  for (std::size_t i = 0; i < seven.size(); ++i) {
    const EndResult& r = run.E(seven[i]).EndResult;
    // Rows are created in element order, so this holds only if filling the list also reorders the
    // content's children.
    EXPECT_EQ(rows[i], r.RowObject) << i;
    EXPECT_EQ(r.QuestionNumber->text, std::to_string(i + 1));
    EXPECT_EQ(r.Question->text, run.g.GetLocalizedElementName(seven[i], true));
  }
}

TEST(EndScreen, ContentHeightFollowsTheGridRows) {
  struct Case {
    int questions;
    float height;
  };
  // Three questions fill a grid row: 7 need three rows, 3 * 80 - 10 = 230, and 118 need forty,
  // 3190. With no questions that sum would give -10, so the empty list has to come out as 0.
  const Case cases[] = {{1, 70}, {3, 70}, {4, 150}, {7, 230}, {20, 550}, {118, 3190}, {0, 0}};
  EndedRun run;
  // Read before the list is first filled, to show that sizing the content changes its height and
  // leaves its width alone.
  const float width = run.g.e_Scroll_Content->Width();
  for (const Case& c : cases) {
    std::vector<int> numbers;
    for (int z = 1; z <= c.questions; ++z) numbers.push_back(z);
    run.Asked(numbers);
    run.g.PopulateEndResultsScroller();
    UiNode& content = *run.g.e_Scroll_Content;
    EXPECT_FLOAT_EQ(content.Height(), c.height) << c.questions;
    EXPECT_FLOAT_EQ(content.Width(), width) << c.questions;
    EXPECT_FLOAT_EQ(content.LocalPosition().x, 0) << c.questions;
    // Half the height downwards, -75 for a height of 150, keeps the top edge at 0 when the
    // position is that of the node's middle, so a longer list grows downwards.
    EXPECT_FLOAT_EQ(content.LocalPosition().y, -c.height / 2) << c.questions;
  }
}

TEST(EndScreen, NumbersOutsideTheTableHaveNoRow) {
  EndedRun run;
  run.Asked({5, 6});
  // Replaced after Asked, which indexes the table by each number and would go out of range on 0,
  // 119 or -3.
  run.g.questionListShuffled = {5, 0, 119, -3, 6};
  run.g.PopulateEndResultsScroller();
  ASSERT_EQ(run.ShownRows().size(), 2u);
  // Element 6 is fifth in the list, so skipped entries still use up their numbers.
  EXPECT_EQ(run.E(6).EndResult.QuestionNumber->text, "5") << "numbers follow the asking order";
  // Two shown rows fit in one grid row. Sizing by the five entries would give two grid rows, 150.
  EXPECT_FLOAT_EQ(run.g.e_Scroll_Content->Height(), 70);

  // An element listed twice keeps one row, and the list is sized for the rows it shows.
  run.g.questionListShuffled = {1, 2, 3, 1};
  run.g.PopulateEndResultsScroller();
  ASSERT_EQ(run.ShownRows().size(), 3u);
  // Counting the four entries would give 150; the three rows on show need only 70.
  EXPECT_FLOAT_EQ(run.g.e_Scroll_Content->Height(), 70);
}

// One expected row: the format and type in force, whether iron was answered right, and the exact
// text of both labels, rich text tags included.
struct TextCase {
  GameFormat* format;
  GameType* type;
  bool right;
  std::string question;
  std::string answer;
};

// The text of a wrongly answered row: a is the right answer at full opacity, b what the player
// gave, dimmed to hex 66 of FF, or 40 percent.
std::string Wrong(const std::string& a, const std::string& b) { return "<alpha=#FF>" + a + "<alpha=#66>  " + b; }

TEST(EndScreen, TableAndChoiceTextsByType) {
  GameFormat* const pt = &GameController::periodicTableGameFormat;
  // The format alters the wording as well as the type does: asked for a name by number, multiple
  // choice expects "Iron (Fe)" where the table expects "Fe". A wrong choice in multiple choice
  // shows as the bare name, "Cobalt".
  GameFormat* const mc = &GameController::multipleChoiceGameFormat;
  // Iron asked; on a wrong answer the player chose cobalt.
  const TextCase cases[] = {
      {mc, &GameController::nameToAtomicNumber, true, "Iron (Fe)", "26"},
      {mc, &GameController::nameToAtomicNumber, false, "Iron (Fe)", Wrong("26", "27")},
      {pt, &GameController::nameToAtomicSymbol, true, "Iron", "Fe"},
      {pt, &GameController::nameToAtomicSymbol, false, "Iron", Wrong("Fe", "Co")},
      {mc, &GameController::nameToAtomicWeight, true, "Iron (Fe)", "55.85"},
      {pt, &GameController::nameToAtomicWeight, false, "Iron (Fe)", Wrong("55.85", "58.93")},
      {mc, &GameController::atomicNumberToName, true, "26", "Iron (Fe)"},
      {mc, &GameController::atomicNumberToName, false, "26", Wrong("Iron (Fe)", "Cobalt")},
      {pt, &GameController::atomicNumberToName, true, "26", "Fe"},
      {pt, &GameController::atomicNumberToName, false, "26", Wrong("Fe", "Co")},
      {mc, &GameController::atomicSymbolToName, true, "Fe", "Iron"},
      {pt, &GameController::atomicSymbolToName, false, "Fe", Wrong("Iron", "Cobalt")},
      {mc, &GameController::atomicWeightToName, false, "55.85", Wrong("Iron (Fe)", "Cobalt")},
      {pt, &GameController::atomicWeightToName, true, "55.85", "Fe"},
      {pt, &GameController::atomicWeightToName, false, "55.85", Wrong("Fe", "Co")},
  };
  EndedRun run;
  for (const TextCase& c : cases) {
    run.g.currentGameFormat = c.format;
    run.g.currentGameType = c.type;
    run.Asked({kIron});
    Element& iron = run.E(kIron);
    // Asked has just marked a lone question right, so the case's own result has to be written
    // after it and before the list is filled.
    iron.IsMostRecentlyCorrect = c.right;
    iron.MostRecentIncorrectAnswer = c.right ? nullptr : &run.E(kCobalt);
    run.g.PopulateEndResultsScroller();
    const std::string label = c.format->abbreviation + " " + c.type->abbreviation + (c.right ? " right" : " wrong");
    EXPECT_EQ(iron.EndResult.Question->text, c.question) << label;
    EXPECT_EQ(iron.EndResult.Answer->text, c.answer) << label;
  }
}

TEST(EndScreen, TypedTextsByType) {
  GameFormat* const ti = &GameController::textInputGameFormat;
  // Right answers store the player's word on the element asked; wrong ones on the element the input
  // resolved to (here the placeholder of a word that names nothing).
  const TextCase cases[] = {
      {ti, &GameController::nameToAtomicNumber, true, "Iron (Fe)", "26"},
      {ti, &GameController::nameToAtomicNumber, false, "Iron (Fe)", Wrong("26", "62")},
      {ti, &GameController::nameToAtomicSymbol, false, "Iron", Wrong("Fe", "Ir")},
      {ti, &GameController::nameToAtomicWeight, true, "Iron (Fe)", "55.8"},
      {ti, &GameController::nameToAtomicWeight, false, "Iron (Fe)", Wrong("55.85", "56.1")},
      {ti, &GameController::atomicNumberToName, true, "26", "Iron (Fe)"},
      {ti, &GameController::atomicNumberToName, false, "26", Wrong("Iron (Fe)", "Irn")},
      {ti, &GameController::atomicSymbolToName, true, "Fe", "Iron"},
      {ti, &GameController::atomicSymbolToName, false, "Fe", Wrong("Iron", "Irn")},
      {ti, &GameController::atomicWeightToName, false, "55.85", Wrong("Iron (Fe)", "Irn")},
  };
  // Both arrays run parallel to cases: entry i belongs to case i, and c.right picks the array that
  // is read. A new case needs an entry in each.
  const std::string rightWords[] = {"26", "", "", "55.8", "", "iron", "", "iron", "", ""};
  const std::string wrongWords[] = {"", "62", "Ir", "", "56.1", "", "Irn", "", "Irn", "Irn"};
  EndedRun run;
  int i = 0;
  for (const TextCase& c : cases) {
    run.g.currentGameFormat = c.format;
    run.g.currentGameType = c.type;
    run.g.currentElement = &run.E(kIron);
    run.Asked({kIron});
    Element& iron = run.E(kIron);
    iron.IsMostRecentlyCorrect = c.right;
    // Asked leaves this field alone, so it is written in every case; otherwise the word of an
    // earlier case would stay on iron.
    iron.MostRecentTextInput = c.right ? rightWords[i] : "";
    iron.MostRecentIncorrectAnswer = nullptr;
    // Only the address is kept, so the element returned must still hold the typed word when the
    // list is filled below.
    if (!c.right) iron.MostRecentIncorrectAnswer = &run.g.ParseTextInputString(wrongWords[i]);
    ++i;
    run.g.PopulateEndResultsScroller();
    const std::string label = c.type->abbreviation + (c.right ? " right" : " wrong");
    EXPECT_EQ(iron.EndResult.Question->text, c.question) << label;
    // A weight accepted as 55.8 is shown as typed, not as the table's 55.85, while a typed name
    // takes the table's form: "iron" becomes "Iron (Fe)".
    EXPECT_EQ(iron.EndResult.Answer->text, c.answer) << label;
  }
}

TEST(EndScreen, WeightsWithoutAStandardValueShowTheMassNumber) {
  EndedRun run;
  run.g.currentGameFormat = &GameController::periodicTableGameFormat;
  run.g.currentGameType = &GameController::atomicWeightToName;
  run.Asked({kTechnetium});
  run.g.PopulateEndResultsScroller();
  // Technetium has no stable isotope, so a mass number in parentheses takes the place of a weight.
  // The margin tag is part of the label's text and is compared with it.
  EXPECT_EQ(run.E(kTechnetium).EndResult.Question->text, "<margin=0.33em>(98)");
  EXPECT_EQ(run.E(kTechnetium).EndResult.Answer->text, "Tc");
}

TEST(EndScreen, TextsFollowTheLanguage) {
  EndedRun run;
  run.g.currentGameType = &GameController::nameToAtomicWeight;
  run.g.currentLanguage = run.g.german.get();
  run.Asked({1, 2, kIron});  // the third answer is wrong: cobalt was chosen
  run.g.PopulateEndResultsScroller();
  EXPECT_EQ(run.E(kIron).EndResult.Question->text, "Eisen (Fe)");
  // The decimal comma has to reach both halves of the text, the right weight and the chosen one.
  EXPECT_EQ(run.E(kIron).EndResult.Answer->text, Wrong("55,85", "58,93"));

  run.g.currentLanguage = run.g.arabic.get();
  std::vector<int> twelve;
  for (int z = 1; z <= 12; ++z) twelve.push_back(z);
  run.Asked(twelve);
  run.g.PopulateEndResultsScroller();
  const EndResult& last = run.E(12).EndResult;
  // Both checks are needed: this one would also pass if shaping returned the digits unchanged,
  // which the next rules out.
  EXPECT_EQ(last.QuestionNumber->text, run.g.ShapeForCurrentLanguage("12"));
  EXPECT_NE(last.QuestionNumber->text, "12") << "Arabic numbers go through the shaping step";
  EXPECT_EQ(last.Question->text, run.g.GetLocalizedElementName(12, true));
}

TEST(EndScreen, GeometryAndColoursByTypeAndResult) {
  struct Case {
    GameType* type;
    float questionX, questionWidth, answerX, answerWidth;
    platform::TextAlignment alignment;
  };
  using A = platform::TextAlignment;
  // Two layouts share the row. Taking x as the middle, a question spans -282 to -6 or, when
  // narrow, -282 to -132, so its left edge stays put while the answer gains the room. Only
  // atomicNumberToName aligns its question to the right.
  const Case cases[] = {
      {&GameController::nameToAtomicNumber, -144, 276, 119, 213, A::Center},
      {&GameController::nameToAtomicSymbol, -144, 276, 119, 213, A::Center},
      {&GameController::nameToAtomicWeight, -144, 276, 119, 213, A::Center},
      {&GameController::atomicNumberToName, -207, 150, 56, 340, A::Right},
      {&GameController::atomicSymbolToName, -207, 150, 56, 340, A::Center},
      {&GameController::atomicWeightToName, -207, 150, 56, 340, A::Center},
  };
  EndedRun run;
  for (const Case& c : cases) {
    run.g.currentGameType = c.type;
    run.Asked({8, 9, 10});  // right, right, wrong
    run.g.PopulateEndResultsScroller();
    // One right and one wrong row, since the geometry must depend on the type alone and not on the
    // result.
    for (int z : {8, 10}) {
      const EndResult& r = run.E(z).EndResult;
      const std::string label = c.type->abbreviation + " " + std::to_string(z);
      EXPECT_FLOAT_EQ(r.QuestionBackFadeRect->LocalPosition().x, c.questionX) << label;
      EXPECT_FLOAT_EQ(r.QuestionBackFadeRect->LocalPosition().y, 0) << label;
      EXPECT_FLOAT_EQ(r.QuestionBackFadeRect->Width(), c.questionWidth) << label;
      EXPECT_FLOAT_EQ(r.QuestionBackFadeRect->Height(), 62) << label;
      EXPECT_FLOAT_EQ(r.AnswerRect->LocalPosition().x, c.answerX) << label;
      EXPECT_FLOAT_EQ(r.AnswerRect->Width(), c.answerWidth) << label;
      EXPECT_FLOAT_EQ(r.AnswerRect->Height(), 70) << label;
      EXPECT_EQ(r.Question->alignment, c.alignment) << label;
    }
    const EndResult& right = run.E(8).EndResult;
    const EndResult& wrong = run.E(10).EndResult;
    EXPECT_EQ(right.BackgroundImage->color, GameController::lightGreen);
    EXPECT_EQ(right.CorrectImage->sprite, run.g.correctWhiteImageFaded);
    EXPECT_EQ(wrong.BackgroundImage->color, GameController::lightRed);
    EXPECT_EQ(wrong.CorrectImage->sprite, run.g.incorrectWhiteImageFaded);
  }
}

TEST(EndScreen, EndingTheRunStopsTheClockAndCountsTheGame) {
  EndedRun run;
  GameController& g = run.g;
  g.services.prefs.SetInt("NumOfGamesPlayed", 4);
  g.timerVal = 95;
  g.timerOn = true;
  // A real clock task is started so that there is something to stop; clearing timerOn alone would
  // not satisfy the IsRunning check below.
  g.timerIE = run.f.tasks.Start(g.startTimer());
  // Left over from the previous end screen: the new one must still play its entrance.
  g.hasShownEndScoreTransition = true;
  g.e_score->label()->text = "old";
  run.Asked({1, 2, 3});
  g.DisplayEndScreen();
  EXPECT_EQ(g.services.prefs.GetInt("NumOfGamesPlayed", 0), 5);
  EXPECT_FALSE(g.timerOn);
  EXPECT_FALSE(run.f.tasks.IsRunning(g.timerIE));
  EXPECT_EQ(g.endTimerVal, g.timerVal);
  EXPECT_TRUE(g.hasShownEndScoreTransition);
  // The flag above was true beforehand, so it cannot tell whether the entrance began again; the
  // replaced score text can.
  EXPECT_NE(g.e_score->label()->text, "old");
  EXPECT_EQ(g.currentMenu, 6);
  EXPECT_TRUE(g.menu6_end->canvas()->enabled);
  EXPECT_EQ(run.ShownRows().size(), 3u);
  const int frozen = g.timerVal;
  // Three seconds of frames, enough for a clock that counts in seconds to move on if it were still
  // running.
  run.f.Frames(30, 0.1f);
  EXPECT_EQ(g.timerVal, frozen) << "the clock must not run on behind the end screen";
}

TEST(EndScoreTransition, StoresANewBestAndShowsTheBadgeOnlyThen) {
  struct Case {
    const char* stored;  // nullptr: nothing stored yet
    int right, wrong, seconds;
    int gamesPlayed;  // before this run
    bool newBest;
    bool rateShown;
  };
  // More right answers win first, then less time: 6 right in 300 seconds beats 5 in 30, despite
  // four wrong answers. Stored values read right:wrong:seconds. The run itself is counted, so 5
  // games played before it make it the sixth.
  const Case cases[] = {
      {nullptr, 3, 7, 40, 0, true, false},   // the first run of a combination is stored
      {nullptr, 0, 5, 10, 0, false, false},  // no right answer is never a best
      {"5:0:30", 5, 0, 30, 2, false, false},  // a tie is not a best
      {"5:0:30", 5, 0, 29, 2, true, false},  // faster with as many right answers
      {"5:0:30", 4, 0, 10, 2, false, false},
      {"5:0:30", 6, 4, 300, 9, true, false},  // a new best shows the badge, never the rate prompt
      {"5:0:30", 5, 0, 30, 5, false, true},   // the sixth game with no new best asks for a rating
  };
  for (const Case& c : cases) {
    // A new game for each case, so no stored score or flag carries over; the second case expects
    // the key to be absent although the first has stored one.
    EndedRun run;
    GameController& g = run.g;
    auto& prefs = g.services.prefs;
    if (c.stored) prefs.SetString(kMultipleChoiceScoreKey, c.stored);
    prefs.SetInt("NumOfGamesPlayed", c.gamesPlayed);
    std::vector<int> numbers;
    for (int z = 1; z <= c.right + c.wrong; ++z) numbers.push_back(z);
    run.Asked(numbers);
    // Overrides the counts Asked made, which for ten questions are 7 right and 3 wrong, not the 3
    // and 7 of the first case. The score is compared by these counts, so they must be set before
    // End.
    g.correctVal = c.right;
    g.incorrectVal = c.wrong;
    g.timerVal = c.seconds;
    run.End();
    const std::string label = std::string(c.stored ? c.stored : "-") + " vs " + std::to_string(c.right) + ":" +
                              std::to_string(c.seconds);
    EXPECT_TRUE(g.hasShownEndScoreTransition) << label;
    EXPECT_EQ(g.isNewHighScore, c.newBest) << label;
    const std::string expectedStored =
        c.newBest ? std::to_string(c.right) + ":" + std::to_string(c.wrong) + ":" + std::to_string(c.seconds)
                  : std::string(c.stored ? c.stored : "absent");
    // The default "absent" tells a key that was never written from one left unchanged.
    EXPECT_EQ(prefs.GetString(kMultipleChoiceScoreKey, "absent"), expectedStored) << label;
    EXPECT_EQ(g.e_newHighScore->ActiveSelf(), c.newBest) << label;
    EXPECT_EQ(g.e_RateApp->ActiveSelf(), c.rateShown) << label;
    for (UiNode* shown : {g.e_score, g.e_WhiteFade, g.e_BackFade, g.e_Scroller, g.backButton, g.settingsButton,
                          g.pastResultsButton, g.e_Restart}) {
      EXPECT_TRUE(shown->ActiveSelf()) << label << ": " << shown->Name();
    }
  }
}

TEST(EndScoreTransition, ComingBackFromTheSettingsShowsTheBadgeWithoutComparingAgain) {
  EndedRun run;
  GameController& g = run.g;
  run.Asked({1, 2, 3, 4});
  g.timerVal = 20;
  run.End();
  // Three right and one wrong with nothing stored yet, so the run is a new best and the badge has
  // a reason to return later.
  ASSERT_TRUE(g.isNewHighScore);
  // Were the run compared again, it would beat this and overwrite it.
  g.services.prefs.SetString(kMultipleChoiceScoreKey, "1:0:999");
  g.ClickSettingsButton();
  run.f.Frames(20, 0.05f);
  ASSERT_EQ(g.currentMenu, 8);
  // The badge has to be gone while the settings are open; otherwise finding it after the return
  // would prove nothing.
  EXPECT_FALSE(g.e_newHighScore->ActiveSelf());
  g.ClickBackButton();
  run.f.Frames(20, 0.05f);
  ASSERT_EQ(g.currentMenu, 6);
  EXPECT_TRUE(g.e_newHighScore->ActiveSelf());
  EXPECT_EQ(g.services.prefs.GetString(kMultipleChoiceScoreKey, ""), "1:0:999");
  EXPECT_EQ(run.ShownRows().size(), 4u) << "the list keeps its rows";
}

TEST(EndScoreTransition, ScoreTextAndTheStepsBeforeTheButtons) {
  EndedRun run;
  GameController& g = run.g;
  run.Asked({1, 2, 3, 4, 5, 6, 7});
  g.timerVal = 65;
  g.DisplayEndScreen();
  // The first step hides everything it later brings in.
  for (UiNode* hidden : {g.e_newHighScore, g.e_RateApp, g.pastResultsButton, g.e_Restart, g.e_BackFade,
                         g.settingsButton, g.e_Scroller, g.backButton, g.e_WhiteFade, g.e_score}) {
    EXPECT_FALSE(hidden->ActiveSelf()) << hidden->Name();
  }
  // Seven questions give 5 right and 2 wrong, and 65 seconds print as 1:05. The text is already in
  // place while its node is still hidden.
  EXPECT_EQ(g.e_score->label()->text,
            "<sprite=0>5   <sprite=1>2   <material=\"Cambay Bold TMP - Thick\"><size=70%><voffset=0.1em><sprite=2>1:05");
  // The list comes in after the score and the panel, from far below, and ends inside its view.
  bool listSeenFarBelow = false;
  // Advances one short frame at a time because the order of the steps and the list's low starting
  // point can be seen only in passing. The loop stops once the restart button appears.
  for (int i = 0; i < 200 && !g.e_Restart->ActiveSelf(); ++i) {
    run.f.Frames(1, 0.05f);
    if (g.e_Scroller->ActiveSelf() && g.e_Scroll_Content->LocalPosition().y < -4000) listSeenFarBelow = true;
    if (g.e_Scroller->ActiveSelf()) {
      EXPECT_TRUE(g.e_BackFade->ActiveSelf() && g.e_score->ActiveSelf());
    }
    if (g.e_Restart->ActiveSelf()) {
      EXPECT_TRUE(g.backButton->ActiveSelf() && g.e_Scroller->ActiveSelf());
    }
  }
  EXPECT_TRUE(listSeenFarBelow);
  // Exact comparisons: the fade and the scaling must end on 1 itself, not merely close to it.
  EXPECT_EQ(g.e_score->label()->color.a, 1);
  EXPECT_EQ(g.e_score->localScale.x, 1);
}

// The real screen: the list springs back into its view, and the restart button starts the same quiz again.
TEST(EndScreenScene, ListReturnsIntoViewAndRestartStartsAgain) {
  testing::DriverHarness h({"--dt", "0.05"});
  GameController& g = h.Game();
  g.currentGameMode = "Standard Mode";
  g.currentGameFormat = &GameController::multipleChoiceGameFormat;
  g.currentGameType = &GameController::nameToAtomicSymbol;
  g.currentLevel = &GameController::level5;
  // The numbers are added without clearing the list first, which relies on the new harness
  // starting with an empty one.
  for (int z = 1; z <= 30; ++z) {
    g.questionListShuffled.push_back(z);
    g.periodicTable.Elements[static_cast<std::size_t>(z - 1)].IsMostRecentlyCorrect = true;
  }
  g.numOfQuestions = 30;
  g.correctVal = 30;
  g.DisplayEndScreen();
  h.Ok({{"cmd", "advance"}, {"seconds", 5}});

  // Ten grid rows are taller than the view: the list's top meets the view's top.
  const auto view = h.Ok({{"cmd", "get"}, {"name", "e_Scroller"}})["worldRect"];
  const auto content = h.Ok({{"cmd", "get"}, {"name", "e_Scroll_Content"}})["worldRect"];
  EXPECT_NEAR(content[1].get<double>(), view[1].get<double>(), 1.5) << content << " in " << view;
  // Confirms that the list really overflows its view, the situation in which the two tops have to
  // meet.
  EXPECT_GT(content[3].get<double>(), view[3].get<double>());

  // Every row has a child named Answer, so the search is confined to iron's row.
  const auto row = h.Ok({{"cmd", "get"}, {"name", "Answer"}, {"within", "endResult_26_Fe"}});
  EXPECT_EQ(row["label"]["text"], "Fe");
  // The template the rows are modelled on must not show up as a row of its own.
  EXPECT_TRUE(h.Ok({{"cmd", "get"}, {"name", "endElementTemplate"}})["activeSelf"] == false);

  const auto state = h.Ok({{"cmd", "state"}})["state"];
  EXPECT_EQ(state["hasShownEndScoreTransition"], true);
  EXPECT_EQ(state["isNewHighScore"], true);

  // The reply names the node the tap landed on, so this also fails if something else lies over the
  // button.
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "e_Restart"}})["hit"], "e_Restart");
  h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  EXPECT_EQ(h.Ok({{"cmd", "state"}})["state"]["currentMenu"], 0);
}

}  // namespace
}  // namespace valence
