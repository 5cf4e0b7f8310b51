// SPDX-License-Identifier: GPL-3.0-or-later
// The colour-blind colours stay apart for players with each common kind of colour blindness: every step
// of the past results' ramp differs from the next by ΔE 15 or more (CIE 1976) as seen through the
// simulations of Machado, Oliveira and Fernandes (2009) at full strength, and dark text stays readable.

#include "results/result_colours.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/check/layout_check.h"
#include "quiz/game_controller.h"

namespace valence {
namespace {

using platform::Color;
using Matrix = std::array<std::array<double, 3>, 3>;

struct Vision {
  std::string name;
  Matrix simulation;  // on linear RGB
};

const std::vector<Vision>& Visions() {
  static const std::vector<Vision> visions = {
      {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
      {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
      {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
  };
  return visions;
}

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// CIE L*a*b* (D65) of a colour as seen with `vision`.
std::array<double, 3> Seen(Color c, const Matrix& m) {
  const std::array<double, 3> linear = {Linear(c.r), Linear(c.g), Linear(c.b)};
  std::array<double, 3> s{};
  for (int i = 0; i < 3; ++i) {
    s[i] = std::clamp(m[i][0] * linear[0] + m[i][1] * linear[1] + m[i][2] * linear[2], 0.0, 1.0);
  }
  const double x = (0.4124 * s[0] + 0.3576 * s[1] + 0.1805 * s[2]) / 0.95047;
  const double y = 0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2];
  const double z = (0.0193 * s[0] + 0.1192 * s[1] + 0.9505 * s[2]) / 1.08883;
  const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE(Color a, Color b, const Matrix& m) {
  const auto p = Seen(a, m), q = Seen(b, m);
  return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

TEST(ColourBlindColours, NeighbouringStepsStayApartInEveryKindOfVision) {
  for (const Vision& vision : Visions()) {
    for (std::size_t i = 0; i + 1 < kColourBlindSteps.size(); ++i) {
      const float a = kColourBlindSteps[i], b = kColourBlindSteps[i + 1];
      EXPECT_GE(DeltaE(ColourBlindPercentColour(a), ColourBlindPercentColour(b), vision.simulation), 15)
          << vision.name << ": " << a << " and " << b;
    }
    EXPECT_GE(DeltaE(RightColour(true), WrongColour(true), vision.simulation), 15) << vision.name;
  }
}

TEST(ColourBlindColours, TheUsualRampRunsTogetherForRedGreenBlindness) {
  // What the colour-blind ramp is for, and a check on the simulation: the usual steps from half to all
  // right are close for everyone and closer still without the green cones.
  const Matrix& normal = Visions()[0].simulation;
  const Matrix& deuteranopia = Visions()[2].simulation;
  const std::array<float, 4> steps = {0.5f, 0.7f, 0.9f, 1.0f};
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    const Color a = GameController::ColorDependingOnPercent(steps[i]);
    const Color b = GameController::ColorDependingOnPercent(steps[i + 1]);
    EXPECT_LT(DeltaE(a, b, deuteranopia), 7) << steps[i];
    EXPECT_LT(DeltaE(a, b, deuteranopia), DeltaE(a, b, normal)) << steps[i];
  }
}

TEST(ColourBlindColours, StepsFollowTheShareOfRightAnswers) {
  struct Case {
    float fraction;
    float step;
  };
  for (const Case c : {Case{0, 0}, Case{0.1f, 0.3f}, Case{0.4f, 0.3f}, Case{0.5f, 0.5f}, Case{0.6f, 0.5f}, Case{0.7f, 0.7f},
                       Case{0.8f, 0.7f}, Case{0.9f, 0.9f}, Case{1, 1}}) {
    EXPECT_EQ(ColourBlindPercentColour(c.fraction), ColourBlindPercentColour(c.step)) << c.fraction;
  }
  EXPECT_EQ(ColourBlindPercentColour(0), WrongColour(true));
  EXPECT_EQ(ColourBlindPercentColour(1), RightColour(true));
}

TEST(ColourBlindColours, DarkTextIsReadableOnEveryStep) {
  const Color dark{0x2B / 255.0f, 0x34 / 255.0f, 0x40 / 255.0f, 1};
  for (const float step : kColourBlindSteps) {
    EXPECT_GE(platform::LuminanceContrast(dark, ColourBlindPercentColour(step)), 4.5) << step;
  }
}

}  // namespace
}  // namespace valence
