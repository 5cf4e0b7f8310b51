/*
 * Assembles the end screen's node tree by hand, for tests that need its objects without loading a
 * scene. Each node is created through its parent, and the reference that comes back is used to
 * attach images, labels and buttons or to create further children. Nothing checks what the two
 * given nodes already hold.
 */
#include "support/end_screen_scene.h"

namespace valence::testing {

using platform::UiNode;

void AddEndScreen(UiNode& root, UiNode& menu6) {
  UiNode& shared = root.CreateChild("sharedButtons");
  for (const char* name : {"backButton", "settingsButton", "pastResultsButton"}) {
    UiNode& button = shared.CreateChild(name);
    button.AddImage("panel");
    button.AddButton();
    button.CreateChild("Label").AddLabel();
  }
  menu6.CreateChild("e_WhiteFade").AddImage("panel");
  menu6.CreateChild("e_score").AddLabel();
  UiNode& badge = menu6.CreateChild("e_newHighScore");
  badge.AddImage("pill");
  badge.CreateChild("e_newHighScore_Text").AddLabel();
  menu6.CreateChild("e_BackFade").AddImage("panel");
  UiNode& scroller = menu6.CreateChild("e_Scroller");
  scroller.sizeDelta = {1830, 600};
  scroller.pivot = {0.5f, 1};
  UiNode& content = scroller.CreateChild("e_Scroll_Content");
  content.SetAnchors({0.5f, 1}, {0.5f, 1});
  content.sizeDelta = {1830, 100};
  platform::GridLayout& grid = content.AddGridLayout();
  grid.cellSize = {600, 70};
  grid.spacing = {10, 10};
  // Three cells and two gaps take 3 * 600 + 2 * 10 = 1820 units, which fits the content's width of
  // 1830.
  grid.columns = 3;
  // The scroll view gets a plain pointer to its own child, so the content node must stay in place
  // while the view uses it.
  scroller.AddScrollView().content = &content;

  UiNode& row = menu6.CreateChild("endElementTemplate");
  // Inactive, since it is the pattern for rows and not a row of the list.
  row.SetActive(false);
  row.AddImage("panel");
  row.CreateChild("Background").AddImage("panel");
  UiNode& inner = row.CreateChild("Inner");
  inner.CreateChild("Number").AddLabel();
  UiNode& questionBack = inner.CreateChild("QuestionBack");
  questionBack.AddImage("panel");
  questionBack.CreateChild("Question").AddLabel();
  inner.CreateChild("Answer").AddLabel();
  inner.CreateChild("Mark").AddImage("tick");

  UiNode& rate = menu6.CreateChild("e_RateApp");
  rate.SetActive(false);
  rate.AddImage("pill");
  rate.AddButton();
  rate.CreateChild("e_rateTheApp_Text").AddLabel();
  UiNode& restart = menu6.CreateChild("e_Restart");
  restart.AddImage("pill");
  restart.AddButton();
  restart.CreateChild("restart_Text").AddLabel();
}

}  // namespace valence::testing
