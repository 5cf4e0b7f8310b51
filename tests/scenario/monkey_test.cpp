// SPDX-License-Identifier: GPL-3.0-or-later
// The monkey: seeded random taps (mostly on live buttons, some anywhere), drags, keys and typed text over
// every screen, in several languages and screen sizes, through the automation driver. After every event it
// checks that one menu is shown and that a locked input opens again within a bounded game time; at the end
// the store opens clean. Every request goes to a log, kept when the run fails, which replays with
//   valence --headless --driver <the run's arguments> --prefs NEW_FILE < LOG
//
// VALENCE_MONKEY_EVENTS sets the events of the whole run (default 3000); VALENCE_MONKEY_LOG_DIR where kept
// logs go (default the test's temporary folder).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/preferences_store.h"
#include "support/driver_harness.h"

namespace valence {
namespace {

using nlohmann::json;
using platform::UiNode;

struct Setting {
  std::string language;
  std::string screen;
};

const Setting kSettings[] = {
    {"English", "1920x1080"}, {"Japanese", "1080x1920"}, {"Arabic", "2340x1080"},
    {"German", "1600x1200"},  {"Russian", "1920x1080"},  {"ChineseSimplified", "1080x2340"},
};

// Input locked longer than this (game time) is stuck: the longest entrance takes a few seconds.
constexpr double kLongestLock = 20;
constexpr double kFrameTime = 0.05;

int EventsOfTheRun() {
  const char* value = std::getenv("VALENCE_MONKEY_EVENTS");
  const int events = value ? std::atoi(value) : 0;
  return events > 0 ? events : 4500;  // enough for every setting to reach an end screen
}

std::string LogFolder() {
  const char* value = std::getenv("VALENCE_MONKEY_LOG_DIR");
  return value && value[0] ? std::string(value) + "/" : ::testing::TempDir();
}

void CollectButtons(UiNode& node, std::vector<UiNode*>& out) {
  if (!node.ActiveSelf()) return;
  if (node.button() && node.button()->interactable) out.push_back(&node);
  for (auto& child : node.Children()) CollectButtons(*child, out);
}

// The menus whose canvases can be shown; the quiz objects' canvas belongs to the quiz menu.
int ShownMenus(GameController& g) {
  int shown = 0;
  for (std::size_t i = 0; i + 1 < g.canvases.size(); ++i) {
    UiNode* canvas = g.canvases[i];
    if (canvas && canvas->canvas() && canvas->canvas()->enabled) ++shown;
  }
  // The knowledge map's canvas is kept apart from the numbered list of menu canvases.
  UiNode* map = g.menu12_knowledgeMap;
  if (map && map->canvas() && map->canvas()->enabled) ++shown;
  return shown;
}

class Monkey {
 public:
  Monkey(const Setting& setting, unsigned seed)
      : args_{"--lang", setting.language, "--screen", setting.screen, "--dt", "0.05", "--seed",
              std::to_string(seed)},
        h_(args_),
        random_(seed) {}

  // Plays `events` events; an empty text when every check held, else what failed.
  std::string Play(int events) {
    double locked = 0;
    for (int i = 0; i < events; ++i) {
      Send(NextEvent());
      Send({{"cmd", "advance"}, {"seconds", Pick(0, 4) * kFrameTime}});
      GameController& g = h_.Game();
      visited_.insert(g.currentMenu);
      if (g.canClickButtons) {
        locked = 0;
        // A menu in its settled state shows its own canvas only (the past results have none of theirs
        // in the list).
        const int shown = ShownMenus(g);
        if (g.currentMenu != 11 && shown != 1) {
          return "event " + std::to_string(i) + ": " + std::to_string(shown) + " menus shown on menu " +
                 std::to_string(g.currentMenu);
        }
      } else {
        locked += 4 * kFrameTime;
        Send({{"cmd", "advance"}, {"seconds", 4 * kFrameTime}});
        if (locked > kLongestLock) {
          return "event " + std::to_string(i) + ": input locked for more than " + std::to_string(kLongestLock) +
                 " s on menu " + std::to_string(g.currentMenu);
        }
      }
      if (!failure_.empty()) return "event " + std::to_string(i) + ": " + failure_;
    }
    return {};
  }

  // Writes the request log beside the run's arguments; its path.
  std::string KeepLog(const std::string& name) const {
    const std::string path = LogFolder() + name + ".jsonl";
    std::ofstream out(path);
    for (const std::string& line : requests_) out << line << "\n";
    std::ofstream(path + ".args") << Join(args_) << "\n";
    return path;
  }

  const std::string& PrefsPath() const { return h_.PrefsPath(); }
  const std::set<int>& Visited() const { return visited_; }

