// SPDX-License-Identifier: GPL-3.0-or-later
// Typed-answer parsing: any typed text, in any language, question type and element, is judged without a
// crash, and the judgement is the asked element or the placeholder of a wrong answer.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  valence::GameController& g = valence::fuzz::FuzzGame().Game();
  static valence::GameType* const kTypes[] = {
      &valence::GameController::nameToAtomicNumber, &valence::GameController::nameToAtomicSymbol,
      &valence::GameController::nameToAtomicWeight, &valence::GameController::atomicNumberToName,
      &valence::GameController::atomicSymbolToName, &valence::GameController::atomicWeightToName};
  g.currentLanguage = g.gameLanguages[data[0] % g.gameLanguages.size()];
  g.currentGameType = kTypes[data[1] % 6];
  valence::Element& asked = g.periodicTable.Elements[data[2] % g.periodicTable.Elements.size()];
  g.currentElement = &asked;
  const std::string_view typed(reinterpret_cast<const char*>(data + 3), size - 3);
  const valence::Element& judged = g.ParseTextInputString(typed);
  if (&judged != &asked && judged.AtomicNumber != -1) std::abort();
  valence::fuzz::FuzzGame().Log().TakeNew();
  return 0;
}
