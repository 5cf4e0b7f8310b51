// SPDX-License-Identifier: GPL-3.0-or-later
// The driver's request parsing: any lines get one JSON object each, with "ok" true or false. Requests
// asking for many frames are skipped: the frame cap is tested, and they would only slow the run.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/automation_driver.h"
#include "fuzz_game.h"

namespace {

bool AsksForManyFrames(const std::string& line) {
  const nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
  if (!request.is_object()) return false;
  for (const char* key : {"seconds", "n"}) {
    const auto it = request.find(key);
    if (it != request.end() && it->is_number() && it->get<double>() > 2) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static valence::app::AutomationDriver driver(valence::fuzz::FuzzGame(), 0.1f, nullptr);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (int count = 0; count < 8 && !input.empty(); ++count) {
    const std::size_t end = input.find('\n');
    const std::string line(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    if (AsksForManyFrames(line)) continue;
    bool quit = false;
    const nlohmann::json response = nlohmann::json::parse(driver.Handle(line, &quit), nullptr, false);
    if (!response.is_object() || !response.contains("ok") || !response["ok"].is_boolean()) std::abort();
  }
  valence::fuzz::FuzzGame().Log().TakeNew();
  return 0;
}
