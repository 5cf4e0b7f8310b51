// SPDX-License-Identifier: GPL-3.0-or-later
// The review state kept beside each answer history: reading it (or seeding it from the history),
// updating it after every answer, and what a review quiz asks.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/store/preferences_store.h"
#include "platform/core/wall_clock.h"
#include "quiz/game_controller.h"

namespace valence {

namespace {
// Keeps a memory state for each element, format and type in the preferences and answers the
// questions built on it: what to review now, how well an element is known, how much was done each
// day and how much is due. Reads go through ReviewState, which falls back to the answer history
// and writes nothing. RecordReviewAnswer alone writes, storing the new state and adding to the
// day's count of right answers. The scheduling itself is left to the review functions, to which
// the time is passed in.
constexpr const char* kRightAnswersOnDayPrefix = "RightAnswersOnDay:";
// In front, not behind as ":Ans" is: whoever looks for an element's history by its "MC:NZ:" start finds
// only the history.
constexpr const char* kReviewKeyPrefix = "Review:";
// KnowledgeOf and DueToday walk every pairing of these formats and types, 18 in all; one left out
// here would be missing from both.
constexpr std::array<GameFormat*, 3> kFormats{&GameController::periodicTableGameFormat,
                                              &GameController::multipleChoiceGameFormat,
                                              &GameController::textInputGameFormat};
constexpr std::array<GameType*, 6> kTypes{&GameController::nameToAtomicNumber, &GameController::nameToAtomicSymbol,
                                          &GameController::nameToAtomicWeight, &GameController::atomicNumberToName,
                                          &GameController::atomicSymbolToName, &GameController::atomicWeightToName};
}  // namespace

// An element with number 8 gets a key such as "Review:MC:NZ:8". The parts must stay as they are,
// or states already stored are no longer found.
std::string GameController::GetReviewKey(const Element& thisElement, const GameFormat& format, const GameType& type) {
  return std::string(kReviewKeyPrefix) + format.abbreviation + ":" + type.abbreviation + ":" +
         std::to_string(thisElement.AtomicNumber);
}

std::string GameController::RightAnswersOnDayKey(std::int64_t day) {
  return kRightAnswersOnDayPrefix + std::to_string(day);
}

// Without a clock the time is 0, the epoch itself.
double GameController::ReviewNow() const { return services.clock ? services.clock->Now() : 0; }

// A stored state that parses wins over the history. One that does not is reported and then treated
// as absent. The result is empty only when the history has no answers either. A state seeded from
// the history is due at the very `now` passed in, and stays so until an answer stores a real one.
std::optional<review::MemoryState> GameController::ReviewState(const Element& thisElement, const GameFormat& format,
                                                               const GameType& type, double now) const {
  const std::string key = GetReviewKey(thisElement, format, type);
  if (services.prefs.HasKey(key)) {
    const std::string stored = services.prefs.GetString(key, "<an int>");
    if (auto state = review::ParseState(stored)) return state;
    ReportStoredValue(key, stored, "the answer history stands in for it");
  }
  const std::string history = format.abbreviation + ":" + type.abbreviation + ":" +
                              std::to_string(thisElement.AtomicNumber) + ":Ans";
  return review::SeedFromHistory(services.prefs.GetString(history, ""), now);
}

std::vector<review::Item> GameController::ReviewItems(const GameFormat& format, const GameType& type,
                                                      double now) const {
  std::vector<review::Item> items;
  for (const Element& element : periodicTable.Elements) {
    // Elements never answered in this format and type are skipped, so the list can be shorter than
    // the table, but it keeps the table's order.
    if (auto state = ReviewState(element, format, type, now)) items.push_back({element.AtomicNumber, *state});
  }
  return items;
}

void GameController::RecordReviewAnswer(bool isCorrect) {
  // Scripted answers are not the player's memory.
  if (!services.clock || isAutoPlay || !currentElement || !currentGameFormat || !currentGameType) return;
  if (currentElement->AtomicNumber < 1) return;
  const double now = services.clock->Now();
  // Read once before anything is written: the next state is computed from the old one, and an
  // empty result means this is the first answer for the element.
  const auto before = ReviewState(*currentElement, *currentGameFormat, *currentGameType, now);
  const review::MemoryState after =
      before ? review::NextAnswer(*before, isCorrect, now) : review::FirstAnswer(isCorrect, now);
  services.prefs.SetString(GetReviewKey(*currentElement, *currentGameFormat, *currentGameType),
                           review::FormatState(after));
  if (isCorrect) {
    const std::string day = RightAnswersOnDayKey(services.clock->LocalDay(now));
    // A negative stored count is taken as 0, and the step below stops at the largest int instead
    // of overflowing.
    const int count = std::max(services.prefs.GetInt(day, 0), 0);
    services.prefs.SetInt(day, count == std::numeric_limits<int>::max() ? count : count + 1);
  }
}

// Offers the due elements when there are any, cut to the quiz length, and otherwise the weakest
// ones together with the time when something falls due. nextDue is therefore filled only when
// dueCount is 0.
GameController::ReviewChoice GameController::ChooseReviewElements(double now) const {
  ReviewChoice choice;
  if (!currentGameFormat || !currentGameType) return choice;
  const std::vector<review::Item> items = ReviewItems(*currentGameFormat, *currentGameType, now);
  // The limit is the full number of items so that dueCount tells how many are due in all, before
  // the list is cut for the quiz.
  choice.elements = review::DueOrder(items, now, items.size());
  choice.dueCount = choice.elements.size();
  if (choice.dueCount > kReviewQuizLength) choice.elements.resize(kReviewQuizLength);
  if (choice.dueCount > 0) return choice;
  choice.nextDue = review::NextDue(items);
  choice.elements = review::WeakestOrder(items, now, kWeakestOffered);
  // Never answered is weaker than anything answered; those come from the start of the table.
  for (const Element& element : periodicTable.Elements) {
    if (choice.elements.size() == kWeakestOffered) break;
    // Keeps an element from being offered twice, since the answered ones are already in the list.
    const bool known = std::any_of(items.begin(), items.end(),
                                   [&](const review::Item& i) { return i.atomicNumber == element.AtomicNumber; });
    if (!known) choice.elements.push_back(element.AtomicNumber);
  }
  return choice;
}

// Builds the level but changes nothing when there is no element to ask, so a false result leaves
// the current level in place.
bool GameController::PrepareReviewLevel() {
  if (!currentGameFormat || !currentGameType) return false;
  auto level = std::make_unique<CustomLevel>();
  level->numbers = ChooseReviewElements(ReviewNow()).elements;
  if (level->numbers.empty()) return false;
  level->record.levelNum = kReviewPage;
  level->record.questions = level->numbers;
  // The previous review level may still be the current one; it goes only once its successor has taken over.
  currentLevel = &level->record;
  // Frees the old level. Moving the pointer leaves the new level where it is in memory, so the
  // address just put in currentLevel stays valid.
  reviewLevel = std::move(level);
  return true;
}

// Looks for both kinds of key, as an answer may have left a history, a review state or both.
bool GameController::HasAnyAnswer() const {
  for (const auto& entry : services.prefs.All()) {
    const std::string_view key = entry.key;
    if (key.ends_with(":Ans") || key.starts_with(kReviewKeyPrefix)) return true;
  }
  return false;
}

// The mean over the pairings that have been answered: chances of 0.9 and 0.7 give 0.8, and
// unanswered pairings do not pull it down. With none answered it is -1, which
// GetDisplayedPercentString turns into no text.
float GameController::KnowledgeOf(const Element& thisElement, double now) const {
  // The chance of a right answer a week from now: just after a wrong answer the chance is high for a
  // while, but a week shows what is learned.
  constexpr double kAhead = 7 * review::kSecondsPerDay;
  double sum = 0;
  int count = 0;
  for (const GameFormat* format : kFormats) {
    for (const GameType* type : kTypes) {
      if (auto state = ReviewState(thisElement, *format, *type, now)) {
        sum += review::RetrievabilityAt(*state, now + kAhead);
        ++count;
      }
    }
  }
  return count == 0 ? -1.0f : static_cast<float>(sum / count);
}

std::vector<int> GameController::RightAnswersPerDay(double now) const {
  std::vector<int> days(kChartDays, 0);
  if (!services.clock) return days;
  const std::int64_t today = services.clock->LocalDay(now);
  for (int i = 0; i < kChartDays; ++i) {
    // Oldest day first and today last: index 0 is kChartDays - 1 days ago. Days without a count
    // read as 0.
    days[static_cast<std::size_t>(i)] = std::max(services.prefs.GetInt(RightAnswersOnDayKey(today - (kChartDays - 1) + i), 0), 0);
  }
  return days;
}

int GameController::DueToday(double now) const {
  if (!services.clock) return 0;
  // The start of tomorrow in local time, so whatever is overdue or falls due later today is
  // counted.
  const double endOfToday = services.clock->LocalDayStart(services.clock->LocalDay(now) + 1);
  int due = 0;
  for (const GameFormat* format : kFormats) {
    for (const GameType* type : kTypes) {
      // Each comparison adds 1 or 0. An element counts once for every pairing in which it is due.
      for (const review::Item& item : ReviewItems(*format, *type, now)) due += review::DueAt(item.state) < endOfToday;
    }
  }
  return due;
}

}  // namespace valence
