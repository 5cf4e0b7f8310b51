// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/preferences_store.h"
#include "support/driver_harness.h"
#include "support/game_fixture.h"

namespace valence {
namespace {

using nlohmann::json;
using platform::UiNode;
using testing::DriverHarness;

// Start-up builds the scrollers and turns them to the stored pages within its first frames; input opens
// when the title's entrance has played.
void StartScrollers(DriverHarness& h) { h.Ok({{"cmd", "advance"}, {"seconds", 3}}); }

// Down the menu path by taps, from the title to `menu`.
void GoTo(DriverHarness& h, int menu) {
  const char* buttons[] = {"m1_Start_Button", "m2_Select_Button", "m3_Select_Button"};
  for (int i = 0; i < menu - 1; ++i) {
    h.Ok({{"cmd", "tap"}, {"name", buttons[i]}});
    h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  }
  ASSERT_EQ(h.Ok({{"cmd", "state"}})["state"]["currentMenu"], menu);
}

int Page(DriverHarness& h, const std::string& scroller) {
  return h.Ok({{"cmd", "state"}})["state"][scroller]["_currentPage"].get<int>();
}

int PageSounds(DriverHarness& h) {
  int n = 0;
  const json r = h.Ok({{"cmd", "sounds"}});
  for (const json& cue : r["sounds"]) n += cue["cue"] == "page" ? 1 : 0;
  return n;
}

// The pages whose dot is lit (drawn at the selected size) under each pager, in page order.
std::vector<int> LitDots(DriverHarness& h, const std::string& menu, int pages) {
  std::vector<int> lit;
  for (int i = 0; i < pages; ++i) {
    const json dot = h.Ok({{"cmd", "get"}, {"name", menu + "_PageIcon_" + std::to_string(i)}});
    if (dot["size"] == json::array({26, 26})) lit.push_back(i);
  }
  return lit;
}

bool Interactable(DriverHarness& h, const std::string& name) {
  return h.Ok({{"cmd", "get"}, {"name", name}})["button"]["interactable"].get<bool>();
}

TEST(PagedMenus, ButtonsTurnThePagesUpToTheEnd) {
  DriverHarness h({"--dt", "0.02"});
  StartScrollers(h);
  GoTo(h, 2);
  h.Ok({{"cmd", "sounds"}});
  EXPECT_FALSE(Interactable(h, "m2_Prev_Button"));
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "m2_Next_Button"}})["hit"], "m2_Next_Button");
  h.Ok({{"cmd", "tap"}, {"name", "m2_Next_Button"}});
  EXPECT_EQ(Page(h, "m2_Scroller"), 2);
  EXPECT_FALSE(Interactable(h, "m2_Next_Button"));
  EXPECT_TRUE(Interactable(h, "m2_Prev_Button"));
  // The next button at the end takes no click.
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "m2_Next_Button"}})["hit"], nullptr);
  EXPECT_EQ(PageSounds(h), 2);
  h.Ok({{"cmd", "advance"}, {"seconds", 2}});
  // The text-input page is in the window.
  const json page = h.Ok({{"cmd", "get"}, {"name", "m2_Page_TextInput"}})["worldRect"];
  const json window = h.Ok({{"cmd", "get"}, {"name", "m2_Scroller"}})["worldRect"];
  EXPECT_NEAR(page[0].get<double>(), window[0].get<double>(), 1);
  // The select button takes the format of the page shown.
  h.Ok({{"cmd", "tap"}, {"name", "m2_Select_Button"}});
  EXPECT_EQ(h.Ok({{"cmd", "state"}})["state"]["currentGameFormat"], "TI");
}

