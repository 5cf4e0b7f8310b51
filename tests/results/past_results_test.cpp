// SPDX-License-Identifier: GPL-3.0-or-later
// The past-results screen and the scores on its table: colours and percentages from the stored
// histories, the panel of one element, choosing by tapping the table, opening and leaving the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/preferences_store.h"
#include "support/driver_harness.h"
#include "support/game_fixture.h"
#include "support/quiz_play.h"

namespace valence {
namespace {

using nlohmann::json;
using platform::Color;

// Tests past results at two levels. The PastResults fixture writes answer histories to the
// preferences, calls the table update and then the panel update, and reads the labels, colours and
// nodes they changed. The PastResultsScenario tests run the whole game through harness commands,
// tapping buttons by name and checking the JSON that comes back. In a history 1 is a right answer
// and 0 a wrong one, with the newest first, and the share of ones gives the percentage and the
// cell's colour.
void ExpectColorNear(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f);
  EXPECT_NEAR(actual.g, expected.g, 1e-5f);
  EXPECT_NEAR(actual.b, expected.b, 1e-5f);
  EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

// Below one half green climbs from 0.75 to 1 with red full; above it red falls from 1 to 0.75 with
// green full. So 0.1 gives green 0.75 + 0.1 / 2 = 0.8, and 0.9 gives red 1 - 0.4 / 2 = 0.8.
// Exactly 0 and exactly 1 leave the ramp for their own colours, which is why values a millionth
// away from the ends are tested too.
TEST(PercentDisplay, CellColourRampsFromRedThroughYellowToGreenWithDistinctEnds) {
  const struct {
    float deci;
    Color color;
  } cases[] = {
      {0, GameController::lightRed},  {1, GameController::lightGreen}, {0.1f, {1, 0.8f, 0.5f, 1}},
      {0.5f, {1, 1, 0.5f, 1}},        {0.9f, {0.8f, 1, 0.5f, 1}},      {1e-6f, {1, 0.75f, 0.5f, 1}},
      {1 - 1e-6f, {0.75f, 1, 0.5f, 1}}, {0.25f, {1, 0.875f, 0.5f, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deci);
    ExpectColorNear(GameController::ColorDependingOnPercent(c.deci), c.color);
  }
}

// Multiple choice from names to atomic numbers is selected for each test, which matches the MC:NZ
// prefix that History uses by default. A test that switches the format has to pass the other
// prefix itself.
struct PastResults : ::testing::Test {
  static platform::DeviceInfo EnglishDevice() {
    platform::DeviceInfo d;
    d.systemLanguage = "English";
    return d;
  }
  void SetUp() override {
    // The game has to be started first, since the lines below reach into it.
    f.Start();
    g().currentLanguage = g().english.get();
    g().currentGameFormat = &GameController::multipleChoiceGameFormat;
    g().currentGameType = &GameController::nameToAtomicNumber;
  }
  GameController& g() { return *f.game; }
  // Atomic numbers count from 1 and the array from 0, so iron, 26, sits at index 25.
  Element& E(int z) { return g().periodicTable.Elements[static_cast<std::size_t>(z - 1)]; }
  void History(int z, const std::string& h, const std::string& formatAndType = "MC:NZ") {
    // For oxygen the key is MC:NZ:8:Ans. This changes the store alone; the tests call the update
    // methods afterwards to bring it on screen.
    f.prefs->SetString(formatAndType + ":" + std::to_string(z) + ":Ans", h);
  }
  platform::TextLabel& Symbol(int z) { return *E(z).MenuElementStandard->RichLabelInChildren(true); }
  platform::Image& Fill(int z) { return *E(z).MenuElementStandard->ImageInChildren(true); }
  std::string Text(platform::UiNode* node) {
    // The node's own label wins over one further down. With neither, the placeholder text makes
    // the comparison fail readably instead of following a null pointer.
    platform::TextLabel* label = node->label() ? node->label() : node->RichLabelInChildren(true);
    return label ? label->text : "<no label>";
  }

  testing::GameFixture f{EnglishDevice()};
};

// One eighth is 12.5 and becomes 12, three eighths is 37.5 and becomes 38: halves go to the even
// neighbour. A fraction of -1 stands for no history and gives an empty text, unlike 0, which is a
// real result and prints as 0.
TEST_F(PastResults, PercentTextRoundsHalvesToEvenAndFadesOnRequest) {
  const struct {
    float fraction;
    bool faded;
    const char* text;
  } cases[] = {
      {2.0f / 3, true, "<alpha=#88>67<alpha=#44><size=85%> %"},
      {2.0f / 3, false, "67<alpha=#BB> %"},
      {1.0f / 8, false, "12<alpha=#BB> %"},
      {3.0f / 8, false, "38<alpha=#BB> %"},
      {1, false, "100<alpha=#BB> %"},
      {0, true, "<alpha=#88>0<alpha=#44><size=85%> %"},
      {-1, true, ""},
      {-1, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(g().GetDisplayedPercentString(c.fraction, c.faded), c.text);
  }
  // NaN equals nothing, itself included, so a comparison with -1 alone would not catch it.
  EXPECT_EQ(g().GetDisplayedPercentString(std::nanf(""), false), "") << "no number, no percentage";
}

TEST_F(PastResults, ArabicTruncatesEveryPercentageInCellAndPanel) {
  g().currentLanguage = g().arabic.get();
  // Two right of three, so the panel has the same 66.7 percent to truncate as the direct calls
  // below.
  History(8, "1:0:1:");
  for (bool faded : {true, false}) {
    const std::string cell = g().GetDisplayedPercentString(2.0f / 3, faded);
    EXPECT_NE(cell.find("\u0666\u0666"), std::string::npos) << cell;  // 66 in Arabic-Indic digits
    EXPECT_NE(cell.find("\u066A"), std::string::npos) << cell;
    EXPECT_EQ(cell.find("alpha"), std::string::npos) << "no fading markup in Arabic";
  }
  g().UpdateHighScoresOnPeriodicTable(0);
  g().UpdatePastResultsMoreInfo(E(8));
  const std::string panel = Text(g().m11_pastResults_MoreInfo_ScorePercent);
  EXPECT_NE(panel.find("\u0666\u0666"), std::string::npos) << panel;
  // A six followed by a seven would be the rounded 67.
  EXPECT_EQ(panel.find("\u0666\u0667"), std::string::npos) << panel;
}

// Elements 4 and 5 do have histories, but under another format or question type, so they must look
// just like cells never answered: fraction -1, default colour and no text.
TEST_F(PastResults, TableCellsTakeColourPercentageAndPlaceFromTheCurrentFormatAndType) {
  History(1, "1:1:1:1:1:1:1:1:1:1:");
  History(2, "0:0:0:0:0:0:0:0:0:0:");
  History(3, "1:0:");
  History(4, "1:0:", "PT:NZ");  // another format: not shown for multiple choice
  History(5, "0:1:1:", "MC:NS");  // another question type
  g().UpdateHighScoresOnPeriodicTable(0);
  const struct {
    int z;
    float fraction;
    Color fill;
    const char* percent;
  } cases[] = {
      {1, 1, GameController::lightGreen, "<alpha=#88>100<alpha=#44><size=85%> %"},
      {2, 0, GameController::lightRed, "<alpha=#88>0<alpha=#44><size=85%> %"},
      {3, 0.5f, {1, 1, 0.5f, 1}, "<alpha=#88>50<alpha=#44><size=85%> %"},
      {4, -1, g().defaultPeriodicTableColor, ""},
      {5, -1, g().defaultPeriodicTableColor, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    EXPECT_FLOAT_EQ(E(c.z).FractionCorrect, c.fraction);
    ExpectColorNear(Fill(c.z).color, c.fill);
    ASSERT_NE(E(c.z).MenuElementStandard_PastScoreText, nullptr);
    EXPECT_EQ(E(c.z).MenuElementStandard_PastScoreText->text, c.percent);
    // The cell's first child sits 11 units up while a percentage is shown and returns to 0 without
    // one.
    EXPECT_FLOAT_EQ(E(c.z).MenuElementStandard->Child(0)->LocalPosition().y, c.fraction == -1 ? 0 : 11);
  }

  // The periodic-table format shows its own history on the same cells.
  g().currentGameFormat = &GameController::periodicTableGameFormat;
  // Element 1 was green with a percentage a moment ago. The update therefore has to reset cells
  // that have no history in the new format, not just fill those that have one.
  g().UpdateHighScoresOnPeriodicTable(0);
  ExpectColorNear(Fill(4).color, {1, 1, 0.5f, 1});
  ExpectColorNear(Fill(1).color, g().defaultPeriodicTableColor);
  EXPECT_EQ(E(1).MenuElementStandard_PastScoreText->text, "");
  EXPECT_FLOAT_EQ(E(1).MenuElementStandard->Child(0)->LocalPosition().y, 0);
}

// The history 0:1:1: puts the wrong answer in box 0 as the newest, the two right ones in boxes 1
// and 2, and leaves seven boxes empty. Two of three rounds to 67%.
TEST_F(PastResults, PanelShowsTheLastAnswersNewestFirstAndPadsTheRest) {
  History(26, "0:1:1:");
  g().UpdateHighScoresOnPeriodicTable(0);
  g().UpdatePastResultsMoreInfo(E(26));
  EXPECT_EQ(Text(g().m11_pastResults_MoreInfo_AtomicName), "Iron");
  EXPECT_EQ(Text(g().m11_pastResults_MoreInfo_AtomicSymbol), "Fe");
  EXPECT_EQ(Text(g().m11_pastResults_MoreInfo_AtomicNumber), "26");
  EXPECT_EQ(Text(g().m11_pastResults_MoreInfo_AtomicWeight), "55.85");
  EXPECT_EQ(Text(g().m11_pastResults_MoreInfo_ScorePercent), "67%");
  EXPECT_TRUE(g().m11_pastResults_MoreInfo_LastTenResults->ActiveSelf());
  EXPECT_FALSE(g().m11_pastResults_MoreInfo_NoPastResults_Text->ActiveSelf());
  ASSERT_EQ(g().m11_pastResults_MoreInfo_Boxes.size(), 10u);
  for (std::size_t j = 0; j < 10; ++j) {
    SCOPED_TRACE(j);
    const std::vector<platform::Image*> images = g().m11_pastResults_MoreInfo_Boxes[j]->ImagesInChildren(true);
    // The checks below rely on this order: the first image is the box's fill, the second the mark
    // on it. Stopping here on another count keeps the indexing in range.
    ASSERT_EQ(images.size(), 2u);
    if (j == 0) {
      EXPECT_EQ(images[0]->color, GameController::lightRed);
      EXPECT_TRUE(images[1]->enabled);
      EXPECT_EQ(images[1]->sprite, g().incorrectWhiteImageFaded);
    } else if (j < 3) {
      EXPECT_EQ(images[0]->color, GameController::lightGreen);
      EXPECT_TRUE(images[1]->enabled);
      EXPECT_EQ(images[1]->sprite, g().correctWhiteImageFaded);
    } else {
      EXPECT_EQ(images[0]->color, g().backgroundColor);
      EXPECT_FALSE(images[1]->enabled);
    }
  }

  // Fewer answers later: the boxes no longer filled fall back to empty.
  History(26, "1:");
  // The table is not updated in between, so the panel call itself has to read the new history for
  // the boxes.
  g().UpdatePastResultsMoreInfo(E(26));
  const auto second = g().m11_pastResults_MoreInfo_Boxes[1]->ImagesInChildren(true);
  EXPECT_EQ(second[0]->color, g().backgroundColor);
  EXPECT_FALSE(second[1]->enabled);
}

// One right of eight is 12.5 percent. The panel rounds the half away from zero to 13, the cell
// rounds it to the even 12, so the two texts differ on purpose and cannot share one rounding.
TEST_F(PastResults, PanelAndCellRoundOneEighthDifferently) {
  History(6, "1:0:0:0:0:0:0:0:");
  g().UpdateHighScoresOnPeriodicTable(0);
  g().UpdatePastResultsMoreInfo(E(6));
  EXPECT_EQ(Text(g().m11_pastResults_MoreInfo_ScorePercent), "13%");
  // Carbon is the chosen element by now, so its cell carries the unfaded form of the text.
  EXPECT_EQ(E(6).MenuElementStandard_PastScoreText->text, "12<alpha=#BB> %");
}

TEST_F(PastResults, WithoutHistoryThePanelSaysSoAndShowsNoPercentage) {
  g().UpdateHighScoresOnPeriodicTable(0);
  g().UpdatePastResultsMoreInfo(E(79));
  EXPECT_FALSE(g().m11_pastResults_MoreInfo_LastTenResults->ActiveSelf());
  EXPECT_TRUE(g().m11_pastResults_MoreInfo_NoPastResults_Text->ActiveSelf());
  // The percentage label lives in the hidden group.
  EXPECT_TRUE(g().m11_pastResults_MoreInfo_ScorePercent->IsDescendantOf(*g().m11_pastResults_MoreInfo_LastTenResults));
  EXPECT_EQ(E(79).MenuElementStandard_PastScoreText->text, "");
}

// A chosen cell gets an outlined white symbol, a larger size limit (40 instead of 35) and an
// unfaded percentage. Choosing another has to undo all three on the old cell, or two cells would
// look chosen at once.
TEST_F(PastResults, ChoosingAnotherElementRestoresThePreviousCellAndFramesTheNewOne) {
  History(8, "1:0:1:");
  History(26, "1:");
  g().UpdateHighScoresOnPeriodicTable(0);
  g().UpdatePastResultsMoreInfo(E(8));
  EXPECT_EQ(g().currentPastResultsElementNumber, 8);
  EXPECT_EQ(Symbol(8).text, "<material=\"Cambay Bold TMP - Outline 2\"><color=\"white\">O");
  EXPECT_FLOAT_EQ(Symbol(8).fontSizeMax, 40);
  EXPECT_EQ(E(8).MenuElementStandard_PastScoreText->text, "67<alpha=#BB> %");

  g().UpdatePastResultsMoreInfo(E(26));
  EXPECT_EQ(g().currentPastResultsElementNumber, 26);
  EXPECT_EQ(Symbol(8).text, "O");
  EXPECT_FLOAT_EQ(Symbol(8).fontSizeMax, 35);
  EXPECT_EQ(E(8).MenuElementStandard_PastScoreText->text, "<alpha=#88>67<alpha=#44><size=85%> %");
  EXPECT_EQ(Symbol(26).text, "<material=\"Cambay Bold TMP - Outline 2\"><color=\"white\">Fe");
  platform::UiNode* frame = g().m11_pastResults_MoreInfo_Selection;
  // World positions can be compared whatever parents the frame and the cell have.
  const platform::Vector2 at = frame->WorldPosition();
  const platform::Vector2 cell = E(26).MenuElementStandard->WorldPosition();
  EXPECT_NEAR(at.x, cell.x, 1e-3f);
  EXPECT_NEAR(at.y, cell.y, 1e-3f);
  EXPECT_EQ(frame->image()->color, Fill(26).color);
  // Iron and oxygen are on different rows and columns: the frame really moved to iron's cell.
  EXPECT_GT(std::abs(cell.x - E(8).MenuElementStandard->WorldPosition().x), 100);
}

// --- the whole game, by taps


void TapButton(testing::DriverHarness& h, const std::string& name) {
  // The reply names what the tap landed on, so a button covered by something else fails here
  // rather than at a later check.
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", name}})["hit"], name);
  // Buttons do not respond while a menu is moving in, so the next tap has to wait for this.
  testing::SettleInput(h);
}

bool CanvasEnabled(testing::DriverHarness& h, const std::string& name) {
  return h.Ok({{"cmd", "get"}, {"name", name}})["canvas"]["enabled"];
}

// A store with histories for multiple choice, names to atomic numbers.
std::string SeededStore() {
  // The local store goes out of scope on return, before the caller starts the game on the same
  // path.
  const std::string path = testing::TempPath("past_results.sqlite");
  platform::Log log(false);
  auto store = platform::PreferencesStore::Open(path, log);
  store->SetString("MC:NZ:1:Ans", "1:1:0:");
  store->SetString("MC:NZ:8:Ans", "0:1:1:1:");
  // Oxygen's other history would give 0 percent, so the 75 expected later shows that the
  // multiple-choice one was read.
  store->SetString("PT:NZ:8:Ans", "0:");
  return path;
}

TEST(PastResultsScenario, OpenedFromTheLevelMenuItGrowsOverItChoosesByTapAndCancelReturns) {
  testing::DriverHarness h({"--dt", "0.02", "--lang", "English", "--prefs", SeededStore()});
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  TapButton(h, "m1_Start_Button");
  TapButton(h, "m2_Next_Button");
  TapButton(h, "m2_Select_Button");
  TapButton(h, "m3_Select_Button");
  ASSERT_EQ(State(h)["currentMenu"], 4);

  // Tapped without settling, unlike the buttons before, to catch the box while it is still
  // growing.
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "pastResultsButton"}})["hit"], "pastResultsButton");
  h.Ok({{"cmd", "advance"}, {"seconds", 0.2}});  // the button's press is over, the box is growing
  EXPECT_TRUE(CanvasEnabled(h, "menu4")) << "the level menu stays visible under the growing box";
  EXPECT_TRUE(CanvasEnabled(h, "m11_pastResultsCanvas"));
  const json growing = h.Ok({{"cmd", "get"}, {"name", "m11_pastResults_TransitionScaler"}});
  EXPECT_LT(growing["localScale"][0].get<float>(), 1.0f);
  EXPECT_FALSE(State(h)["canClickButtons"]);
  // From here the entrance is over: input is open again, the scale is exactly 1 and the level
  // menu's canvas is off.
  testing::SettleInput(h);
  json s = State(h);
  EXPECT_EQ(s["currentMenu"], 11);
  EXPECT_EQ(s["previousMenuBeforePastResultsMenu"], 4);
  EXPECT_FALSE(CanvasEnabled(h, "menu4"));
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "pastResultsButton"}})["activeSelf"], false);
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "m11_pastResults_TransitionScaler"}})["localScale"][0], 1);
  // Nothing has been chosen yet, and the first visit starts with hydrogen.
  EXPECT_EQ(s["currentPastResultsElementNumber"], 1);
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "m11_pastResults_MoreInfo_AtomicName"}})["label"]["text"], "Hydrogen");
  EXPECT_EQ(h.Ok({{"cmd", "element"}, {"z", 8}})["element"]["FractionCorrect"], 0.75);

  // A tap on oxygen's cell fills the panel with oxygen's multiple-choice history.
  h.Ok({{"cmd", "sounds"}});
  // The lookup is narrowed to the menu's own table by naming its parent.
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "Cell_8_O"}, {"within", "m4_periodicTableMenuStandardParent"}})["hit"],
            "Cell_8_O");
  h.Ok({{"cmd", "advance"}, {"seconds", 0.5}});
  EXPECT_EQ(State(h)["currentPastResultsElementNumber"], 8);
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "m11_pastResults_MoreInfo_AtomicName"}})["label"]["text"], "Oxygen");
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "m11_pastResults_MoreInfo_ScorePercent"}})["label"]["text"], "75%");
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "m11_pastResults_MoreInfo"}})["localScale"][0], 1) << "pulse ended";
  const json sounds = h.Ok({{"cmd", "sounds"}})["sounds"];
  ASSERT_EQ(sounds.size(), 1u) << sounds.dump();
  EXPECT_EQ(sounds[0]["cue"], "button");

  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "m11_pastResults_Cancel_Button"}})["hit"],
            "m11_pastResults_Cancel_Button");
  // One frame and no settling: the level menu has to be back and taking input at once.
  h.Ok({{"cmd", "frames"}, {"n", 1}, {"dt", 0.02}});
  s = State(h);
  EXPECT_EQ(s["currentMenu"], 4);
  EXPECT_TRUE(s["canClickButtons"]) << "no entrance on the way back";
  EXPECT_TRUE(CanvasEnabled(h, "menu4"));
  EXPECT_FALSE(CanvasEnabled(h, "m11_pastResultsCanvas"));

  // The chosen element is kept for the next visit.
  TapButton(h, "pastResultsButton");
  EXPECT_EQ(State(h)["currentPastResultsElementNumber"], 8);
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "m11_pastResults_MoreInfo_AtomicName"}})["label"]["text"], "Oxygen");
}

}  // namespace
}  // namespace valence