 private:
  static std::string Join(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
  }

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  json NextEvent() {
    // In a quiz the monkey mostly answers, or it would leave nearly every quiz before the end screen.
    const bool inQuiz = h_.Game().currentMenu == 0;
    const int kind = inQuiz && Pick(0, 9) < 9 ? 0 : Pick(0, 99);
    if (kind < 55) {
      std::vector<UiNode*> buttons;
      CollectButtons(h_.App().Scene(), buttons);
      std::erase_if(buttons, [&](UiNode* n) {
        return !n->ActiveInHierarchy() || (inQuiz && kind == 0 && n->Name() == "backButton");
      });
      if (!buttons.empty()) {
        UiNode& b = *buttons[static_cast<std::size_t>(Pick(0, static_cast<int>(buttons.size()) - 1))];
        const platform::Vector2 p = h_.App().Events().RootToScreen(b.WorldMatrix().Apply(b.LocalRect().Center()));
        return {{"cmd", "tap"}, {"x", p.x}, {"y", p.y}};
      }
    }
    if (kind < 70) {
      return {{"cmd", "tap"}, {"x", Pick(0, h_.App().ScreenWidth() - 1)}, {"y", Pick(0, h_.App().ScreenHeight() - 1)}};
    }
    if (kind < 82) {
      static const char* const kDragged[] = {"m2_Scroller", "m3_Scroller", "m4_Scroller", "e_Scroller"};
      return {{"cmd", "drag"},
              {"name", kDragged[Pick(0, 3)]},
              {"dx", Pick(-900, 900)},
              {"dy", Pick(-300, 300)},
              {"seconds", Pick(1, 8) * kFrameTime}};
    }
    if (kind < 90) {
      static const char* const kKeys[] = {"Return", "Escape", "Backspace"};
      return {{"cmd", "key"}, {"key", kKeys[Pick(0, 2)]}};
    }
    static const char* const kTexts[] = {"Iron", "fe", "26", "55.845", "55,845", "カリウム", "ガリウム", "\xD8\xAD",
                                         "  ", "Ж", "é", "\xF0\x9F\xA7\xAA", "<b>", "1e9", "-1", "x"};
    return {{"cmd", "type"}, {"text", kTexts[Pick(0, 15)]}};
  }

  void Send(const json& request) {
    requests_.push_back(request.dump());
    const json response = h_.Send(request);
    const bool refusedOnPurpose = request["cmd"] == "drag" && response.value("ok", false) == false;
    if (!response.is_object() || (!response.value("ok", false) && !refusedOnPurpose)) {
      if (failure_.empty()) failure_ = request.dump() + " -> " + response.dump();
    }
  }

  std::vector<std::string> args_;
  testing::DriverHarness h_;
  std::mt19937 random_;
  std::vector<std::string> requests_;
  std::string failure_;
  std::set<int> visited_;
};

TEST(Monkey, RandomPlayKeepsOneMenuShownInputUnlockingAndTheStoreSound) {
  const int events = EventsOfTheRun();
  const int perSetting = events / static_cast<int>(std::size(kSettings));
  unsigned seed = 20261224;
  std::set<int> visited;
  for (const Setting& setting : kSettings) {
    std::string prefs;
    {
      Monkey monkey(setting, seed);
      const std::string failure = monkey.Play(perSetting);
      prefs = monkey.PrefsPath();
      visited.insert(monkey.Visited().begin(), monkey.Visited().end());
      if (!failure.empty()) {
        const std::string log = monkey.KeepLog("monkey-" + setting.language + "-" + std::to_string(seed));
        ADD_FAILURE() << setting.language << " " << setting.screen << " seed " << seed << ": " << failure
                      << "\nrequest log: " << log << " (arguments in " << log << ".args)";
        continue;
      }
    }
    platform::Log log(false);
    auto store = platform::PreferencesStore::Open(prefs, log);
    EXPECT_TRUE(store->IsPersistent()) << setting.language;
    EXPECT_TRUE(log.TakeNew().empty()) << setting.language << ": the store did not open clean";
    ++seed;
  }
  std::string menus;
  for (int m : visited) menus += std::to_string(m) + " ";
  std::printf("monkey: %d events, menus visited: %s\n", perSetting * static_cast<int>(std::size(kSettings)), menus.c_str());
  // Every screen: the quiz (0), the choice menus, the end screen, languages, settings, custom choice, past
  // results, the knowledge map.
  EXPECT_EQ(visited, (std::set<int>{0, 1, 2, 3, 4, 6, 7, 8, 10, 11, 12})) << menus;
}

}  // namespace
}  // namespace valence
