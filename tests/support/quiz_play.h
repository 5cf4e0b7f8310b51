// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Playing the game through the driver the way a player does: waiting out animations, answering.

#include "support/driver_harness.h"

namespace valence::testing {

// Starts a run of the format, type and level the way the level menu does, without the menus in between,
// after the title's entrance; returns once the first question is on screen.
void StartQuiz(DriverHarness& h, GameFormat& format, GameType& type, const PeriodicTableSpecs& level);

// Runs frames until the buttons take presses again (a menu switch or an answer's feedback has ended).
void SettleInput(DriverHarness& h, int maxFrames = 400);

// Taps the option box that holds the asked element (right) or another one (wrong), then waits for the
// feedback to end. False when there was no such option.
bool AnswerMultipleChoice(DriverHarness& h, bool right);

// The name of element z's box in the table views, as the design fixes it.
std::string CellName(const GameController& g, int z);

// Taps the quiz-table cell of the asked element (right) or of another element of the level that still
// takes taps (wrong), then waits for the feedback to end. Returns the atomic number tapped, 0 when
// there was none to tap.
int AnswerPeriodicTable(DriverHarness& h, bool right);

// Taps element z's cell on the quiz table and waits for the answer's feedback to end.
void TapQuizCell(DriverHarness& h, int z);

}  // namespace valence::testing