TEST(PagedMenus, AQuickSwipeTurnsOnePageAndASlowDragSnapsToTheNearest) {
  DriverHarness h({"--dt", "0.02"});
  StartScrollers(h);
  GoTo(h, 4);
  h.Ok({{"cmd", "sounds"}});
  // 200 units in a tenth of a second: one page on, although the content moved a fifth of a page.
  h.Ok({{"cmd", "drag"}, {"name", "m4_Scroller"}, {"dx", -200}, {"seconds", 0.1}});
  EXPECT_EQ(Page(h, "m4_Scroller"), 1);
  EXPECT_EQ(PageSounds(h), 1);
  h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  // The same distance slowly: back to the same page, silently.
  h.Ok({{"cmd", "drag"}, {"name", "m4_Scroller"}, {"dx", -200}, {"seconds", 1}});
  EXPECT_EQ(Page(h, "m4_Scroller"), 1);
  h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  // Slowly across one and a half pages: the nearest page is two on.
  h.Ok({{"cmd", "drag"}, {"name", "m4_Scroller"}, {"dx", -1600}, {"seconds", 1}});
  EXPECT_EQ(Page(h, "m4_Scroller"), 3);
  EXPECT_EQ(PageSounds(h), 0);
  h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  // A quick swipe to the right goes back one page.
  h.Ok({{"cmd", "drag"}, {"name", "m4_Scroller"}, {"dx", 200}, {"seconds", 0.1}});
  EXPECT_EQ(Page(h, "m4_Scroller"), 2);
  EXPECT_EQ(PageSounds(h), 1);
  // The dots follow the page.
  h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "m4_PageIcon_2"}})["size"], json::array({26, 26}));
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "m4_PageIcon_3"}})["size"], json::array({16, 16}));
  // Starting the quiz takes the level of the page and stores the three pages.
  h.Ok({{"cmd", "tap"}, {"name", "m4_Start_Button"}});
  h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  EXPECT_EQ(h.Ok({{"cmd", "state"}})["state"]["currentLevel"]["levelNum"], 2);
  const json stored = h.Ok({{"cmd", "prefs"}})["prefs"];
  EXPECT_EQ(stored["currentLevel"]["value"], "2");
  EXPECT_EQ(stored["currentGameFormat"]["value"], "PT");
  EXPECT_EQ(stored["currentGameType"]["value"], "NZ");
}

// A swipe while the main button fades out leaves the chosen page where it was, for every paged menu.
TEST(PagedMenus, SwipesOnAMenuBeingLeftAreIgnored) {
  const struct {
    int menu;
    const char* scroller;
    const char* button;
    int pages;
  } menus[] = {{2, "m2_Scroller", "m2_Select_Button", 3},
               {3, "m3_Scroller", "m3_Select_Button", 6},
               {4, "m4_Scroller", "m4_Start_Button", 27}};
  for (const auto& m : menus) {
    SCOPED_TRACE(m.scroller);
    DriverHarness h({"--dt", "0.02"});
    StartScrollers(h);
    GoTo(h, m.menu);
    const std::string menu = "m" + std::to_string(m.menu);
    // On the menu shown a quick swipe turns the page: the same swipe below is one the pager would take.
    h.Ok({{"cmd", "drag"}, {"name", m.scroller}, {"dx", -300}, {"seconds", 0.06}});
    h.Ok({{"cmd", "advance"}, {"seconds", 1}});
    ASSERT_EQ(Page(h, m.scroller), 1);
    const json pageShown = Get(h, menu + "_Content");

    ASSERT_EQ(h.Ok({{"cmd", "tap"}, {"name", m.button}})["hit"], m.button);
    h.Ok({{"cmd", "drag"}, {"name", m.scroller}, {"dx", -300}, {"seconds", 0.06}});
    EXPECT_EQ(Page(h, m.scroller), 1) << "turned while the menu was being left";
    h.Ok({{"cmd", "advance"}, {"seconds", 3}});
    ASSERT_NE(State(h)["currentMenu"], m.menu);

    // Back on the menu, it shows the page that was chosen, at rest, with its dot.
    ASSERT_EQ(h.Ok({{"cmd", "tap"}, {"name", "backButton"}})["hit"], "backButton");
    h.Ok({{"cmd", "advance"}, {"seconds", 3}});
    ASSERT_EQ(State(h)["currentMenu"], m.menu);
    EXPECT_EQ(Page(h, m.scroller), 1);
    EXPECT_EQ(LitDots(h, menu, m.pages), std::vector<int>{1});
    EXPECT_EQ(Get(h, menu + "_Content")["localPosition"], pageShown["localPosition"]);
  }
}

