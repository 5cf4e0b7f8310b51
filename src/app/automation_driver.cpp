// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/automation_driver.h"

#include <istream>
#include <new>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/driver_request_checks.h"
#include "app/driver_requests.h"

namespace valence::app {

using nlohmann::json;

AutomationDriver::AutomationDriver(GameApp& app, float frameTime, Screenshot screenshot, DrawFrame drawFrame)
    : app_(app), frameTime_(frameTime) {
  frontEnd_.screenshot = std::move(screenshot);
  frontEnd_.drawFrame = std::move(drawFrame);
}

std::string AutomationDriver::Handle(const std::string& line, bool* quit) {
  *quit = false;
  json response;
  // A write this request caused that did not last is told, whatever the request was.
  const std::uint64_t unsavedBefore = app_.Prefs().UnsavedWrites();
  try {
    json request = ParseRequest(line);
    if (!request.is_object()) throw RequestError{"a request is a JSON object"};
    DriverContext context{app_, frameTime_, frontEnd_, quit};
    response = RequestFor(request).handle(request, context);
  } catch (const json::exception& e) {
    response = {{"ok", false}, {"error", std::string("not a JSON request: ") + e.what()}};
  } catch (const RequestError& e) {
    response = {{"ok", false}, {"error", e.message}};
  } catch (const RequestRefused& e) {
    response = {{"ok", false}, {"error", e.message}};
  } catch (const std::bad_alloc&) {
    // What the request built is freed on the way here; the game goes on.
    response = {{"ok", false}, {"error", "the request needed more memory than could be had"}};
  }
  if (app_.Prefs().UnsavedWrites() != unsavedBefore) response["stored"] = false;
  return response.dump(-1, ' ', false, json::error_handler_t::replace);
}

int AutomationDriver::Run(std::istream& in, std::ostream& out) {
  std::string line;
  LineRead read;
  // Every line is answered, a blank one and one too long with an error.
  while (ReadRequestLine(in, line, read)) {
    bool quit = false;
    out << (read.tooLong ? json{{"ok", false}, {"error", TooLongMessage()}}.dump() : Handle(line, &quit)) << "\n"
        << std::flush;
    if (quit) return 0;
  }
  return 0;
}

}  // namespace valence::app
