// SPDX-License-Identifier: GPL-3.0-or-later
// Quizzes answered by tapping the quiz table, played through the real input path: the menus, taps on
// the cells by name, the zoom button, and what is stored.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/driver_harness.h"
#include "support/quiz_play.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::AnswerPeriodicTable;
using testing::CellName;
using testing::DriverHarness;
using testing::TapQuizCell;

// Taps by name and checks that the reported hit is that same object, so a tap landing on something
// else fails here and not in a later assertion. The time advanced afterwards lets the screen
// change finish before the next tap.
void TapAndSettle(DriverHarness& h, const std::string& name, double settle = 1.5) {
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", name}})["hit"], name);
  h.Ok({{"cmd", "advance"}, {"seconds", settle}});
}

// Starts a run the way the level menu does, without the menus in between.
void StartRun(DriverHarness& h, GameType& type, const PeriodicTableSpecs& level) {
  // Both the type and the level are kept by address in the game, so they must outlive the run. The
  // callers pass GameController's own objects or the level that is already current.
  GameController& g = h.Game();
  // A second of startup passes before the game's fields are overwritten. The fields are all set
  // before the task starts, so it finds the whole choice in place whichever it reads first.
  h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  g.currentGameMode = "Standard Mode";
  g.currentGameFormat = &GameController::periodicTableGameFormat;
  g.currentGameType = &type;
  g.currentLevel = &level;
  // Start only queues the menu change on the game's tasks; the 1.5 seconds advanced next are what
  // carry it into the quiz.
  h.App().Tasks().Start(g.ShowMenu(0, GameController::ButtonTransition::None, nullptr, false));
  h.Ok({{"cmd", "advance"}, {"seconds", 1.5}});
}

// Plays ten questions with two deliberate mistakes, then compares three records of them: the cells
// during the run, the counters at its end and the stored preferences.
TEST(PeriodicTableScenario, RunFromTheMenusToTheEndScreenByTappingCells) {
  DriverHarness h({"--dt", "0.05", "--seed", "3", "--lang", "English"});
  GameController& g = h.Game();
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  TapAndSettle(h, "m1_Start_Button");
  TapAndSettle(h, "m2_Select_Button");  // the periodic-table format is the first page
  TapAndSettle(h, "m3_Select_Button");  // name to atomic number
  TapAndSettle(h, "m4_Next_Button", 1);  // from the custom level to the first ten
  TapAndSettle(h, "m4_Start_Button", 2.5);
  // These three are ASSERTs because everything below depends on the menus having led to this
  // format and level; a wrong page would otherwise show up as a string of misleading cell
  // failures.
  ASSERT_EQ(g.currentMenu, 0);
  ASSERT_EQ(g.currentGameFormat, &GameController::periodicTableGameFormat);
  ASSERT_EQ(g.currentLevel, &GameController::level1);
  EXPECT_TRUE(h.Ok({{"cmd", "get"}, {"name", "questionElement"}})["activeInHierarchy"]);
  EXPECT_TRUE(g.currentlyShowingFullPT) << "no stored zoom: the whole table";

  // A cell outside the level takes no answer.
  h.Ok({{"cmd", "tap"}, {"name", "Cell_26_Fe"}, {"within", "q_quizTableParent"}});
  h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  // Iron is number 26 and the level holds the first ten elements, so the tap must leave both
  // counters at zero. The sum catches a wrong count as well as a right one.
  EXPECT_EQ(g.correctVal + g.incorrectVal, 0);

  std::vector<std::pair<int, bool>> answers;
  for (int q = 0; q < 10; ++q) {
    // The asked number is read before answering, because currentElement moves on to the next
    // question once the answer is handled.
    const int asked = g.currentElement->AtomicNumber;
    // Questions are counted from 0 here, so the second and the seventh are missed: 8 right and 2
    // wrong, the totals checked after the loop.
    const bool right = q != 1 && q != 6;
    const int tapped = AnswerPeriodicTable(h, right);
    answers.emplace_back(asked, right);
    // Elements is ordered by atomic number starting at 1, so the index is one less: neon, number
    // 10, sits at index 9.
    const Element& c = g.periodicTable.Elements[static_cast<std::size_t>(asked - 1)];
    // The asked cell keeps the mark of its answer, whoever was tapped.
    EXPECT_EQ(c.QuizElement_Image->color, c.Category->BoxColors[1]) << asked;
    // An asked cell stops taking taps even when it was answered wrongly. The cell tapped by
    // mistake stays live, which is checked further down.
    EXPECT_FALSE(c.QuizElement->button()->interactable) << asked;
    EXPECT_EQ(c.QuizElement_Text->color, GameController::white);
    if (!right) {
      // The asked element remembers which element was tapped in its place, so the number returned
      // by the helper must match the one stored there.
      EXPECT_EQ(c.MostRecentIncorrectAnswer->AtomicNumber, tapped);
      const Element& s = g.periodicTable.Elements[static_cast<std::size_t>(tapped - 1)];
      EXPECT_EQ(s.QuizElement->localScale.x, 1) << "the wrong cell springs back";
      EXPECT_EQ(s.QuizElement->LocalRotation(), 0);
      EXPECT_TRUE(s.QuizElement->button()->interactable) << "a wrongly tapped cell can still be asked";
    }
  }
  // The last answer leads to the end screen by itself; two seconds cover the change to menu 6.
  h.Ok({{"cmd", "advance"}, {"seconds", 2}});
  EXPECT_EQ(g.correctVal, 8);
  EXPECT_EQ(g.incorrectVal, 2);
  EXPECT_EQ(g.currentMenu, 6);
  const json prefs = h.Ok({{"cmd", "prefs"}})["prefs"];
  for (const auto& [z, right] : answers) {
    // Each asked element has its own key holding one digit and a colon for each answer given.
    // Boron answered right once gives PT:NZ:5:Ans the value "1:", and a miss gives "0:".
    EXPECT_EQ(prefs["PT:NZ:" + std::to_string(z) + ":Ans"]["value"], right ? "1:" : "0:") << z;
  }
  // The key joins mode, format, type and level number; the value joins right answers, wrong
  // answers and final seconds. A run that ended at 42 seconds would be stored as "8:2:42".
  const std::string best = "Standard Mode:Periodic Table:Name to AtomicNumber:1";
  ASSERT_TRUE(prefs.contains(best));
  EXPECT_EQ(prefs[best]["value"], "8:2:" + std::to_string(g.endTimerVal));
}

