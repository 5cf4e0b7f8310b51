#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/log.h"
#include "platform/preferences_store.h"
#include "quiz/game_controller.h"

#ifndef VALENCE_APP_ID
#error "VALENCE_APP_ID names the application in the store address; the build defines it"
#endif

namespace valence {

namespace {

constexpr const char* kGamesPlayedKey = "NumOfGamesPlayed";
constexpr const char* kClickedRateKey = "hasClickedRateApp";
constexpr int kEntriesKeptBeforeNewest = 9;

std::vector<std::string_view> SplitAtColons(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(':', start);
    pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// A count as the game writes it: decimal digits only, within int. No sign, blank or other character.
std::optional<int> ParseCount(std::string_view piece) {
  if (piece.empty()) return std::nullopt;
  for (const char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int value = 0;
  const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

// A history entry is "1" or "0"; any other piece is not an answer.
bool IsHistoryEntry(std::string_view piece) { return piece == "1" || piece == "0"; }

}  // namespace

std::string GameController::getCurrentHighScoreID(const PeriodicTableSpecs& thisLevel) {
  const std::string formatTitle = currentGameFormat ? currentGameFormat->title : std::string();
  const std::string typeTitle = currentGameType ? currentGameType->title : std::string();
  std::string key = currentGameMode + ":" + formatTitle + ":" + typeTitle + ":" + std::to_string(thisLevel.levelNum);
  services.log.Write(key);
  return key;
}

std::array<int, 3> GameController::getHighScore(const std::string& scoreID) const {
  const std::string stored = services.prefs.GetString(scoreID, "0:0:0");
  const std::vector<std::string_view> pieces = SplitAtColons(stored);
  std::array<int, 3> best{};
  if (pieces.size() < best.size()) return {0, 0, 0};
  for (std::size_t i = 0; i < best.size(); ++i) {
    const std::optional<int> value = ParseCount(pieces[i]);
    // One bad piece spoils the whole score: a part of it would compare runs against nonsense.
    if (!value) return {0, 0, 0};
    best[i] = *value;
  }
  return best;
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
  const std::string key = GetPreviousAnsKey(*currentElement);
  const std::string old = services.prefs.GetString(key, "");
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