// A drag under way when the main button is pressed some other way (a key) is let go of as well.
TEST(PagedMenus, ADragUnderWayWhenTheMenuIsLeftDoesNotTurnIt) {
  DriverHarness h({"--dt", "0.02"});
  StartScrollers(h);
  GoTo(h, 2);
  platform::EventSystem& events = h.App().Events();
  const json rect = Get(h, "m2_Scroller")["worldRect"];
  const platform::Vector2 centre{rect[0].get<float>() + rect[2].get<float>() / 2,
                                 rect[1].get<float>() + rect[3].get<float>() / 2};
  events.PointerDown(centre);
  events.PointerMove({centre.x - 100, centre.y});
  h.Ok({{"cmd", "frames"}, {"n", 1}});
  h.Game().ClickSelectMenu2();
  events.PointerMove({centre.x - 300, centre.y});
  h.Ok({{"cmd", "frames"}, {"n", 1}});
  events.PointerUp({centre.x - 300, centre.y});
  EXPECT_EQ(Page(h, "m2_Scroller"), 0);
  EXPECT_EQ(State(h)["currentGameFormat"], "PT");
  h.Ok({{"cmd", "advance"}, {"seconds", 2}});
  ASSERT_EQ(State(h)["currentMenu"], 3);
  EXPECT_EQ(Get(h, "m2_Content")["localPosition"][0], 1000.0);
}

TEST(PagedMenus, TheChosenPagesAreRestoredAtTheNextStart) {
  const std::string prefs = testing::TempPath("scroller_pages.sqlite");
  {
    DriverHarness h({"--prefs", prefs});
    StartScrollers(h);
    EXPECT_EQ(Page(h, "m2_Scroller"), 0);
    EXPECT_EQ(Page(h, "m3_Scroller"), 0);
    EXPECT_EQ(Page(h, "m4_Scroller"), 0);
    EXPECT_EQ(LitDots(h, "m2", 3), std::vector<int>{0});
    EXPECT_EQ(LitDots(h, "m3", 6), std::vector<int>{0});
    EXPECT_EQ(LitDots(h, "m4", 27), std::vector<int>{0});
    GameController& g = h.Game();
    g.currentGameFormat = &GameController::textInputGameFormat;
    g.currentGameType = &GameController::atomicWeightToName;
    g.currentLevel = &GameController::level26;
    g.SaveScrollerPositions();
    const json stored = h.Ok({{"cmd", "prefs"}})["prefs"];
    EXPECT_EQ(stored["currentGameFormat"], (json{{"kind", "string"}, {"value", "TI"}}));
    EXPECT_EQ(stored["currentGameType"], (json{{"kind", "string"}, {"value", "WN"}}));
    EXPECT_EQ(stored["currentLevel"], (json{{"kind", "string"}, {"value", "26"}}));
  }
  DriverHarness h({"--prefs", prefs});
  StartScrollers(h);
  EXPECT_EQ(Page(h, "m2_Scroller"), 2);
  EXPECT_EQ(Page(h, "m3_Scroller"), 5);
  EXPECT_EQ(Page(h, "m4_Scroller"), 9);  // the random-20 level sits on page 9
  // The dots show the restored pages, not the first ones.
  EXPECT_EQ(LitDots(h, "m2", 3), std::vector<int>{2});
  EXPECT_EQ(LitDots(h, "m3", 6), std::vector<int>{5});
  EXPECT_EQ(LitDots(h, "m4", 27), std::vector<int>{9});
  EXPECT_FALSE(Interactable(h, "m2_Next_Button"));
  EXPECT_FALSE(Interactable(h, "m3_Next_Button"));
  EXPECT_TRUE(Interactable(h, "m4_Next_Button"));
  EXPECT_TRUE(Interactable(h, "m4_Prev_Button"));
}

