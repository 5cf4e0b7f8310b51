// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A walk through every screen a player meets, by automation requests and taps only, as a script would
// drive `valence --headless --driver`: the title, settings, languages, every page of the three choice
// menus (the levels once one of them holds a stored best), the custom choice, each answer format asked
// and just answered (wrong, so the feedback shows both answers), the end screen of an eighteen-question
// quiz with its new best, and the past results, alone and with one element's answers shown.
//
//   TourScreens(send, [&](const std::string& screen) { send({{"cmd", "layout"}}); });
//
// `send` answers one request. At each screen, once it has come to rest (or, for feedback, while it is
// shown), `visit` is called with the screen's name. The game must start on a fresh store; its language is
// the store's or the device's. Throws std::runtime_error when a request fails or a screen is not reached.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace valence::app {

using TourRequest = std::function<nlohmann::json(const nlohmann::json& request)>;
using TourVisit = std::function<void(const std::string& screen)>;

// The screens in the order the tour visits them.
const std::vector<std::string>& TourScreenNames();
// The fourteen language names the game stores, in the language menu's order.
const std::vector<std::string>& TourLanguages();

void TourScreens(const TourRequest& send, const TourVisit& visit);

}  // namespace valence::app
