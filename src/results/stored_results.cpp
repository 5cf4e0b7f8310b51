// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/preferences_store.h"
#include "quiz/game_controller.h"
#include "results/stored_values.h"

#ifndef VALENCE_APP_ID
#error "VALENCE_APP_ID names the application in the store address; the build defines it"
#endif

namespace valence {

namespace {

// Reads and writes what the player has achieved in the preferences: best scores, answer histories,
// the number of games played and whether the rating link was used. Values are read leniently, and
// one not in its expected form is reported once and replaced on a later write. Scores, histories
// and the game count are changed through the store's Update, whose callback works from the entry
// present at that moment and not from an earlier read. Each answer also passes through here to the
// review state, which must be updated before the history.
constexpr const char* kGamesPlayedKey = "NumOfGamesPlayed";
constexpr const char* kClickedRateKey = "hasClickedRateApp";
// With the newest answer this makes a history of at most ten.
constexpr int kEntriesKeptBeforeNewest = 9;

using StoredEntry = std::optional<platform::PreferencesStore::Entry>;

// The newest answer first, then the answers of `old` that fit; pieces that are not answers are dropped,
// which mends a damaged history on the next answer.
std::string WithAnswer(std::string_view old, bool isCorrect) {
  // For example a right answer added to "1:x:0:" gives "1:1:0:". Pieces that are dropped do not
  // use up a place.
  std::string updated = isCorrect ? "1:" : "0:";
  int kept = 0;
  for (const std::string_view piece : SplitAtColons(old)) {
    if (kept == kEntriesKeptBeforeNewest) break;
    if (!IsHistoryEntry(piece)) continue;
    updated += piece;
    updated += ':';
    ++kept;
  }
  return updated;
}

// What getHighScore reads from a stored entry.
std::array<int, 3> BestOf(const StoredEntry& stored) {
  // No entry reads the same as in getHighScore, so the check inside the update agrees with the one
  // before it.
  if (!stored) return {0, 0, 0};
  return ReadBestScore(stored->isInt ? "<an int>" : stored->stringValue).best;
}

}  // namespace

// Mode, format title, type title and level number, joined by colons. The titles are part of the
// key, so a changed title starts new scores. A missing format or type leaves its part empty, and
// UpdateHighScore refuses to store under such a key.
std::string GameController::getCurrentHighScoreID(const PeriodicTableSpecs& thisLevel) {
  const std::string formatTitle = currentGameFormat ? currentGameFormat->title : std::string();
  const std::string typeTitle = currentGameType ? currentGameType->title : std::string();
  std::string key = currentGameMode + ":" + formatTitle + ":" + typeTitle + ":" + std::to_string(thisLevel.levelNum);
  services.log.Write(key);
  return key;
}

void GameController::ReportStoredValue(const std::string& key, std::string_view value, std::string_view reading) const {
  // insert tells whether the key is new, so each key is logged once for this controller, however
  // often its value is read.
  if (!reportedStoredKeys.insert(key).second) return;
  services.log.Write("Stored value of \"" + key + "\" is not in its form: \"" + std::string(value) + "\"; " +
                     std::string(reading));
}

// The three numbers are right answers, wrong answers and time, in the order UpdateHighScore writes
// them. A value not in form is reported but still used as far as ReadBestScore could read it.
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

// Each read-modify-write below is one store update, so another process or tab playing on the same store
// between the read and the write loses nothing of its own.
bool GameController::UpdateHighScore() {
  // A key with an empty part would be read by no menu.
  if (currentLevel == nullptr || currentGameMode.empty() || currentGameFormat == nullptr || currentGameType == nullptr) {
    return false;
  }
  const std::string key = getCurrentHighScoreID(*currentLevel);
  const std::array<int, 3> best = getHighScore(key);
  const int right = correctVal, wrong = incorrectVal, time = endTimerVal;
  // More right answers win, and at an equal number the shorter time does; wrong answers are stored
  // but not compared. With 8 right in 50 stored, 8 in 40 beats it and 7 in 10 does not. Against
  // 0:0:0, one right answer is enough.
  const auto beats = [=](const std::array<int, 3>& b) { return right > b[0] || (right == b[0] && time < b[2]); };
  // Leaves the store untouched when the result does not beat the best just read. The true returned
  // at the end refers to this comparison, not to the one inside the update.
  if (!beats(best)) return false;
  // Measured against the best stored when the change is made: a better one another tab stored stays.
  services.prefs.Update(key, [=](const StoredEntry& stored) {
    if (stored && !beats(BestOf(stored))) return *stored;
    return platform::PreferencesStore::Entry{
        {}, false, 0, std::to_string(right) + ":" + std::to_string(wrong) + ":" + std::to_string(time)};
  });
  return true;
}

// Uses the abbreviations, not the titles of the score keys. ReviewState builds the same key by
// hand to seed from the history, so the two must stay alike.
std::string GameController::GetPreviousAnsKey(const Element& thisElement) const {
  const std::string format = currentGameFormat ? currentGameFormat->abbreviation : std::string();
  const std::string type = currentGameType ? currentGameType->abbreviation : std::string();
  return format + ":" + type + ":" + std::to_string(thisElement.AtomicNumber) + ":Ans";
}

void GameController::UpdatePreviousAnswersScores(bool isCorrect) {
  if (currentElement == nullptr || currentGameFormat == nullptr || currentGameType == nullptr) return;
  // Before the history is written: without a stored state, ReviewState seeds from the history, and
  // this answer would otherwise be counted twice.
  RecordReviewAnswer(isCorrect);
  const std::string key = GetPreviousAnsKey(*currentElement);
  const std::string old = services.prefs.GetString(key, "");
  if (services.prefs.HasKey(key) && !IsHistoryInForm(old)) {
    ReportStoredValue(key, services.prefs.GetString(key, "<an int>"), "its pieces that are not answers are dropped");
  }
  currentElement->IsMostRecentlyCorrect = isCorrect;
  services.prefs.Update(key, [isCorrect](const StoredEntry& stored) {
    // An int under the key counts as an empty history and is replaced by a text. The view points
    // into the stored entry, so it is used only inside this callback.
    const std::string_view history = stored && !stored->isInt ? std::string_view(stored->stringValue) : "";
    return platform::PreferencesStore::Entry{{}, false, 0, WithAnswer(history, isCorrect)};
  });
  services.log.Write(key + "    " + services.prefs.GetString(key, ""));
}

// The share of right answers among the valid pieces: "1:0:1:1:" gives 0.75. With no answer it is
// -1, to stay apart from 0, which means all wrong.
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
  // Reported before the update, which overwrites the value.
  if (games < 0 || isText) {
    ReportStoredValue(kGamesPlayedKey, isText ? services.prefs.GetString(kGamesPlayedKey, "") : std::to_string(games),
                      "counted again from 0");
  }
  services.prefs.Update(kGamesPlayedKey, [](const StoredEntry& stored) {
    // Anything that is not an int counts as 0, so the next count is 1.
    const int count = stored && stored->isInt ? stored->intValue : 0;
    // A negative count restarts from nothing; the largest one stays where it is.
    const int next = count < 0 ? 1 : count == std::numeric_limits<int>::max() ? count : count + 1;
    return platform::PreferencesStore::Entry{{}, true, next, {}};
  });
}

void GameController::ShowRateApp() {
  const int games = services.prefs.GetInt(kGamesPlayedKey, 0);
  const int clicked = services.prefs.GetInt(kClickedRateKey, 0);
  // Offered from the sixth counted game on, until the link has been used.
  showRateAppButton = clicked == 0 && games > 5;
  // Only menus 6 and 1 have such a button. In other menus just the flag is updated.
  UiNode* button = currentMenu == 6 ? e_RateApp : currentMenu == 1 ? m1_RateApp : nullptr;
  if (button) button->SetActive(showRateAppButton);
}

std::string GameController::RateAppAddress() { return std::string("market://details?id=") + VALENCE_APP_ID; }

void GameController::RateUs() {
  // Stored before the address is opened, so the offer ends even when opening fails.
  services.prefs.SetInt(kClickedRateKey, 1);
  const std::string address = RateAppAddress();
  // openUrl may be unset; that is handled like a failed opening and logged.
  const bool opened = services.openUrl && services.openUrl(address);
  if (!opened) services.log.Write("could not open " + address);
}

}  // namespace valence
