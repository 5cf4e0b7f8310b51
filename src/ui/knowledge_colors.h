// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The colours of the knowledge map: one ramp from less to well known, light enough that dark text reads
// on every step; with colour-blind colours chosen, the results' orange-to-blue steps instead, which stay
// apart for players who tell red from green (or blue from yellow) poorly.

#include "platform/core/geometry.h"

namespace valence {

// `known` is a chance of a right answer in [0, 1]; below 0 means never answered.
platform::Color KnowledgeColor(float known, bool colourBlind = false);
// The colour key's steps, from less to well known.
platform::Color KnowledgeKeyColor(int step, int steps, bool colourBlind = false);

}  // namespace valence
