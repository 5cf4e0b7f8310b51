// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The colours of the knowledge map: one ramp from less to well known, light enough that dark text reads
// on every step. All of the map's colours come from here, so that another ramp (one that colour-blind
// players tell apart) replaces them in one place.

#include "platform/geometry.h"

namespace valence {

// `known` is a chance of a right answer in [0, 1]; below 0 means never answered.
platform::Color KnowledgeColor(float known);
// The colour key's steps, from less to well known.
platform::Color KnowledgeKeyColor(int step, int steps);

}  // namespace valence
