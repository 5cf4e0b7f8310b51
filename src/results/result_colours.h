// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The colours that tell right from wrong: the fills of answered boxes and rows, and the ramp of a cell's
// share of right answers on the past results. The usual ones run from red to green; the colour-blind
// ones from orange to blue, in steps of lightness as well as hue, so that they stay apart for a player
// who tells red from green poorly (or blue from yellow). Dark text stays readable on all of them.
//
//   cell.color = PercentColour(0.7f, colourBlind);
//   row.color = right ? RightColour(colourBlind) : WrongColour(colourBlind);

#include <array>

#include "platform/core/geometry.h"

namespace valence {

platform::Color RightColour(bool colourBlind);
platform::Color WrongColour(bool colourBlind);

// The colour-blind ramp for a fraction of right answers, in six steps: none right (the wrong colour),
// some but under half, from half, from 70 %, from 90 %, all right (the right colour).
platform::Color ColourBlindPercentColour(float fraction);
// A fraction on each step, in order.
constexpr std::array<float, 6> kColourBlindSteps = {0.0f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f};

}  // namespace valence
