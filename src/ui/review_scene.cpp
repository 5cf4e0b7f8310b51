// SPDX-License-Identifier: GPL-3.0-or-later
// The scene wiring of review mode: its objects are found by name where the scene has them, so that
// scenes without them (tests' small ones) still bind.

#include <string>

#include "localization/review_strings.h"
#include "platform/core/frame_tasks.h"
#include "quiz/game_controller.h"
#include "ui/label_access.h"

namespace valence {

void GameController::BindReviewScene(UiNode& root) {
  m4_Page_Review = root.Find("m4_Page_Review");
  m4_Review_Title = root.Find("m4_Review_Title");
  m4_Review_Count = root.Find("m4_Review_Count");
  m4_Review_Status = root.Find("m4_Review_Status");
  m4_Review_Detail = root.Find("m4_Review_Detail");
  m4_Review_MiniTable = root.Find("m4_Review_MiniTable");
  menu12_knowledgeMap = root.Find("menu12_knowledgeMap");
  m1_KnowledgeMap_Button = root.Find("m1_KnowledgeMap_Button");
  // The window's title names the map as it names the menus.
  if (menu12_knowledgeMap) {
    if (UiNode* title = menu12_knowledgeMap->Find("m12_Title")) menuTitleLabels.push_back({kKnowledgeMapMenu, title});
  }
  if (m1_KnowledgeMap_Button && m1_KnowledgeMap_Button->button()) {
    m1_KnowledgeMap_Button->button()->AddListener([this] { ClickKnowledgeMapButton(); });
  }
  // The title's caption follows the language, however it was changed.
  services.tasks.AddFrameStep([this, shown = static_cast<const GameLanguage*>(nullptr)]() mutable {
    if (!m1_KnowledgeMap_Button || !currentLanguage || shown == currentLanguage) return;
    shown = currentLanguage;
    SetLabelText(m1_KnowledgeMap_Button->Find("m1_KnowledgeMap_Text"),
                 ShapeForCurrentLanguage(std::string(ReviewStringsFor(currentLanguage->name).mapButton)));
  });
}

}  // namespace valence
