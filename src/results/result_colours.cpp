// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/result_colours.h"

#include <cstdint>

#include "quiz/game_controller.h"

namespace valence {

namespace {

constexpr platform::Color Hex(std::uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFFu) / 255.0f, static_cast<float>((rgb >> 8) & 0xFFu) / 255.0f,
          static_cast<float>(rgb & 0xFFu) / 255.0f, 1};
}

// One colour per step of kColourBlindSteps. Chosen so that neighbours differ by 15 or more (CIE 1976
// ΔE) for every common kind of colour blindness, each seen at its full strength, and dark text keeps
// 4.5:1 on each.
constexpr std::array<platform::Color, kColourBlindSteps.size()> kColourBlindRamp = {
    Hex(0xEE8240), Hex(0xF9C290), Hex(0xF7F5F0), Hex(0xBED7F5), Hex(0x8EA7DC), Hex(0x619EF2)};

}  // namespace

platform::Color RightColour(bool colourBlind) { return colourBlind ? kColourBlindRamp.back() : GameController::lightGreen; }

platform::Color WrongColour(bool colourBlind) { return colourBlind ? kColourBlindRamp.front() : GameController::lightRed; }

platform::Color ColourBlindPercentColour(float fraction) {
  if (!(fraction > 0)) return kColourBlindRamp[0];
  if (fraction >= 1) return kColourBlindRamp[5];
  if (fraction >= 0.9f) return kColourBlindRamp[4];
  if (fraction >= 0.7f) return kColourBlindRamp[3];
  if (fraction >= 0.5f) return kColourBlindRamp[2];
  return kColourBlindRamp[1];
}

}  // namespace valence
