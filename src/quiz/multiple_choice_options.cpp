// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <array>
#include <string>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/text/text_services.h"
#include "quiz/game_controller.h"

namespace valence {

namespace {

// Atomic numbers run from 1 to this value, and number e sits at index e - 1 of the table.
constexpr int kElementCount = 118;
constexpr int kCandidates = 10;  // a pool never offers fewer than this many numbers

// Mass numbers shared by two elements without a standard weight; where weights are shown, the two
// would read alike.
constexpr std::array<int, 3> kSharedMassNumbers{247, 270, 294};

bool IsSharedMassNumber(int massNumber) {
  return std::find(kSharedMassNumbers.begin(), kSharedMassNumbers.end(), massNumber) != kSharedMassNumbers.end();
}

std::string Joined(const std::vector<int>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i) text += ", ";
    text += std::to_string(numbers[i]);
  }
  return text;
}

bool Contains(const std::vector<int>& numbers, int n) {
  return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
}

}  // namespace

// Tops a small level up to kCandidates numbers with elements near its own; a level with ten or
// more gets none. For {3, 5, 8} seven are wanted: the gaps 4, 6 and 7, then 9 to 12 above the
// level.
std::vector<int> GameController::SupplementaryElementNumbers(const std::vector<int>& questionElements) {
  const int wanted = kCandidates - static_cast<int>(questionElements.size());
  if (wanted < 1) return {};

  // An empty level has no neighbours; it is topped up from the start of the table.
  int lo = 1, hi = 1;
  // With no level elements both bounds stay at 1, and the loop below collects 1 to 10.
  if (!questionElements.empty()) {
    const auto [minIt, maxIt] = std::minmax_element(questionElements.begin(), questionElements.end());
    lo = std::clamp(*minIt, 1, kElementCount);
    hi = std::clamp(*maxIt, 1, kElementCount);
  }

  std::vector<int> collected;
  const auto enough = [&] { return static_cast<int>(collected.size()) >= wanted; };
  // Every gap inside the level is a candidate, even beyond the count needed.
  for (int e = lo; e <= kElementCount && (e < hi || !enough()); ++e) {
    if (!Contains(questionElements, e)) collected.push_back(e);
  }
  // Goes below the level only when the table ends before enough were found: {115, 116, 117, 118}
  // takes 114 down to 109.
  for (int e = lo - 1; e >= 1 && !enough(); --e) collected.push_back(e);

  // Shuffled before the cut, so that a surplus loses random numbers and not the highest ones. {1,
  // 20} collects the 18 gaps 2 to 19 and keeps eight of them.
  ShuffleNumbers(collected);
  if (static_cast<int>(collected.size()) > wanted) collected.resize(static_cast<std::size_t>(wanted));

  services.log.Write(std::to_string(collected.size()) + " Supplementary Elements: (" + Joined(collected) + ")");
  return collected;
}

