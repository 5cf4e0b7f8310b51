// SPDX-License-Identifier: GPL-3.0-or-later
// Every screen a player meets, in every language, in two wide shapes, a 4:3 one and a tall one, has
// nothing for the layout check to find: no text out of its box, cut by a clip or the screen, broken inside
// a word, no text or mark below the contrast floor, nothing laid over a text or a button, no text surface
// that shows what moves behind it. What is so on purpose is listed, with its reason, in
// layout_allowances.txt beside this file.

#include <gtest/gtest.h>

#include <fnmatch.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/screen_tour.h"
#include "platform/core/log.h"
#include "platform/store/preferences_store.h"
#include "support/driver_harness.h"

namespace valence {
namespace {

using nlohmann::json;

struct Walk {
  std::string language;
  int width, height;
  // Clearer text and colour-blind colours on: then nothing is faded on purpose and nothing is allowed.
  bool look = false;
};

void PrintTo(const Walk& w, std::ostream* out) {
  *out << w.language << " " << w.width << "x" << w.height << (w.look ? " with the look settings" : "");
}

// One deliberate exception: a screen (a pattern, as "levels *"), a kind and an object's name.
struct Allowance {
  std::string screen, kind, name;
};

std::vector<Allowance> Allowances() {
  std::vector<Allowance> allowed;
  std::ifstream file(VALENCE_SOURCE_DIR "/tests/scenario/layout_allowances.txt");
  EXPECT_TRUE(file.good()) << "no allowance file";
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Allowance a;
    std::string reason;
    std::getline(fields, a.screen, '\t');
    std::getline(fields, a.kind, '\t');
    std::getline(fields, a.name, '\t');
    std::getline(fields, reason);
    EXPECT_FALSE(reason.empty()) << "an allowance without its reason: " << line;
    allowed.push_back(a);
  }
  return allowed;
}

// Marks in `used` the allowance that covers the problem, if one does.
bool Allowed(const std::vector<Allowance>& allowed, const std::string& screen, const json& problem, std::vector<bool>& used) {
  for (std::size_t i = 0; i < allowed.size(); ++i) {
    const Allowance& a = allowed[i];
    if (fnmatch(a.screen.c_str(), screen.c_str(), 0) == 0 && a.kind == problem["kind"] && a.name == problem["name"]) {
      used[i] = true;
      return true;
    }
  }
  return false;
}

class LayoutWalk : public ::testing::TestWithParam<Walk> {};

TEST_P(LayoutWalk, EveryScreenHasNothingToFind) {
  const Walk& walk = GetParam();
  const std::string prefs = testing::TempPath("layout_walk.sqlite");
  {
    platform::Log quiet(false);
    auto store = platform::PreferencesStore::Open(prefs, quiet);
    store->SetString("currentLanguage", walk.language);
    if (walk.look) {
      store->SetInt("clearerText", 1);
      store->SetInt("colourBlindColours", 1);
    }
  }
  testing::DriverHarness h({"--dt", "0.0333", "--seed", "5", "--prefs", prefs, "--screen",
                            std::to_string(walk.width) + "x" + std::to_string(walk.height)});
  const std::vector<Allowance> allowed = walk.look ? std::vector<Allowance>{} : Allowances();
  std::vector<bool> used(allowed.size(), false);
  std::vector<std::string> visited;
  std::string found;
  app::TourScreens([&](const json& request) { return h.Send(request); },
                   [&](const std::string& screen) {
                     visited.push_back(screen);
                     const json answer = h.Ok({{"cmd", "layout"}});
                     for (const json& p : answer["problems"]) {
                       if (Allowed(allowed, screen, p, used)) continue;
                       found += screen + ": " + p["kind"].get<std::string>() + " " + p["path"].get<std::string>() +
                                " — " + p["detail"].get<std::string>() + "\n";
                     }
                   });
  EXPECT_EQ(visited, app::TourScreenNames());
  EXPECT_EQ(found, "") << walk.language << " at " << walk.width << "x" << walk.height;
  // An allowance that finds nothing to allow no longer says what the screens are. English shows every
  // fade listed; some languages show fewer (Arabic's percentages and the typed answers of Chinese and
  // Japanese are not faded).
  if (walk.language != "English") return;
  std::string unused;
  for (std::size_t i = 0; i < allowed.size(); ++i) {
    if (!used[i]) unused += allowed[i].screen + " " + allowed[i].kind + " " + allowed[i].name + "\n";
  }
  EXPECT_EQ(unused, "") << "allowances never used in " << walk.language << " at " << walk.width << "x" << walk.height;
}

std::vector<Walk> AllWalks() {
  std::vector<Walk> walks;
  for (const std::string& language : app::TourLanguages()) {
    walks.push_back({language, 1920, 1080});
    walks.push_back({language, 2340, 1080});
    walks.push_back({language, 1024, 768});
    walks.push_back({language, 1080, 1920});  // tall: the background is drawn as repeated tiles
  }
  for (const char* language : {"English", "German", "Arabic", "Japanese"}) walks.push_back({language, 1920, 1080, true});
  return walks;
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LayoutWalk, ::testing::ValuesIn(AllWalks()),
                         [](const ::testing::TestParamInfo<Walk>& param) {
                           return param.param.language + "_" + std::to_string(param.param.width) + "x" +
                                  std::to_string(param.param.height) + (param.param.look ? "_ClearerAndColourBlind" : "");
                         });

}  // namespace
}  // namespace valence