TEST(PagedMenus, EveryLevelPageShowsItsElementsLit) {
  DriverHarness h;
  StartScrollers(h);
  GameController& g = h.Game();
  UiNode* content = g.m4_Scroller->scrollView()->content;
  ASSERT_EQ(content->ChildCount(), 27);
  for (int page = 1; page < 27; ++page) {
    const PeriodicTableSpecs& level = *g.levels[static_cast<std::size_t>(page)];
    UiNode* table = content->Child(page)->Find("MiniTable");
    ASSERT_EQ(table->ChildCount(), 118);
    int lit = 0;
    for (int z = 1; z <= 118; ++z) {
      lit += table->Find("Mini_" + std::to_string(z))->image()->sprite == "cell_thin" ? 1 : 0;
    }
    const int expected = &level == &GameController::level26 ? 20 : static_cast<int>(level.questions.size());
    EXPECT_EQ(lit, expected) << "page " << page;
  }
  // Group 1: hydrogen is lit, helium is not.
  UiNode* group1 = content->Child(15)->Find("MiniTable");
  EXPECT_EQ(group1->Find("Mini_1")->image()->sprite, "cell_thin");
  EXPECT_EQ(group1->Find("Mini_2")->image()->sprite, "square");
}

// --- the controller side, over the small scene

struct Restore : ::testing::Test {
  void SetUp() override {
    f.Start();
    f.Frames(2);
  }
  void Run() {
    f.tasks.Start(f.game->ShowPreviousQuestionAnswerConfig_IE());
    f.Frames(1);
  }
  testing::GameFixture f;
};

TEST_F(Restore, StoredChoicesTurnTheScrollersAndNonsenseTurnsThemToTheFirstPage) {
  struct Case {
    const char* format;
    const char* type;
    const char* level;
    int formatPage, typePage, levelPage;
  };
  const Case cases[] = {
      {"MC", "SN", "9", 1, 4, 10},  // level 9 (period 3) is on page 10
      {"PT", "NZ", "0", 0, 0, 0},   // the custom level
      {"TI", "NW", "25", 2, 2, 26},
      {"mc", "Name to AtomicSymbol", "09", 0, 0, 0},
      {"", "", "-1", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.format << " " << c.type << " " << c.level);
    f.prefs->SetString("currentGameFormat", c.format);
    f.prefs->SetString("currentGameType", c.type);
    f.prefs->SetString("currentLevel", c.level);
    f.game->m2_ScrollSnapRect.SetPage(2);
    f.game->m3_ScrollSnapRect.SetPage(3);
    f.game->m4_ScrollSnapRect.SetPage(5);
    Run();
    EXPECT_EQ(f.game->m2_ScrollSnapRect._currentPage, c.formatPage);
    EXPECT_EQ(f.game->m3_ScrollSnapRect._currentPage, c.typePage);
    EXPECT_EQ(f.game->m4_ScrollSnapRect._currentPage, c.levelPage);
  }
}

TEST_F(Restore, WaitsAFrameAndLeavesTheChoicesAlone) {
  f.prefs->SetString("currentGameType", "WN");
  f.tasks.Start(f.game->ShowPreviousQuestionAnswerConfig_IE());
  EXPECT_EQ(f.game->m3_ScrollSnapRect._currentPage, 0);
  f.Frames(1);
  EXPECT_EQ(f.game->m3_ScrollSnapRect._currentPage, 5);
  EXPECT_FALSE(f.game->m3_Next_Button->button()->interactable);
  EXPECT_EQ(f.game->currentGameType, nullptr);
}

TEST_F(Restore, NothingStoredMeansTheFirstPages) {
  Run();
  EXPECT_EQ(f.game->m2_ScrollSnapRect._currentPage, 0);
  EXPECT_EQ(f.game->m3_ScrollSnapRect._currentPage, 0);
  EXPECT_EQ(f.game->m4_ScrollSnapRect._currentPage, 0);
  EXPECT_FALSE(f.game->m4_Prev_Button->button()->interactable);
}

TEST_F(Restore, SavingWithoutAChoiceKeepsWhatWasStored) {
  f.prefs->SetString("currentGameType", "ZN");
  f.game->currentGameFormat = &GameController::multipleChoiceGameFormat;
  f.game->currentLevel = &GameController::level0;
  f.game->SaveScrollerPositions();
  EXPECT_EQ(f.prefs->GetString("currentGameFormat", ""), "MC");
  EXPECT_EQ(f.prefs->GetString("currentGameType", ""), "ZN");
  EXPECT_EQ(f.prefs->GetString("currentLevel", ""), "0");
}

}  // namespace
}  // namespace valence
