#pragma once

// Playing the game through the driver the way a player does: waiting out animations, answering.

#include "support/driver_harness.h"

namespace valence::testing {

// Runs frames until the buttons take presses again (a menu switch or an answer's feedback has ended).
void SettleInput(DriverHarness& h, int maxFrames = 400);

// Taps the option box that holds the asked element (right) or another one (wrong), then waits for the
// feedback to end. False when there was no such option.
bool AnswerMultipleChoice(DriverHarness& h, bool right);

}  // namespace valence::testing
