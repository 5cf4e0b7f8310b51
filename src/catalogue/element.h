// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

#include "catalogue/block.h"
#include "catalogue/category.h"
#include "platform/scene/components.h"
#include "platform/core/decimal.h"
#include "results/end_result.h"

namespace valence {

// A chemical element: its catalogue data, which never changes after start-up, the quiz fields the
// game writes while it runs, and the labels and images of its cells.
struct Element : Block {
  Element(int atomicNumber, std::string englishName, std::string atomicSymbol, platform::Decimal atomicWeight,
          const valence::Category* category, int column, int row);

  int AtomicNumber = 0;
  platform::Decimal AtomicWeight;  // zero when the element has no standard weight
  std::string AtomicSymbol;
  int MassNumber = -1;             // shown instead of a zero weight; -1 when the element has a weight
  std::string AtomicName;          // English; displayed names come from the translation lists
  std::map<std::string, std::string> AlternativeAtomicNames;  // language name -> further accepted name
  const valence::Category* Category = nullptr;

  bool IsMostRecentlyCorrect = false;
  const Element* MostRecentIncorrectAnswer = nullptr;  // what the player gave when last wrong
  std::string MostRecentTextInput;
  bool IsToBeTested = false;  // chosen for the custom quiz
  float FractionCorrect = 0;  // share of right answers in the history, -1 without history
  valence::EndResult EndResult;

  platform::TextLabel* MenuElementStandard_PastScoreText = nullptr;
  platform::TextLabel* QuizElement_Text = nullptr;
  platform::Image* QuizElement_Image = nullptr;
};

}  // namespace valence
