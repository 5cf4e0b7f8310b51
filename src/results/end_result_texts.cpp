// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "platform/text/rich_text_markup.h"
#include "quiz/game_controller.h"

namespace valence {

namespace {

// A wrong answer: the right one at full opacity, then what the player gave, after `fade`.
std::string Wrong(const std::string& right, const std::string& given, const std::string& fade) {
  return "<alpha=#FF>" + right + fade + "  " + given;
}

int TypePage(const GameType* type) { return type ? type->page : 0; }

}  // namespace

std::string GameController::EndResultQuestionText(const Element& e) const {
  switch (TypePage(currentGameType)) {
    case 1:
    case 3:
      return GetLocalizedElementName(e.AtomicNumber, true);
    case 2:
      return GetLocalizedElementName(e.AtomicNumber, false);
    case 4:
      return GetLocalizedNumberString(static_cast<float>(e.AtomicNumber));
    case 5:
      return e.AtomicSymbol;
    case 6:
      return GetLocalizedAtomicWeightString(e, true);
    default:
      return "";
  }
}

std::string GameController::EndResultAnswerText(const Element& e) const {
  const int page = TypePage(currentGameType);
  const Element* given = e.MostRecentIncorrectAnswer;
  const bool right = e.IsMostRecentlyCorrect;

  if (currentGameFormat == &textInputGameFormat) {
    const std::string expected = GetCurrentAnswerStringTextInputQuiz(e);
    // A right weight shows the player's own form of it, which may be shorter than the four digits.
    // What was typed is shown as text, whatever tags it seems to hold.
    if (right) return page == 3 ? platform::EscapeRichText(e.MostRecentTextInput) : expected;
    return Wrong(expected, given ? platform::EscapeRichText(given->MostRecentTextInput) : std::string(), FadeTag("66"));
  }

  // A wrong answer without a recorded choice shows the right answer beside nothing.
  auto number = [this](const Element* x) {
    return x ? GetLocalizedNumberString(static_cast<float>(x->AtomicNumber)) : std::string();
  };
  auto symbol = [](const Element* x) { return x ? x->AtomicSymbol : std::string(); };
  auto weight = [this](const Element* x) { return x ? GetLocalizedAtomicWeightString(*x, true) : std::string(); };
  auto name = [this](const Element* x) { return x ? GetLocalizedElementName(x->AtomicNumber, false) : std::string(); };

  switch (page) {
    case 1:
      return right ? number(&e) : Wrong(number(&e), number(given), FadeTag("66"));
    case 2:
      return right ? symbol(&e) : Wrong(symbol(&e), symbol(given), FadeTag("66"));
    case 3:
      return right ? weight(&e) : Wrong(weight(&e), weight(given), FadeTag("66"));
    case 4:
    case 6:
      if (currentGameFormat == &multipleChoiceGameFormat) {
        // The right answer carries its symbol; the player's choice does not.
        const std::string withSymbol = GetLocalizedElementName(e.AtomicNumber, true);
        return right ? withSymbol : Wrong(withSymbol, name(given), FadeTag("66"));
      }
      // On the table the player taps a cell, which shows the symbol.
      return right ? symbol(&e) : Wrong(symbol(&e), symbol(given), FadeTag("66"));
    case 5:
      return right ? name(&e) : Wrong(name(&e), name(given), FadeTag("66"));
    default:
      return "";
  }
}

}  // namespace valence