// Hassium and bohrium both show the mass number 270: with weight to name, either counts as right.
TEST(PeriodicTableScenario, SameShownWeightCountsAsRightAndTheAskedElementMovesToTheTappedOnesPlace) {
  // The two ASSERTs pin the level to 87 through 118. The final count of 32 right answers rests on
  // that range (118 - 87 + 1), as does having both 107 and 108 in the run.
  const PeriodicTableSpecs& period7 = GameController::level13;
  ASSERT_EQ(period7.questions.front(), 87);
  ASSERT_EQ(period7.questions.back(), 118);
  // The order of questions depends on the seed, so seeds are tried until one asks 108 before 107.
  // The first that does plays the whole test and returns; the FAIL at the end is reached only when
  // none did.
  for (int seed = 1; seed < 40; ++seed) {
    DriverHarness h({"--dt", "0.05", "--seed", std::to_string(seed), "--lang", "English"});
    GameController& g = h.Game();
    StartRun(h, GameController::atomicWeightToName, period7);
    // This is a reference to the game's own list, not a copy, so the lookups after the tap see the
    // reordering that the tap causes.
    const auto& list = g.questionListShuffled;
    // Gives the zero-based place of an element in the question order. A missing element would give
    // the size of the list, which is why the level's range is checked first.
    const auto at = [&](int z) { return std::find(list.begin(), list.end(), z) - list.begin(); };
    if (at(108) > at(107)) continue;  // bohrium must still be ahead when hassium is asked
    while (g.currentElement->AtomicNumber != 108) AnswerPeriodicTable(h, true);
    // currentQuestionNum counts from 1 while the list counts from 0. Both positions must be taken
    // before the tap, since the tap exchanges the two entries.
    const int position = g.currentQuestionNum - 1;
    const auto bohriumWasAt = at(107);
    const int right = g.correctVal;
    TapQuizCell(h, 107);
    EXPECT_EQ(g.correctVal, right + 1);
    EXPECT_EQ(g.incorrectVal, 0);
    // The two entries trade places. With 108 asked at index 4 and 107 waiting at index 9, the tap
    // leaves 107 at index 4 and 108 at index 9, so neither is lost or asked twice.
    EXPECT_EQ(list[static_cast<std::size_t>(position)], 107) << "the tapped element counts as the one asked now";
    EXPECT_EQ(list[static_cast<std::size_t>(bohriumWasAt)], 108) << "hassium is asked later in its place";
    const Element& bohrium = g.periodicTable.Elements[106];
    EXPECT_FALSE(bohrium.QuizElement->button()->interactable) << "the tapped cell took the feedback";
    EXPECT_EQ(bohrium.QuizElement_Image->color, bohrium.Category->BoxColors[1]);
    int hassiumAskedAgain = 0;
    // The counters are checked along with the menu because the quiz can still be on screen for a
    // moment after its last answer, when there is no further question to answer.
    while (g.currentMenu == 0 && g.correctVal + g.incorrectVal < g.numOfQuestions) {
      hassiumAskedAgain += g.currentElement->AtomicNumber == 108 ? 1 : 0;
      AnswerPeriodicTable(h, true);
    }
    // Exactly one: zero would mean that hassium was dropped when bohrium took its turn, two that
    // the exchange left it in the list twice.
    EXPECT_EQ(hassiumAskedAgain, 1);
    h.Ok({{"cmd", "advance"}, {"seconds", 2}});
    EXPECT_EQ(g.correctVal, 32);
    EXPECT_EQ(g.currentMenu, 6);
    return;
  }
  FAIL() << "no seed asked hassium before bohrium";
}

