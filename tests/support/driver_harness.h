// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The whole game in process, driven through the automation driver exactly as a test script would drive
// the executable: requests in, responses out, time moving only on request.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/automation_driver.h"
#include "app/command_line.h"
#include "app/front_end.h"
#include "app/game_app.h"
#include "platform/screen/headless_screen.h"

namespace valence::testing {

// Seconds that outlast the title's entrance and any menu switch.
inline constexpr double kSettle = 3.0;

class DriverHarness {
 public:
  // `args` as on the command line (without --headless --driver); the store is a fresh temporary file
  // unless args name one. `extraCanvasXml` adds a test canvas above the game's.
  explicit DriverHarness(const std::vector<std::string>& args = {}, const std::string& extraCanvasXml = {});
  ~DriverHarness();

  // Sends one request; fails the test when the answer is not a JSON object.
  nlohmann::json Send(const nlohmann::json& request);
  nlohmann::json SendLine(const std::string& line);
  // Sends a request and expects "ok": true.
  nlohmann::json Ok(const nlohmann::json& request);

  app::GameApp& App() { return *app_; }
  // Draws the current frame, as a screenshot would, and gives its pixels.
  const platform::Compositor& DrawFrame();
  GameController& Game() { return app_->Game(); }
  const std::string& PrefsPath() const { return prefsPath_; }

 private:
  std::string prefsPath_;
  std::unique_ptr<app::GameApp> app_;
  std::unique_ptr<platform::HeadlessScreen> screen_;
  std::unique_ptr<app::FrontEnd> frontEnd_;
  std::unique_ptr<app::AutomationDriver> driver_;
};

// Shorthands for the requests tests make most: the controller's state, one object, the cues played since
// the last call.
nlohmann::json State(DriverHarness& h);
nlohmann::json Get(DriverHarness& h, const std::string& name);
std::vector<std::string> Sounds(DriverHarness& h);

// A fresh path in the test's temporary folder.
std::string TempPath(const std::string& name);

}  // namespace valence::testing
