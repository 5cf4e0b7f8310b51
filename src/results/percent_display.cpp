// SPDX-License-Identifier: GPL-3.0-or-later
// How a share of right answers looks on a table cell: its colour and its percentage text.

#include <cmath>
#include <string>

#include "quiz/game_controller.h"

namespace valence {

GameController::Color GameController::ColorDependingOnPercent(float deci) {
  // The ends are their own colours, apart from the ramp: a single wrong answer already leaves full green.
  if (deci <= 0) return lightRed;
  if (deci >= 1) return lightGreen;
  if (deci < 0.5f) return {1, 0.75f + 0.5f * deci, 0.5f, 1};
  return {1 - 0.5f * (deci - 0.5f), 1, 0.5f, 1};
}

std::string GameController::GetDisplayedPercentString(float fractionCorrect, bool isFaded) const {
  if (fractionCorrect == -1.0f || !std::isfinite(fractionCorrect)) return "";
  const float percent = fractionCorrect * 100.0f;
  if (arabic && currentLanguage == arabic.get()) {
    return ShapeForCurrentLanguage(std::to_string(static_cast<int>(percent)) + "\u066A");
  }
  // Halves go to the even neighbour (the default rounding mode).
  const long rounded = std::lrint(percent);
  std::string text = isFaded ? FadeTag("88") : "";
  text += std::to_string(rounded);
  text += isFaded ? FadeTag("44") + "<size=85%>" : FadeTag("BB");
  text += " %";
  return text;
}

}  // namespace valence