// The element of the level, other than z, that shows the same weight (the mass-number pairs), or 0.
int SameWeightPartner(GameController& g, int z) {
  // Only elements whose AtomicWeight is zero are compared, by MassNumber; an element with a real
  // weight gets 0. The search covers the whole table and does not look at the level, so callers
  // check for themselves whether the partner is in the run or still takes taps.
  const Element& e = g.periodicTable.Elements[static_cast<std::size_t>(z - 1)];
  for (const Element& other : g.periodicTable.Elements) {
    if (other.AtomicNumber != z && e.AtomicWeight.IsZero() && other.AtomicWeight.IsZero() &&
        other.MassNumber == e.MassNumber) {
      return other.AtomicNumber;
    }
  }
  return 0;
}

// A perfect run that answers every pair by tapping the other cell whenever it still takes taps: each
// element answered is recorded once, for itself, and every row of the end screen is green.
TEST(PeriodicTableScenario, AnElementTappedForItsSameWeightIsRecordedAsTheOneAsked) {
  // A non-empty custom list takes precedence, and level is then null until the game has built a
  // level from the list. That is why level is copied to a local that can be replaced.
  struct Case {
    const char* what;
    std::vector<int> custom;  // empty: the level below
    const PeriodicTableSpecs* level;
    int seed;
  };
  const Case cases[] = {
      {"custom {107, 108}", {107, 108}, nullptr, 4},
      {"period 7", {}, &GameController::level13, 7},
      {"random twenty", {}, &GameController::level26, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // For the random level, a seed whose twenty hold one element of a pair and not its partner.
    int seed = c.seed;
    // Only the random level searches for a seed. The break skips the increment, so seed still
    // names the draw that qualified when the real harness is built from it.
    for (int tries = 0; c.level == &GameController::level26 && tries < 200; ++tries, ++seed) {
      // The probe takes the same options and the same StartRun as the real run below. Any
      // difference between them could change the draw and make the seed found here worthless.
      DriverHarness probe({"--dt", "0.05", "--seed", std::to_string(seed), "--lang", "English"});
      StartRun(probe, GameController::atomicWeightToName, *c.level);
      const auto& list = probe.Game().questionListShuffled;
      const auto in = [&](int z) { return std::find(list.begin(), list.end(), z) != list.end(); };
      // Looks for an element whose partner was not drawn. Tapping that partner brings an element
      // into the run that was never in its list, a case the other two levels cannot produce.
      if (std::any_of(list.begin(), list.end(), [&](int z) {
            const int partner = SameWeightPartner(probe.Game(), z);
            return partner != 0 && !in(partner);
          })) {
        break;
      }
    }
    DriverHarness h({"--dt", "0.05", "--seed", std::to_string(seed), "--lang", "English"});
    GameController& g = h.Game();
    const PeriodicTableSpecs* level = c.level;
    if (!c.custom.empty()) {
      g.currentGameFormat = &GameController::periodicTableGameFormat;
      g.currentGameType = &GameController::atomicWeightToName;
      for (Element& e : g.periodicTable.Elements) {
        // Every element's flag is written, both true and false, so a selection the game already
        // had cannot leak into the custom list.
        e.IsToBeTested = std::find(c.custom.begin(), c.custom.end(), e.AtomicNumber) != c.custom.end();
      }
      g.GenerateCustomQuestionList();
      // Read after GenerateCustomQuestionList, so that the same level can be handed back to
      // StartRun, which sets currentLevel again.
      level = g.currentLevel;
    }
    StartRun(h, GameController::atomicWeightToName, *level);
    const int n = g.numOfQuestions;
    std::vector<int> recorded;
    int standIns = 0;
    while (g.currentMenu == 0 && g.correctVal + g.incorrectVal < n) {
      const int asked = g.currentElement->AtomicNumber;
      const int partner = SameWeightPartner(g, asked);
      // The partner is tapped only while its cell is live. With 108 asked first, 107 is tapped;
      // when 108 comes up again in 107's old place, cell 107 is spent and 108 is tapped itself.
      const bool tapPartner =
          partner != 0 && g.periodicTable.Elements[static_cast<std::size_t>(partner - 1)].QuizElement->button()->interactable;
      const int tapped = tapPartner ? partner : asked;
      standIns += tapPartner ? 1 : 0;
      TapQuizCell(h, tapped);
      // The tapped number is recorded, not the asked one, because the game is expected to credit
      // the element whose cell was tapped.
      recorded.push_back(tapped);
    }
    h.Ok({{"cmd", "advance"}, {"seconds", 2}});
    ASSERT_EQ(g.currentMenu, 6);
    EXPECT_GT(standIns, 0);
    EXPECT_EQ(g.correctVal, n);
    EXPECT_EQ(g.incorrectVal, 0);
    std::vector<int> sorted = recorded;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, equal numbers stand side by side, so finding no equal neighbours means that
    // no element was credited twice.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "an element answered twice";
    // In the random level a partner from outside the draw may replace the asked element, so what
    // was answered need not match a fixed list.
    if (c.level != &GameController::level26) {
      std::vector<int> wanted(level->questions.begin(), level->questions.end());
      std::sort(wanted.begin(), wanted.end());
      EXPECT_EQ(sorted, wanted) << "each element of the level is asked exactly once";
    }
    std::vector<int> listed = g.questionListShuffled;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, sorted) << "the end screen lists the elements answered";
    const json prefs = h.Ok({{"cmd", "prefs"}})["prefs"];
    for (const Element& e : g.periodicTable.Elements) {
      const std::string key = "PT:WN:" + std::to_string(e.AtomicNumber) + ":Ans";
      const bool answered = std::binary_search(sorted.begin(), sorted.end(), e.AtomicNumber);
      if (answered) {
        // prefs is const, so a missing key has to be tested before it is read; a null value then
        // fails the comparison with the key in the message. "1:" also shows that the answer was
        // stored once, not twice.
        EXPECT_EQ(prefs.contains(key) ? prefs.at(key).at("value") : json(), "1:") << key;
        EXPECT_TRUE(e.IsMostRecentlyCorrect) << e.AtomicNumber;
        EXPECT_TRUE(e.EndResult.RowObject->ActiveSelf()) << e.AtomicNumber;
        EXPECT_EQ(e.EndResult.BackgroundImage->color, GameController::lightGreen) << e.AtomicNumber;
      } else {
        // This also covers an element that was asked but answered through its partner and never
        // came up again: nothing may be stored under its own number.
        EXPECT_FALSE(prefs.contains(key)) << key;
      }
    }
  }
}