// Chooses the elements to offer for currentElement and writes their texts into the labels.
// NewQuestion must have set currentElement first; without it, a game type or any options, nothing
// changes.
void GameController::NewMultipleChoiceOptions() {
  if (currentElement == nullptr || currentGameType == nullptr || multipleChoiceOptions.empty()) return;
  const int z = currentElement->AtomicNumber;
  const int page = currentGameType->page;
  const std::size_t n = multipleChoiceOptions.size();

  // A run whose first question was skipped still gets its level's pool.
  if ((currentQuestionNum == 1 || currentQuestionListTruncated.empty()) && currentLevel != nullptr) {
    currentQuestionListTruncated.assign(currentLevel->questions.begin(), currentLevel->questions.end());
  }

  // A copy, so the supplementary numbers do not pile up in the level's list from question to
  // question.
  std::vector<int> pool = currentQuestionListTruncated;
  std::vector<int> supplementary = SupplementaryElementNumbers(pool);
  ShuffleNumbers(supplementary);
  pool.insert(pool.end(), supplementary.begin(), supplementary.end());

  std::vector<int> shuffled;
  // The answer is taken out here and put back once below, so it cannot turn up twice. Numbers
  // outside the table are dropped because they index it later.
  for (int number : pool) {
    if (number != z && number >= 1 && number <= kElementCount) shuffled.push_back(number);
  }
  ShuffleNumbers(shuffled);

  // Picks the answer's slot among the visible options. With four options and k = 2, {8, 1, 6, 7,
  // 9} becomes {8, 1, z, 7, 9, 6}: the displaced 6 moves to the end and stays available as a
  // replacement.
  const int k = services.random.Range(0, static_cast<int>(n));
  const auto position = static_cast<std::size_t>(k);
  if (position < shuffled.size()) {
    shuffled.push_back(shuffled[position]);
    shuffled[position] = z;
  } else {
    shuffled.push_back(z);  // only a pool far smaller than the screen's options gets here
  }

  const std::size_t count = std::min(n, shuffled.size());
  std::vector<int> options(shuffled.begin(), shuffled.begin() + static_cast<std::ptrdiff_t>(count));
  // What does not fit on the screen is kept to replace options that would look the same.
  std::vector<int> replacements(shuffled.begin() + static_cast<std::ptrdiff_t>(count), shuffled.end());

  const auto massNumber = [&](int number) { return periodicTable.Elements[static_cast<std::size_t>(number - 1)].MassNumber; };
  if (page == 3 || page == 6) {
    std::vector<int> seen;
    // The answer's mass number is entered first, so that a clash replaces the other option
    // whatever their order: if the answer has 247, another option with 247 is swapped out.
    if (IsSharedMassNumber(massNumber(z))) seen.push_back(massNumber(z));
    std::size_t nextReplacement = 0;
    for (int& option : options) {
      if (option == z) continue;
      // A replacement can clash too, so it is tested again. When the replacements run out, the
      // option stays as it is.
      while (IsSharedMassNumber(massNumber(option)) && Contains(seen, massNumber(option)) &&
             nextReplacement < replacements.size()) {
        option = replacements[nextReplacement++];
      }
      if (IsSharedMassNumber(massNumber(option))) seen.push_back(massNumber(option));
    }
  }

  // Pages that show numbers list them in ascending order, which overrides the random slot; the
  // others keep the shuffled order. It must follow the replacements, which would break the
  // sorting.
  if (page == 1 || page == 3) std::sort(options.begin(), options.end());

  services.log.Write(std::to_string(n) + " Options: (" + Joined(options) + ")");

  const bool isArabic = currentLanguage != nullptr && currentLanguage == arabic.get();
  for (std::size_t i = 0; i < multipleChoiceOptions.size(); ++i) {
    MultipleChoiceOption& option = multipleChoiceOptions[i];
    if (i >= options.size()) {
      // With fewer elements than boxes, the null makes ClickMultipleChoiceOption ignore this box.
      option.Element = nullptr;
      continue;
    }
    const Element& element = periodicTable.Elements[static_cast<std::size_t>(options[i] - 1)];
    option.Element = &element;
    const auto [primaryNode, secondaryNode, captionNode] = MultipleChoiceLabels(MultipleChoiceFrame(option));
    (void)captionNode;
    // The secondary text stays empty except on pages 4 and 6, and writing it empty removes what an
    // earlier question left there.
    std::string primary, secondary;
    switch (page) {
      case 1:
        primary = std::to_string(element.AtomicNumber);
        if (isArabic) primary = platform::ShapeArabic(primary, false, true);
        break;
      case 2: primary = element.AtomicSymbol; break;
      case 3: primary = GetLocalizedAtomicWeightString(element, true); break;
      case 4:
        primary = element.AtomicSymbol;
        secondary = GetLocalizedElementName(element.AtomicNumber, false);
        break;
      case 5:
        primary = GetLocalizedElementName(element.AtomicNumber, false);
        if (platform::TextLabel* label = primaryNode ? primaryNode->richLabel() : nullptr;
            label && currentLanguage && currentLanguage->fontSize > 0) {
          // A positive font size of the language replaces the maximum set by
          // UpdateMultipleChoiceTextFormats. A label that does not size itself needs fontSize as
          // well.
          label->fontSizeMax = currentLanguage->fontSize;
          if (!label->autoSize) label->fontSize = currentLanguage->fontSize;
        }
        break;
      case 6:
        primary = element.AtomicSymbol;
        secondary = GetLocalizedElementName(element.AtomicNumber, false);
        break;
      default: break;
    }
    // Replacing the whole text also removes the bold tag that the last answer put in front.
    if (platform::TextLabel* label = primaryNode ? primaryNode->richLabel() : nullptr) label->text = primary;
    if (platform::TextLabel* label = secondaryNode ? secondaryNode->richLabel() : nullptr) label->text = secondary;
  }
}

}  // namespace valence
