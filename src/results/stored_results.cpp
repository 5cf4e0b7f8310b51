#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/preferences_store.h"
#include "quiz/game_controller.h"
#include "results/stored_values.h"

#ifndef VALENCE_APP_ID
#error "VALENCE_APP_ID names the application in the store address; the build defines it"
#endif

namespace valence {

namespace {

constexpr const char* kGamesPlayedKey = "NumOfGamesPlayed";
constexpr const char* kClickedRateKey = "hasClickedRateApp";
constexpr int kEntriesKeptBeforeNewest = 9;

}  // namespace

std::string GameController::getCurrentHighScoreID(const PeriodicTableSpecs& thisLevel) {
  const std::string formatTitle = currentGameFormat ? currentGameFormat->title : std::string();
  const std::string typeTitle = currentGameType ? currentGameType->title : std::string();
  std::string key = currentGameMode + ":" + formatTitle + ":" + typeTitle + ":" + std::to_string(thisLevel.levelNum);
  services.log.Write(key);
  return key;
}

void GameController::ReportStoredValue(const std::string& key, std::string_view value, std::string_view reading) const {
  if (!reportedStoredKeys.insert(key).second) return;
  services.log.Write("Stored value of \"" + key + "\" is not in its form: \"" + std::string(value) + "\"; " +
                     std::string(reading));
}

std::array<int, 3> GameController::getHighScore(const std::string& scoreID) const {
  if (!services.prefs.HasKey(scoreID)) return {0, 0, 0};
  const std::string stored = services.prefs.GetString(scoreID, "<an int>");
  const BestScoreReading reading = ReadBestScore(stored);
  if (!reading.inForm) {
    ReportStoredValue(scoreID, stored,
                      "read as " + std::to_string(reading.best[0]) + ":" + std::to_string(reading.best[1]) + ":" +
                          std::to_string(reading.best[2]));
  }
  return reading.best;
}

bool GameController::UpdateHighScore() {
  if (currentLevel == nullptr) return false;
  const std::string key = getCurrentHighScoreID(*currentLevel);
  const std::array<int, 3> best = getHighScore(key);
  const bool isNewBest = correctVal > best[0] || (correctVal == best[0] && endTimerVal < best[2]);
  if (!isNewBest) return false;
  services.prefs.SetString(
      key, std::to_string(correctVal) + ":" + std::to_string(incorrectVal) + ":" + std::to_string(endTimerVal));
  return true;
}

std::string GameController::GetPreviousAnsKey(const Element& thisElement) const {
  const std::string format = currentGameFormat ? currentGameFormat->abbreviation : std::string();
  const std::string type = currentGameType ? currentGameType->abbreviation : std::string();
  return format + ":" + type + ":" + std::to_string(thisElement.AtomicNumber) + ":Ans";
}

void GameController::UpdatePreviousAnswersScores(bool isCorrect) {
  if (currentElement == nullptr) return;
  RecordReviewAnswer(isCorrect);
  const std::string key = GetPreviousAnsKey(*currentElement);
  const std::string old = services.prefs.GetString(key, "");
  if (services.prefs.HasKey(key) && !IsHistoryInForm(old)) {
    ReportStoredValue(key, services.prefs.GetString(key, "<an int>"), "its pieces that are not answers are dropped");
  }
  currentElement->IsMostRecentlyCorrect = isCorrect;
  std::string updated = isCorrect ? "1:" : "0:";
  int kept = 0;
  for (const std::string_view piece : SplitAtColons(old)) {
    if (kept == kEntriesKeptBeforeNewest) break;
    // Pieces that are not answers are dropped, which mends a damaged history on the next answer.
    if (!IsHistoryEntry(piece)) continue;
    updated += piece;
    updated += ':';
    ++kept;
  }
  services.prefs.SetString(key, updated);
  services.log.Write(key + "    " + updated);
}

float GameController::ConvertPreviousAnsStrToDecimal(std::string_view previousAnsStr) {
  int count = 0;
  int sum = 0;
  for (const std::string_view piece : SplitAtColons(previousAnsStr)) {
    if (!IsHistoryEntry(piece)) continue;
    ++count;
    sum += piece == "1" ? 1 : 0;
  }
  if (count == 0) return -1;
  return static_cast<float>(sum) / static_cast<float>(count);
}

void GameController::IncreaseNumOfGamesPlayed() {
  const int games = services.prefs.GetInt(kGamesPlayedKey, 0);
  // A text under the key reads as no count: no int can be both defaults.
  const bool isText = services.prefs.HasKey(kGamesPlayedKey) && services.prefs.GetInt(kGamesPlayedKey, -1) == -1 &&
                      games == 0;
  if (games < 0 || isText) {
    ReportStoredValue(kGamesPlayedKey, isText ? services.prefs.GetString(kGamesPlayedKey, "") : std::to_string(games),
                      "counted again from 0");
  }
  // A negative count restarts from nothing; the largest one stays where it is.
  const int next = games < 0 ? 1 : games == std::numeric_limits<int>::max() ? games : games + 1;
  services.prefs.SetInt(kGamesPlayedKey, next);
}

void GameController::ShowRateApp() {
  const int games = services.prefs.GetInt(kGamesPlayedKey, 0);
  const int clicked = services.prefs.GetInt(kClickedRateKey, 0);
  showRateAppButton = clicked == 0 && games > 5;
  UiNode* button = currentMenu == 6 ? e_RateApp : currentMenu == 1 ? m1_RateApp : nullptr;
  if (button) button->SetActive(showRateAppButton);
}

std::string GameController::RateAppAddress() { return std::string("market://details?id=") + VALENCE_APP_ID; }

void GameController::RateUs() {
  services.prefs.SetInt(kClickedRateKey, 1);
  const std::string address = RateAppAddress();
  const bool opened = services.openUrl && services.openUrl(address);
  if (!opened) services.log.Write("could not open " + address);
}

}  // namespace valence