TEST(PeriodicTableScenario, ZoomIsStoredPerLevelAndRestoredInTheNextGame) {
  // Both harnesses use this one file, and the blocks make the first one go away before the second
  // opens it. The second can therefore know the zoom only from what was stored.
  const std::string prefsPath = testing::TempPath("zoom.sqlite");
  {
    DriverHarness h({"--dt", "0.05", "--seed", "2", "--prefs", prefsPath});
    GameController& g = h.Game();
    StartRun(h, GameController::nameToAtomicSymbol, GameController::level1);
    EXPECT_TRUE(h.Ok({{"cmd", "get"}, {"name", "q_ZoomButton"}})["activeSelf"]);
    h.Ok({{"cmd", "sounds"}});
    TapAndSettle(h, "q_ZoomButton", 0.5);
    EXPECT_FALSE(g.currentlyShowingFullPT);
    EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "q_ZoomButton_Icon"}})["image"]["sprite"], "zoom_out");
    EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "periodicTableTemplate_Grid"}, {"within", "q_quizTableParent"}})["grid"]["columns"], 9);
    json prefs = h.Ok({{"cmd", "prefs"}})["prefs"];
    // Zero stands for the enlarged view, in line with currentlyShowingFullPT being false. The
    // level number is part of the key, so level 2 must have no entry yet.
    EXPECT_EQ(prefs["zoomSetting:Level1"], (json{{"kind", "int"}, {"value", 0}}));
    EXPECT_FALSE(prefs.contains("zoomSetting:Level2"));
    // While an answer's feedback plays, a zoom click only sounds.
    h.Ok({{"cmd", "sounds"}});
    const std::string asked = CellName(g, g.currentElement->AtomicNumber);
    // No time is advanced after this tap, so the zoom tap that follows arrives while the feedback
    // is running; the ASSERT on canClickButtons confirms it.
    h.Ok({{"cmd", "tap"}, {"name", asked}, {"within", "q_quizTableParent"}});
    ASSERT_FALSE(g.canClickButtons);
    h.Ok({{"cmd", "tap"}, {"name", "q_ZoomButton"}});
    // The table was already enlarged, so a click that took effect would switch it back to the
    // whole table and make this true, with the stored 0 changed too.
    EXPECT_FALSE(g.currentlyShowingFullPT);
    EXPECT_EQ(h.Ok({{"cmd", "prefs"}})["prefs"]["zoomSetting:Level1"]["value"], 0);
    const json sounds = h.Ok({{"cmd", "sounds"}})["sounds"];
    // Each sound is searched as dumped text, so "button" may stand in any of its fields.
    EXPECT_NE(std::find_if(sounds.begin(), sounds.end(), [](const json& s) { return s.dump().find("button") != std::string::npos; }),
              sounds.end()) << sounds.dump();
  }
  {
    DriverHarness h({"--dt", "0.05", "--seed", "2", "--prefs", prefsPath});
    GameController& g = h.Game();
    StartRun(h, GameController::nameToAtomicSymbol, GameController::level1);
    EXPECT_FALSE(g.currentlyShowingFullPT) << "the stored zoom of level 1";
    EXPECT_FALSE(g.periodicTable.QuizTableBackground->ActiveSelf());
    // The whole-table levels never show the zoom button.
    for (const PeriodicTableSpecs* level : {&GameController::level8, &GameController::level26}) {
      StartRun(h, GameController::nameToAtomicSymbol, *level);
      EXPECT_FALSE(h.Ok({{"cmd", "get"}, {"name", "q_ZoomButton"}})["activeSelf"]) << level->levelNum;
    }
    StartRun(h, GameController::nameToAtomicSymbol, GameController::level2);
    EXPECT_TRUE(g.currentlyShowingFullPT) << "other levels keep the whole table";
  }
}

