// SPDX-License-Identifier: GPL-3.0-or-later
// The custom quiz: which elements the player picked on the custom-choice table, kept per format and
// question type, the look of that table's cells and the level built from the pick.

#include <memory>
#include <string>

#include "platform/store/preferences_store.h"
#include "quiz/game_controller.h"

namespace valence {

namespace {

// Without a stored choice the first twenty elements are picked, so a first custom quiz is never empty.
constexpr int kLastElementPickedByDefault = 20;

}  // namespace

std::string GameController::GetPreviousElementActivityKey(const Element& thisElement) const {
  const std::string format = currentGameFormat ? currentGameFormat->abbreviation : std::string();
  const std::string type = currentGameType ? currentGameType->abbreviation : std::string();
  return format + ":" + type + ":" + std::to_string(thisElement.AtomicNumber) + ":IsActive";
}

int GameController::GetPreviousElementActivity(const Element& thisElement) const {
  const std::string key = GetPreviousElementActivityKey(thisElement);
  if (services.prefs.HasKey(key)) return services.prefs.GetInt(key, 0);
  return thisElement.AtomicNumber <= kLastElementPickedByDefault ? 1 : 0;
}

void GameController::SetPreviousElementActivity() {
  for (Element& element : periodicTable.Elements) element.IsToBeTested = GetPreviousElementActivity(element) != 0;
}

void GameController::UpdateElementActivity(Element& thisElement, bool changeActivity) {
  // A choice belongs to a format and a question type; without both there is nothing to keep it under.
  if (changeActivity && (currentGameFormat == nullptr || currentGameType == nullptr)) return;
  if (changeActivity) {
    thisElement.IsToBeTested = !thisElement.IsToBeTested;
    services.prefs.SetInt(GetPreviousElementActivityKey(thisElement), thisElement.IsToBeTested ? 1 : 0);
  }
  UiNode* cell = thisElement.MenuElementCustom;
  if (cell == nullptr) return;
  const bool selected = thisElement.IsToBeTested;
  for (platform::TextLabel* label : cell->RichLabelsInChildren(true)) {
    label->color = selected ? black : inactiveBlack;
  }
  if (platform::Image* image = cell->ImageInChildren(true)) {
    image->sprite = selected ? activeBoxSpriteCustom : inactiveBoxSpriteCustom;
    if (thisElement.Category) image->color = thisElement.Category->BoxColors[selected ? 0 : 2];
  }
}

void GameController::UpdateAllElementActivity() {
  SetPreviousElementActivity();
  for (Element& element : periodicTable.Elements) UpdateElementActivity(element, false);
}

void GameController::ChangeElementActivity(Element& clickedElement) {
  UpdateElementActivity(clickedElement, true);
  services.tasks.Start(ClickSmallButtonLerp(clickedElement.MenuElementCustom, 0.9f, 8));
}

// A tap during a menu switch still counts: only the menu buttons wait for the lock.
void GameController::ClickElementToChangeActivityCustomMenu(Element* thisElement) {
  if (thisElement == nullptr) return;
  PlayChangeButtonActivityAudio();
  ChangeElementActivity(*thisElement);
}

void GameController::ClickCustomQuiz() {
  if (InputLocked()) return;
  services.tasks.Start(ShowMenu(10, ButtonTransition::Large, m10_StartQuiz_Button, false));
}

void GameController::ClickSelectMenu10() {
  if (InputLocked(true)) return;
  GenerateCustomQuestionList();
  // Nothing picked: the menu comes back instead of a quiz without questions.
  const int next = currentLevel->questions.empty() ? 10 : 0;
  services.tasks.Start(ShowMenu(next, ButtonTransition::Large, m10_StartQuiz_Button, false));
}

void GameController::GenerateCustomQuestionList() {
  auto level = std::make_unique<CustomLevel>();
  for (const Element& element : periodicTable.Elements) {
    if (element.IsToBeTested) level->numbers.push_back(element.AtomicNumber);
  }
  level->record.questions = level->numbers;
  // The previous custom level may still be the current one; it goes only once its successor has taken over.
  currentLevel = &level->record;
  customLevel = std::move(level);
}

}  // namespace valence
