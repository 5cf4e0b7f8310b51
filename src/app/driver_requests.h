// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The automation protocol's requests, one named handler each: a handler reads and checks its own fields,
// works through the same input path a player uses, and returns the reply; a bad field throws RequestError,
// which the driver answers as {"ok": false, "error": ...}. The window's, the headless and the browser's
// drivers all answer through this one table, so a new request is one function and one entry.
//
//   DriverContext context{app, frameTime, frontEnd, &quit};
//   nlohmann::json reply = RequestFor(request).handle(request, context);  // throws RequestError

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "platform/check/layout_check.h"

namespace valence::app {

struct RequestError {
  std::string message;
};

// What the front end running the driver offers; a request that needs a missing one answers an error.
struct DriverFrontEnd {
  std::function<bool(const std::string& path, std::string* error)> screenshot;
  std::function<void()> drawFrame;  // draws and shows the current frame
  std::function<void(int widthPx, int heightPx)> resize;
  std::function<std::vector<platform::LayoutProblem>()> layoutCheck;
};

struct DriverContext {
  GameApp& app;
  float frameTime;
  const DriverFrontEnd& frontEnd;
  bool* quit;  // set by a request that ends the process
};

using RequestHandler = nlohmann::json (*)(const nlohmann::json& request, DriverContext& driver);

struct NamedRequest {
  std::string_view cmd;
  RequestHandler handle;
};

// Every request the driver answers.
std::span<const NamedRequest> DriverRequests();

// The handler of the request's "cmd"; throws RequestError when it is missing, not a string or unknown.
const NamedRequest& RequestFor(const nlohmann::json& request);

}  // namespace valence::app