// The quiz table in both screen shapes and two scripts: every shown cell lies on the screen and below
// the score and the clock. The pictures land in the test temp folder for a look.
TEST(PeriodicTableScenario, QuizTableFitsTheScreenInBothShapes) {
  for (const char* language : {"English", "Arabic"}) {
    for (const char* screen : {"1920x1080", "2340x1080"}) {
      DriverHarness h({"--dt", "0.05", "--seed", "5", "--lang", language, "--screen", screen});
      GameController& g = h.Game();
      // stoi stops at the first character that is not a digit, so "2340x1080" gives 2340. The
      // height is 1080 in both shapes and is written out below.
      const int width = std::stoi(screen);
      for (const PeriodicTableSpecs* level : {&GameController::level8, &GameController::level1}) {
        // Written before StartRun so that level 1 opens enlarged; level 8 is checked as a whole
        // table. Both cell sizes are thus measured.
        if (level == &GameController::level1) h.App().Prefs().SetInt("zoomSetting:Level1", 0);
        StartRun(h, GameController::atomicSymbolToName, *level);
        const json score = h.Ok({{"cmd", "get"}, {"name", "score"}})["worldRect"];
        // A worldRect holds x, y, width and height with y growing downwards, so the bottom edge is
        // y plus height: a score at y 20 and 60 high ends at 80, and cells may start from 79.
        const float scoreBottom = score[1].get<float>() + score[3].get<float>();
        for (const int z : level->questions) {
          const json rect = h.Ok({{"cmd", "get"}, {"name", CellName(g, z)}, {"within", "q_quizTableParent"}})["worldRect"];
          const float x = rect[0], y = rect[1], w = rect[2], hgt = rect[3];
          EXPECT_GE(x, 0) << z;
          EXPECT_LE(x + w, static_cast<float>(width)) << z;
          EXPECT_GE(y, scoreBottom - 1) << language << " " << screen << " " << z;
          EXPECT_LE(y + hgt, 1080) << z;
        }
        // Level, language and screen are all in the name, so the eight pictures do not overwrite
        // one another.
        h.Ok({{"cmd", "screenshot"},
              {"path", ::testing::TempDir() + "pt_" + std::to_string(level->levelNum) + "_" + language + "_" + screen + ".png"}});
      }
    }
  }
}

}  // namespace
}  // namespace valence
