// Temporary stand-ins so that the multiple-choice options build and run before the quiz run, the text
// helpers, the menus, the end screen and the automatic play are in. Each goes when its owner lands.

#include <utility>

#include "platform/random.h"
#include "quiz/game_controller.h"

namespace valence {

// Atomic numbers start at 1 and the vector at 0, so number 1 reads Elements[0]. A number outside
// the table gives an empty string.
std::string GameController::GetLocalizedElementName(int atomicNumber, bool includeAtomicNumber) {
  if (atomicNumber < 1 || atomicNumber > static_cast<int>(periodicTable.Elements.size())) return {};
  const Element& element = periodicTable.Elements[static_cast<std::size_t>(atomicNumber - 1)];
  return includeAtomicNumber ? element.AtomicName + " (" + element.AtomicSymbol + ")" : element.AtomicName;
}

// An element whose weight is zero shows its mass number in parentheses instead: 294 becomes
// "(294)", or "<margin=0.33em>(294)" when margins are adjusted.
std::string GameController::GetLocalizedAtomicWeightString(const Element& thisElement, bool isAdjustMargins) {
  if (thisElement.AtomicWeight.IsZero()) {
    return std::string(isAdjustMargins ? "<margin=0.33em>(" : "(") + std::to_string(thisElement.MassNumber) + ")";
  }
  return thisElement.AtomicWeight.ToGeneralString(4);
}

// The cast drops the fraction and does not round: 3.9 gives "3".
std::string GameController::GetLocalizedNumberString(float thisNumber) {
  return std::to_string(static_cast<int>(thisNumber));
}

std::string GameController::AtomicNumberCaption() const { return "Atomic Number"; }
std::string GameController::AtomicWeightCaption() const { return "Atomic Weight"; }

// Shuffles the caller's vector in place and returns that same vector. Each pass swaps position i
// with a position drawn from i onwards, so places already filled are not drawn again.
std::vector<int>& GameController::ShuffleNumbers(std::vector<int>& nums) {
  const int n = static_cast<int>(nums.size());
  for (int i = 0; i < n; ++i) {
    const int j = services.random.Range(i, n);
    std::swap(nums[static_cast<std::size_t>(i)], nums[static_cast<std::size_t>(j)]);
  }
  return nums;
}

void GameController::NewQuestion() {
  // The old count doubles as the zero-based index of the next question: at 0 it reads the first
  // list entry and the count becomes 1. Past the last question the count still rises, but
  // currentElement stays.
  const int k = currentQuestionNum;
  currentQuestionNum = k + 1;
  if (currentQuestionNum <= numOfQuestions && k < static_cast<int>(questionListShuffled.size())) {
    currentElement = &periodicTable.Elements[static_cast<std::size_t>(questionListShuffled[static_cast<std::size_t>(k)] - 1)];
  }
}

platform::Task GameController::QuestionElementFadeInOut(UiNode*, bool, float) { co_return; }

// Only the multiple-choice path of the answer flow: judge, count, play the feedback, release the lock.
platform::Task GameController::AnswerTransition(const Element* selectedElement) {
  canClickButtons = false;
  // Compared by atomic number, not by pointer; a null on either side counts as incorrect.
  const bool right = selectedElement && currentElement && selectedElement->AtomicNumber == currentElement->AtomicNumber;
  UiNode* correctBox = nullptr;
  for (const MultipleChoiceOption& option : multipleChoiceOptions) {
    if (option.Element && currentElement && option.Element->AtomicNumber == currentElement->AtomicNumber) {
      correctBox = option.OptionObject;
    }
  }
  // Counted before the transition runs, because that compares the sum of both counts with
  // numOfQuestions to detect the end of the run.
  if (right) {
    ++correctVal;
  } else {
    ++incorrectVal;
  }
  // This wait also covers the entrance of the next question's options, so clicks are not allowed
  // again until those have appeared.
  co_await MultipleChoiceAnswerTransition(correctBox, right);
  canClickButtons = true;
  co_await platform::NextFrame{};
}

void GameController::BackButtonTransition(bool) {}
void GameController::DisplayEndScreen() {}
void GameController::AutoPlay() {}
void GameController::AutoCaptureScreenshot(std::string) {}

}  // namespace valence
