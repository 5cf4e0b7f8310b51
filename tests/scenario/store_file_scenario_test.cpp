// SPDX-License-Identifier: GPL-3.0-or-later
// The executable with the store files a player may give it: one shared by copies of the game played at
// once (as with two windows open), where every answer and every game of each is kept; and files that are
// not the game's store, which are refused and left as they were.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/store/preferences_store.h"
#include "support/driver_harness.h"
#include "support/run_valence.h"

namespace valence {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  for (char c; in.get(c);) bytes.push_back(c);
  return bytes;
}

TEST(StoreFileScenario, AFileThatIsNotAStoreIsRefusedWithStatusTwoAndLeftAlone) {
  const std::string notes = testing::TempPath("notes.txt");
  std::ofstream(notes) << "shopping: bread, milk\n";
  const testing::ProcessResult run = testing::RunValence("--headless --frames 1 --prefs " + notes);
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find(notes + " is not a Valence preferences store (not a SQLite file)"), std::string::npos)
      << run.output;
  EXPECT_EQ(ReadAll(notes), "shopping: bread, milk\n");
  for (const auto& entry : fs::directory_iterator(fs::path(notes).parent_path())) {
    EXPECT_FALSE(entry.path().string().starts_with(notes + ".")) << entry.path();
  }
}

constexpr int kProcesses = 3;
constexpr int kGames = 3;
constexpr int kQuestions = 10;  // the first ten elements, each asked once a game

// Title to the first question of the choice the store holds (the menus open on it, as each process may
// find the other's choice there); then
// `kGames` games answered by the first box, restarted from the end screen. Timed generously, so every tap
// lands; the answers tell.
std::string Script() {
  std::ostringstream out;
  const auto tap = [&](const char* name, double settle) {
    out << json{{"cmd", "tap"}, {"name", name}}.dump() << "\n"
        << json{{"cmd", "advance"}, {"seconds", settle}}.dump() << "\n";
  };
  out << json{{"cmd", "advance"}, {"seconds", 3}}.dump() << "\n";
  tap("m1_Start_Button", 2);
  tap("m2_Select_Button", 2);
  tap("m3_Select_Button", 2);
  tap("m4_Start_Button", 3);
  for (int game = 0; game < kGames; ++game) {
    if (game > 0) tap("e_Restart", 3);
    for (int q = 0; q < kQuestions; ++q) tap("q_Option_1", 6);
    out << json{{"cmd", "advance"}, {"seconds", 8}}.dump() << "\n";  // the end screen's entrance
  }
  out << json{{"cmd", "quit"}}.dump() << "\n";
  return out.str();
}

TEST(StoreFileScenario, GamesPlayedAtOnceInTwoProcessesAreAllKept) {
  const std::string store = testing::TempPath("shared.sqlite");
  const std::string script = testing::TempPath("script.jsonl");
  {
    platform::Log log(false);
    auto prefs = platform::PreferencesStore::Open(store, log);
    prefs->SetString("currentGameFormat", "MC");  // multiple choice
    prefs->SetString("currentGameType", "NZ");    // name to atomic number
    prefs->SetString("currentLevel", "1");        // the first ten elements
  }
  std::ofstream(script) << Script();
  std::string command = "(";
  for (int p = 0; p < kProcesses; ++p) {
    command += "SDL_AUDIODRIVER=dummy " + std::string(VALENCE_BINARY) + " --headless --driver --dt 0.05 --seed 5" +
               " --lang English --prefs " + store + " < " + script + " > " + store + ".out" + std::to_string(p) +
               " 2>/dev/null & ";
  }
  command += "wait)";
  ASSERT_EQ(testing::RunCommand(command).status, 0);

  for (int p = 0; p < kProcesses; ++p) {
    std::ifstream answers(store + ".out" + std::to_string(p));
    int lines = 0;
    for (std::string line; std::getline(answers, line); ++lines) {
      const json answer = json::parse(line);
      ASSERT_EQ(answer["ok"], true) << "process " << p << ", answer " << lines << ": " << line;
      ASSERT_FALSE(answer.contains("stored")) << line;
      if (answer.contains("hit")) {
        EXPECT_FALSE(answer["hit"].is_null()) << "process " << p << ", answer " << lines;
      }
    }
    EXPECT_GT(lines, 0);
  }

  testing::DriverHarness h({"--prefs", store});
  const json prefs = h.Ok({{"cmd", "prefs"}})["prefs"];
  EXPECT_EQ(prefs["NumOfGamesPlayed"]["value"], kProcesses * kGames);
  for (int z = 1; z <= kQuestions; ++z) {
    const std::string key = "MC:NZ:" + std::to_string(z) + ":Ans";
    ASSERT_TRUE(prefs.contains(key)) << key;
    EXPECT_EQ(prefs[key]["value"].get<std::string>().size(), 2u * kProcesses * kGames) << key;
  }
}

}  // namespace
}  // namespace valence
