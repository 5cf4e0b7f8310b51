// Every screen a player meets, in every language, in both landscape shapes and a tall one, has nothing for the
// layout check to find: no text out of its box, cut by a clip or the screen, broken inside a word, and
// no text or mark below the contrast floor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/screen_tour.h"
#include "platform/log.h"
#include "platform/preferences_store.h"
#include "support/driver_harness.h"

namespace valence {
namespace {

using nlohmann::json;

struct Walk {
  std::string language;
  int width, height;
};

void PrintTo(const Walk& w, std::ostream* out) { *out << w.language << " " << w.width << "x" << w.height; }

class LayoutWalk : public ::testing::TestWithParam<Walk> {};

TEST_P(LayoutWalk, EveryScreenHasNothingToFind) {
  const Walk& walk = GetParam();
  const std::string prefs = testing::TempPath("layout_walk.sqlite");
  {
    platform::Log quiet(false);
    platform::PreferencesStore::Open(prefs, quiet)->SetString("currentLanguage", walk.language);
  }
  testing::DriverHarness h({"--dt", "0.0333", "--seed", "5", "--prefs", prefs, "--screen",
                            std::to_string(walk.width) + "x" + std::to_string(walk.height)});
  std::vector<std::string> visited;
  std::string found;
  app::TourScreens([&](const json& request) { return h.Send(request); },
                   [&](const std::string& screen) {
                     visited.push_back(screen);
                     const json answer = h.Ok({{"cmd", "layout"}});
                     for (const json& p : answer["problems"]) {
                       found += screen + ": " + p["kind"].get<std::string>() + " " + p["path"].get<std::string>() +
                                " — " + p["detail"].get<std::string>() + "\n";
                     }
                   });
  EXPECT_EQ(visited, app::TourScreenNames());
  EXPECT_EQ(found, "") << walk.language << " at " << walk.width << "x" << walk.height;
}

std::vector<Walk> AllWalks() {
  std::vector<Walk> walks;
  for (const std::string& language : app::TourLanguages()) {
    walks.push_back({language, 1920, 1080});
    walks.push_back({language, 2340, 1080});
    walks.push_back({language, 1080, 1920});  // tall: the background is drawn as repeated tiles
  }
  return walks;
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LayoutWalk, ::testing::ValuesIn(AllWalks()),
                         [](const ::testing::TestParamInfo<Walk>& param) {
                           return param.param.language + "_" + std::to_string(param.param.width) + "x" +
                                  std::to_string(param.param.height);
                         });

}  // namespace
}  // namespace valence
