// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include "catalogue/element.h"
#include "quiz/game_controller.h"

namespace valence::app {

// The controller's quiz and menu fields by their names, for the driver's `state` request.
nlohmann::json ControllerState(const GameController& game);
// The per-element quiz fields, for the driver's `element` request.
nlohmann::json ElementState(const Element& element);

}  // namespace valence::app
