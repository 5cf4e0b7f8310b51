// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/driver_harness.h"

#include "platform/draw/compositor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace valence::testing {

// The process id keeps test processes running side by side apart, the counter keeps calls within
// one process apart: process 4120 asking twice for "prefs.sqlite" gets
// valence_4120_0_prefs.sqlite, then valence_4120_1_prefs.sqlite.
std::string TempPath(const std::string& name) {
  static std::atomic<int> counter{0};
  const std::string path = ::testing::TempDir() + "valence_" + std::to_string(getpid()) + "_" +
                           std::to_string(counter++) + "_" + name;
  // Process ids come round again, so a file left under this name is removed; the result is ignored
  // because usually there is none.
  std::remove(path.c_str());
  return path;
}

DriverHarness::DriverHarness(const std::vector<std::string>& args, const std::string& extraCanvasXml) {
  // The final 0 keeps a driver already set in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::vector<std::string> all = {"--headless", "--driver"};
  all.insert(all.end(), args.begin(), args.end());
  app::ParseResult parsed = app::ParseCommandLine(all);
  if (!parsed.error.empty()) throw std::runtime_error(parsed.error);
  if (parsed.options.prefsPath.empty()) parsed.options.prefsPath = TempPath("prefs.sqlite");
  prefsPath_ = parsed.options.prefsPath;
  std::string error;
  app_ = app::GameApp::Create(parsed.options, &error, extraCanvasXml);
  if (!app_) throw std::runtime_error(error);
  app_->Log().SetEchoToStderr(false);
  screen_ = std::make_unique<platform::HeadlessScreen>(app_->ScreenWidth(), app_->ScreenHeight());
  frontEnd_ = std::make_unique<app::FrontEnd>(*app_, *screen_);
  // Without a frame time in the options a frame lasts 1/60 s. The callbacks hold `this`, so the
  // harness must keep its address; it can be neither copied nor moved.
  driver_ = std::make_unique<app::AutomationDriver>(
      *app_, static_cast<float>(parsed.options.frameTime.value_or(1.0 / 60)),
      [this](const std::string& path, std::string* why) { return frontEnd_->Screenshot(path, why); },
      [this] { frontEnd_->DrawFrame(); });
  driver_->SetResize([this](int w, int h) { frontEnd_->ResizeHeadless(*screen_, w, h); });
  driver_->SetLayoutCheck([this] { return frontEnd_->CheckLayout(); });
}

// Members are destroyed in reverse order of declaration: driver, front end, screen, app, so each
// goes before the objects it was given.
DriverHarness::~DriverHarness() = default;

const platform::Compositor& DriverHarness::DrawFrame() {
  frontEnd_->Compositor().Draw(app_->Scene());
  return frontEnd_->Compositor();
}

nlohmann::json DriverHarness::SendLine(const std::string& line) {
  bool quit = false;
  const std::string answer = driver_->Handle(line, &quit);
  // With exceptions off, text that does not parse becomes a discarded value, which is no object:
  // the check below then fails and shows the raw answer.
  nlohmann::json response = nlohmann::json::parse(answer, nullptr, false);
  EXPECT_TRUE(response.is_object()) << answer;
  return response;
}

nlohmann::json DriverHarness::Send(const nlohmann::json& request) { return SendLine(request.dump()); }

nlohmann::json DriverHarness::Ok(const nlohmann::json& request) {
  nlohmann::json response = Send(request);
  EXPECT_EQ(response.value("ok", false), true) << request.dump() << " -> " << response.dump();
  return response;
}

nlohmann::json State(DriverHarness& h) { return h.Ok({{"cmd", "state"}})["state"]; }

nlohmann::json Get(DriverHarness& h, const std::string& name) { return h.Ok({{"cmd", "get"}, {"name", name}}); }

std::vector<std::string> Sounds(DriverHarness& h) {
  std::vector<std::string> cues;
  // Held in a variable because the loop walks a reference into it; a temporary would be gone
  // before the first cue.
  const nlohmann::json played = h.Ok({{"cmd", "sounds"}});
  for (const nlohmann::json& cue : played["sounds"]) cues.push_back(cue["cue"]);
  return cues;
}

}  // namespace valence::testing
