// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace valence {
namespace {

using platform::UiNode;
using testing::GameFixture;
using BT = GameController::ButtonTransition;

// Started and past the title's entrance.
struct Started : GameFixture {
  Started() {
    Start();
    Frames(30);
  }
};

// Asks for the target without switching menus. Menus 0 and 6 depend on the current level: the
// custom level leads to 10, any other level to 4, and menu 6 without a level to 4 as well.
TEST(BackTarget, FollowsTheTable) {
  Started f;
  GameController& g = *f.game;
  // Menus 8 and 11 return to a remembered menu. The rows for them below expect exactly these two
  // values, 6 and 10.
  g.previousMenuBeforeSettingsMenu = 6;
  g.previousMenuBeforePastResultsMenu = 10;
  const PeriodicTableSpecs* custom = g.levels[0];
  // The index into levels is the level's page, not its number: the period 3 level has number 9 and
  // sits at index 10.
  const PeriodicTableSpecs* period3 = g.levels[10];
  const struct {
    int menu;
    const PeriodicTableSpecs* level;
    int target;
  } table[] = {
      {0, custom, 10},  {0, period3, 4},  {6, custom, 10},  {6, period3, 4}, {6, nullptr, 4},
      {2, period3, 1},  {3, period3, 2},  {4, custom, 3},   {7, period3, 8}, {8, period3, 6},
      {10, custom, 4},  {11, period3, 10}, {1, period3, GameController::kNoBackTarget},
      // Numbers that are no menu go back like the quiz does.
      {5, custom, 10},  {9, period3, 4},  {42, period3, 4}, {-3, custom, 10},
  };
  for (const auto& row : table) {
    g.currentLevel = row.level;
    EXPECT_EQ(g.BackTarget(row.menu), row.target) << "menu " << row.menu;
  }
}

TEST(ShowMenu, ReturningFromPastResultsUnlocksAtOnce) {
  Started f;
  GameController& g = *f.game;
  // From the past results: no entrance, so input is free within the call.
  g.currentMenu = 11;
  // ShowMenu takes currentMenu as the menu being left, which is why 11 is set first. Start runs
  // the task up to its first wait, so the results can be checked without a frame.
  f.tasks.Start(g.ShowMenu(4, BT::None, nullptr, false));
  EXPECT_EQ(g.currentMenu, 4);
  EXPECT_TRUE(g.canClickButtons);
  // From anywhere else the main button's entrance keeps input locked for a while.
  f.tasks.Start(g.ShowMenu(3, BT::None, nullptr, false));
  // The call before left currentMenu at 4, so this one does not come from the past results: it
  // locks input and begins the button's entrance below full size.
  EXPECT_FALSE(g.canClickButtons);
  EXPECT_LT(g.m3_Select_Button->localScale.x, 1.0f);
  f.Frames(10);
  EXPECT_TRUE(g.canClickButtons);
  EXPECT_EQ(g.m3_Select_Button->localScale.x, 1.0f);
}

TEST(ShowMenu, SecondArrivalOnTheEndScreenShowsItsBannerAgain) {
  Started f;
  GameController& g = *f.game;
  UiNode& end = *f.scene->Find("menu6_end");
  // The two nodes are created here and handed to the controller through its pointers, so the test
  // can watch which one ShowMenu turns on.
  UiNode& badge = end.CreateChild("e_newHighScore");
  UiNode& rate = end.CreateChild("e_RateApp");
  g.e_newHighScore = &badge;
  g.e_RateApp = &rate;
  // Marks the score transition as already shown, which makes the arrivals below repeat visits.
  g.hasShownEndScoreTransition = true;
  // The high score badge takes precedence: the first row asks for both and expects the badge
  // alone. The last row checks that what earlier rows showed is hidden again.
  const struct {
    bool isNewHighScore, showRateAppButton, badgeShown, rateShown;
  } table[] = {{true, true, true, false}, {false, true, false, true}, {false, false, false, false}};
  for (const auto& row : table) {
    g.isNewHighScore = row.isNewHighScore;
    g.showRateAppButton = row.showRateAppButton;
    f.tasks.Start(g.ShowMenu(6, BT::None, nullptr, false));
    f.Frames(10);
    EXPECT_EQ(badge.ActiveSelf(), row.badgeShown);
    EXPECT_EQ(rate.ActiveSelf(), row.rateShown);
    EXPECT_TRUE(end.canvas()->enabled);
  }
}

TEST(ShowMenu, LargePressRestoresTheButtonAndTheQuizLeavesNoLevelMenu) {
  Started f;
  GameController& g = *f.game;
  // Switched on by hand so that the later check proves something: the transition must turn this
  // canvas off although currentMenu is 0.
  g.menu4->canvas()->enabled = true;
  g.currentMenu = 0;  // a restart from a quiz leaves menu 0 with a large press
  UiNode* button = g.m4_Start_Button;
  f.tasks.Start(g.MenuButtonTransitionOut(button));
  f.Frames(1);
  EXPECT_LT(button->localScale.x, 1.0f);
  f.Frames(10);
  EXPECT_FALSE(g.menu4->canvas()->enabled);
  // The transition leaves the button faded out. Bringing it back is a separate step, done by the
  // MenuButtonFade call below.
  EXPECT_FLOAT_EQ(button->image()->color.a, 0.0f);
  // No frame runs between this call and the checks, so the alpha of image and label and the scale
  // must all be restored within it.
  f.tasks.Start(g.MenuButtonFade(button, true, true));
  EXPECT_FLOAT_EQ(button->image()->color.a, 1.0f);
  EXPECT_FLOAT_EQ(button->Find("m4_select_Text")->label()->color.a, 1.0f);
  EXPECT_EQ(button->localScale.x, 1.0f);
}

TEST(BackButtonTransition, OneScaleAtATimeAndNoneDuringAutoPlay) {
  Started f;
  GameController& g = *f.game;
  g.backButton->localScale = {1, 1, 1};
  g.BackButtonTransition(false);
  f.Frames(1);
  const float halfway = g.backButton->localScale.x;
  EXPECT_LT(halfway, 1.0f);
  // A new call takes over from where the running one is; the old one no longer pulls it down.
  g.BackButtonTransition(true);
  f.Frames(10);
  EXPECT_EQ(g.backButton->localScale.x, 1.0f);

  // The button is at full size here, so a shrink that was started in spite of auto play would show
  // after the ten frames.
  g.isAutoPlay = true;
  g.BackButtonTransition(false);
  f.Frames(10);
  EXPECT_EQ(g.backButton->localScale.x, 1.0f);
}

TEST(AdjustMenuLayout, RunsOnce) {
  Started f;
  GameController& g = *f.game;
  UiNode* scaler = g.m8_Scaler;
  ASSERT_TRUE(g.hasAdjustedMenuLayout);
  // A marker value the layout would overwrite. While the flag is set the call must leave -40
  // alone; once the flag is cleared the same call puts the offset back to 0.
  scaler->SetOffsetMax({0, -40});
  g.AdjustMenuLayout();
  EXPECT_EQ(scaler->OffsetMax().y, -40);
  g.hasAdjustedMenuLayout = false;
  g.AdjustMenuLayout();
  EXPECT_EQ(scaler->OffsetMax().y, 0);
}

TEST(ChoiceHandlers, LockedHandlersDoNothing) {
  Started f;
  GameController& g = *f.game;
  g.canClickButtons = false;
  g.ClickStartMenu1();
  g.ClickSettingsButton();
  g.ClickBackButton();
  // Input is opened again so that the second lock is tested alone: with canStartQuiz false, the
  // handler of menu 4 must still do nothing.
  g.canClickButtons = true;
  g.canStartQuiz = false;
  g.currentMenu = 4;
  g.ClickSelectMenu4();
  // Gives a switch that was wrongly started time to change the menu before the state is checked.
  f.Frames(10);
  EXPECT_EQ(g.currentMenu, 4);
  EXPECT_TRUE(g.currentGameMode.empty());
  EXPECT_EQ(g.currentLevel, nullptr);
  EXPECT_TRUE(f.audio->TakePlayed().empty());
}

}  // namespace
}  // namespace valence
