// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "platform/core/geometry.h"

namespace valence {

// The group an element belongs to for colouring its cell. Categories are compared by identity.
struct Category {
  // [0] fill of a cell that takes part, [1] strong fill of the answer feedback, [2] faded fill of a
  // cell that does not take part.
  std::array<platform::Color, 3> BoxColors{};
};

}  // namespace valence
