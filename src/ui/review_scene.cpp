// SPDX-License-Identifier: GPL-3.0-or-later
// The scene wiring of review mode: its objects are found by name where the scene has them, so that
// scenes without them (tests' small ones) still bind.

#include <string>

#include "quiz/game_controller.h"

namespace valence {

void GameController::BindReviewScene(UiNode& root) {
  m4_Page_Review = root.Find("m4_Page_Review");
  m4_Review_Title = root.Find("m4_Review_Title");
  m4_Review_Count = root.Find("m4_Review_Count");
  m4_Review_Status = root.Find("m4_Review_Status");
  m4_Review_Detail = root.Find("m4_Review_Detail");
  m4_Review_MiniTable = root.Find("m4_Review_MiniTable");
}

}  // namespace valence
