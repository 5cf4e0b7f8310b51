// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The automation protocol: JSON Lines requests on an input stream, one JSON response line per request.
// Time moves only on request. Every request goes through the same input path a player uses.
//
// Positions: `tap` with x, y takes screen pixels, origin top left; `drag` moves by dx, dy reference
// units in the tree's own space (x right, y up).
//
// A reply to a request during which a write to the store did not last (a full disk, a store kept in
// memory only) carries "stored": false.
//
// `advance` with "draw": true draws and presents every frame as the window does and answers how long
// the drawing took, `drawMs` {median, p99, max}; without it frames are only run.

#include <functional>
#include <iosfwd>
#include <string>

#include "app/driver_requests.h"
#include "app/game_app.h"
#include "platform/check/layout_check.h"

namespace valence::app {

class AutomationDriver {
 public:
  using Screenshot = decltype(DriverFrontEnd::screenshot);
  // Draws and shows the current frame.
  using DrawFrame = decltype(DriverFrontEnd::drawFrame);

  using Resize = decltype(DriverFrontEnd::resize);
  using LayoutCheck = decltype(DriverFrontEnd::layoutCheck);

  AutomationDriver(GameApp& app, float frameTime, Screenshot screenshot, DrawFrame drawFrame = {});
  // What `resize` does: the front end's own handling of a window resized to that many pixels.
  void SetResize(Resize resize) { frontEnd_.resize = std::move(resize); }
  // What the `layout` request answers; without one it answers an error.
  void SetLayoutCheck(LayoutCheck check) { frontEnd_.layoutCheck = std::move(check); }

  // Answers one request line through the table of requests (driver_requests.h); sets *quit when the
  // request ends the process.
  std::string Handle(const std::string& line, bool* quit);
  // Reads requests until end of input or `quit`; returns the exit status.
  int Run(std::istream& in, std::ostream& out);

 private:
  GameApp& app_;
  float frameTime_;
  DriverFrontEnd frontEnd_;
};

}  // namespace valence::app
