// SPDX-License-Identifier: GPL-3.0-or-later
// The handlers of the title, format, question-type and level menus and of the settings button, the
// click wiring of the menu buttons, and the one-time layout adjustment.

#include <array>
#include <cstddef>

#include "localization/game_translations.h"
#include "quiz/game_controller.h"

namespace valence {

namespace {

// A missing node, or one without a button, is passed over, so a scene that lacks one of the
// buttons still gets the others wired.
void OnClick(platform::UiNode* node, std::function<void()> handler) {
  if (node && node->button()) node->button()->AddListener(std::move(handler));
}

}  // namespace

void GameController::InitializeMenuButtons() {
  OnClick(m1_Start_Button, [this] { ClickStartMenu1(); });
  OnClick(m2_Select_Button, [this] { ClickSelectMenu2(); });
  OnClick(m3_Select_Button, [this] { ClickSelectMenu3(); });
  OnClick(m4_Start_Button, [this] { ClickSelectMenu4(); });
  OnClick(backButton, [this] { ClickBackButton(); });
  OnClick(settingsButton, [this] { ClickSettingsButton(); });
  OnClick(m8_Sound_On, [this] { ClickSoundOnButton(); });
  OnClick(m8_Sound_Off, [this] { ClickSoundOffButton(); });
  OnClick(m8_Analytics, [this] { ClickAnalyticsButton(); });
}

void GameController::ClickStartMenu1() {
  if (InputLocked()) return;
  // Set here so that a review round played before doesn't carry its mode into the menus that
  // follow.
  currentGameMode = "Standard Mode";
  services.tasks.Start(ShowMenu(2, ButtonTransition::Large, m1_Start_Button, false));
}

void GameController::ClickSelectMenu2() {
  if (InputLocked()) return;
  // The index is the scroller's page number, so the order here must match the order of the pages
  // in menu 2. Page 1, for example, is multiple choice.
  static constexpr std::array<GameFormat*, 3> kFormats{&periodicTableGameFormat, &multipleChoiceGameFormat,
                                                        &textInputGameFormat};
  const int page = ScrollerCurrentPage(2);
  // A page outside the array keeps the format chosen before, and menu 3 opens all the same.
  if (page >= 0 && page < static_cast<int>(kFormats.size())) {
    currentGameFormat = kFormats[static_cast<std::size_t>(page)];
    // Needs the new format, so it follows the assignment, and it runs before menu 3 is shown.
    if (gameTranslations) gameTranslations->ChangeQuestionTypeOptions(currentGameFormat);
  }
  services.tasks.Start(ShowMenu(3, ButtonTransition::Large, m2_Select_Button, false));
}

void GameController::ClickSelectMenu3() {
  if (InputLocked()) return;
  // Paired with the pages of menu 3 in the same way: pages 0 to 2 ask from the name, pages 3 to 5
  // ask for it.
  static constexpr std::array<GameType*, 6> kTypes{&nameToAtomicNumber, &nameToAtomicSymbol, &nameToAtomicWeight,
                                                    &atomicNumberToName, &atomicSymbolToName, &atomicWeightToName};
  const int page = ScrollerCurrentPage(3);
  if (page >= 0 && page < static_cast<int>(kTypes.size())) currentGameType = kTypes[static_cast<std::size_t>(page)];
  services.tasks.Start(ShowMenu(4, ButtonTransition::Large, m3_Select_Button, false));
}

void GameController::ClickSelectMenu4() {
  // This press can lead straight into a quiz, so it also waits for canStartQuiz, unlike the
  // presses in the menus before.
  if (InputLocked(true)) return;
  const int page = ScrollerCurrentPage(4);
  // Handled ahead of the levels, because the review page starts a quiz without choosing a level.
  // If PrepareReviewLevel fails, the method leaves before the mode or the menu changes.
  if (IsReviewPage(page)) {
    if (!PrepareReviewLevel()) return;
    currentGameMode = kReviewMode;
    services.tasks.Start(ShowMenu(0, ButtonTransition::Large, m4_Start_Button, false));
    return;
  }
  // Only the review mode is replaced when an ordinary level is started; another mode stays as it
  // was.
  if (currentGameMode == kReviewMode) currentGameMode = kStandardMode;
  // A page that is no level keeps the level chosen before; with none chosen yet there is nothing to start.
  if (page >= 0 && page < static_cast<int>(levels.size()) && levels[static_cast<std::size_t>(page)]) {
    currentLevel = levels[static_cast<std::size_t>(page)];
  }
  if (currentLevel == nullptr) return;
  // Level number 0 is the custom level and goes to menu 10, where its elements are chosen. Other
  // levels go to 0, which starts the quiz.
  const int next = currentLevel->levelNum == 0 ? 10 : 0;
  services.tasks.Start(ShowMenu(next, ButtonTransition::Large, m4_Start_Button, false));
}

void GameController::ClickSettingsButton() {
  if (InputLocked()) return;
  // ShowMenu plays this sound through MenuButtonClick, which it skips for ButtonTransition::None,
  // so it is played here.
  PlayChangeMenuAudio();
  // Has to be noted before ShowMenu starts, since that overwrites currentMenu.
  previousMenuBeforeSettingsMenu = currentMenu;
  services.tasks.Start(ShowMenu(8, ButtonTransition::None, nullptr, false));
}

void GameController::AdjustMenuLayout() {
  if (hasAdjustedMenuLayout) return;
  hasAdjustedMenuLayout = true;
  for (UiNode* scaler : {m2_Scaler, m3_Scaler, m4_Scaler, m7_Scaler, m8_Scaler, m10_Scaler}) {
    if (scaler) scaler->SetOffsetMax({0, 0});
  }
  if (m10_BackFade) m10_BackFade->SetLocalPosition({0, 15, 0});
  // Only x is brought to the middle; the height set in the scene is kept.
  if (e_Scroller) e_Scroller->SetLocalPosition({0, e_Scroller->LocalPosition().y, 0});
}

}  // namespace valence