namespace valence {
namespace {

// Edges instead of a size, so that gaps are plain subtractions; x0 and y0 are the lower values on
// each axis.
struct CornerRect {
  double x0, y0, x1, y1;
};

CornerRect CornerWorldRect(testing::DriverHarness& h, const std::string& name) {
  // The reply lists x, y, width and height, in that order.
  const json r = h.Ok({{"cmd", "get"}, {"name", name}})["worldRect"];
  const double x = r[0], y = r[1], w = r[2], hgt = r[3];
  return {x, y, x + w, y + hgt};
}

// The clear distance between two rectangles at their nearest.
double CornerGap(const CornerRect& a, const CornerRect& b) {
  // On each axis at most one difference is positive, and overlap counts as 0. Rectangles side by
  // side give the plain distance, a diagonal pair 30 and 40 apart gives 50, and overlapping ones
  // give 0.
  return std::hypot(std::max({0.0, a.x0 - b.x1, b.x0 - a.x1}), std::max({0.0, a.y0 - b.y1, b.y0 - a.y1}));
}

// The box's corner holds the close cross, the screen's corner the settings button: at every shape of
// screen the two stand a clear gap apart (half the cross's side), and the box's sides keep clear of the
// corner buttons by the margin those keep from the screen's top.
TEST(PastResultsScenario, TheCloseCrossAndTheCornerButtonsStandClearAtEveryShape) {
  for (const char* screen : {"1920x1080", "2340x1080", "1280x800", "1024x768", "1080x1920"}) {
    SCOPED_TRACE(screen);
    // Each shape starts a new game, so no layout or menu state carries over from the one before.
    testing::DriverHarness h({"--dt", "0.02", "--lang", "English", "--screen", screen});
    h.Ok({{"cmd", "advance"}, {"seconds", 3}});
    TapButton(h, "m1_Start_Button");
    TapButton(h, "m2_Select_Button");
    TapButton(h, "m3_Select_Button");
    TapButton(h, "pastResultsButton");
    ASSERT_EQ(State(h)["currentMenu"], 11);
    const CornerRect cross = CornerWorldRect(h, "m11_pastResults_Cancel_Button");
    const CornerRect gear = CornerWorldRect(h, "settingsButton");
    const CornerRect back = CornerWorldRect(h, "backButton");
    const CornerRect box = CornerWorldRect(h, "m11_pastResults_BackgroundBox");
    // Limits in these units grow and shrink with the layout: if the button measures 65 in world
    // coordinates, a unit is 0.5 and the 48 below asks for 24.
    const double unit = (gear.x1 - gear.x0) / 130;  // the settings button is 130 units wide
    EXPECT_GE(CornerGap(cross, gear), 48 * unit);
    // The difference is signed, so a box reaching under the button gives a negative number and
    // fails.
    EXPECT_GE(gear.x0 - box.x1, 34.5 * unit) << "the settings button beside the box";
    EXPECT_GE(box.x0 - back.x1, 34.5 * unit) << "the back button beside the box";
    // The cross stays in the box's corner.
    EXPECT_LT(box.x1 - cross.x1, 40 * unit);
    // Without these upper limits the cross could meet the gap above simply by moving inward, away
    // from the corner.
    EXPECT_LT(cross.y0 - box.y0, 40 * unit);
  }
}

}  // namespace
}  // namespace valence
