// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "platform/device/device_info.h"
#include "platform/store/preferences_store.h"
#include "platform/text/text_services.h"
#include "quiz/game_controller.h"
#include "ui/label_access.h"
#include "ui/scene_edits.h"

namespace valence {
// Shows the stored high score of a menu's level, or hides its block if none is stored. Menu 10
// uses the first level and menu 4 the page scrolled to, where a review page goes to
// UpdateReviewPage instead. Other menus change nothing.
void GameController::UpdateMenuDisplayedHighScore() {
  int page = 0;
  if (currentMenu == 10) {
    page = 0;
  } else if (currentMenu == 4) {
    page = m4_ScrollSnapRect._currentPage;
    if (IsReviewPage(page)) {
      UpdateReviewPage();
      return;
    }
  } else {
    return;
  }
  // A page without a level leaves the display as it was.
  if (page < 0 || page >= static_cast<int>(levels.size()) || !levels[static_cast<std::size_t>(page)]) return;
  const PeriodicTableSpecs& level = *levels[static_cast<std::size_t>(page)];
  const std::string key = getCurrentHighScoreID(level);

  if (services.prefs.HasKey(key)) {
    const auto [correct, incorrect, seconds] = getHighScore(key);
    const int answered = correct + incorrect;
    // A damaged value reads as no answers at all; it shows as none right rather than dividing by zero.
    const float x = answered > 0 ? static_cast<float>(correct) / static_cast<float>(answered) : 0.0f;
    std::string time = ConvertSecToMinSec(seconds);
    std::string percent;
    if (arabic && currentLanguage == arabic.get()) {
      // The cast drops the fraction: 2 right of 3 shows 66, not 67.
      percent = ShapeForCurrentLanguage(std::to_string(static_cast<int>(x * 100)) + "\u066A");
      time = ShapeForCurrentLanguage(time);
    } else {
      percent = platform::FormatPercentWholeDevice(x, services.device.systemLanguage);
    }
    // Level number 0 shows a count in place of the percentage: 12 right and 3 wrong give 12/15.
    if (level.levelNum == 0) percent = std::to_string(correct) + "/" + std::to_string(answered);
    SetLabelText(m4_HighScore_Percent, percent);
    SetLabelText(m4_HighScore_Time, time);
    SetActive(m4_HighScore, true);
  } else {
    SetActive(m4_HighScore, false);
  }

  if (currentMenu == 4) {
    SetActive(m4_Select_Text, page == 0);
    SetActive(m4_Start_Text, page != 0);
  }
}

}  // namespace valence
