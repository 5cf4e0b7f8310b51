// SPDX-License-Identifier: GPL-3.0-or-later
// Under automation the store page is recorded, never opened: no browser starts from a test or a script.

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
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
using testing::DriverHarness;

// A store in which the rate prompt is due: more than five games played, never rated.
std::string StoreWithRatePromptDue(const std::string& name) {
  const std::string path = testing::TempPath(name);
  platform::Log log(false);
  platform::PreferencesStore::Open(path, log)->SetInt("NumOfGamesPlayed", 6);
  return path;
}

// Title, format menu and back: the title shows the rate button when it comes back.
const std::vector<json> kToTheRateButton = {
    {{"cmd", "advance"}, {"seconds", 3}},           {{"cmd", "tap"}, {"name", "m1_Start_Button"}},
    {{"cmd", "advance"}, {"seconds", 3}},           {{"cmd", "tap"}, {"name", "backButton"}},
    {{"cmd", "advance"}, {"seconds", 3}},
};

TEST(OpenedAddresses, RateButtonIsRecordedOnceAndNotOpened) {
  DriverHarness h({"--prefs", StoreWithRatePromptDue("rate.sqlite")});
  EXPECT_EQ(h.Ok({{"cmd", "opened"}})["addresses"], json::array());
  for (const json& request : kToTheRateButton) h.Ok(request);
  ASSERT_EQ(Get(h, "m1_RateApp")["activeInHierarchy"], true);
  ASSERT_EQ(h.Ok({{"cmd", "tap"}, {"name", "m1_RateApp"}})["hit"], "m1_RateApp");

  EXPECT_EQ(h.Ok({{"cmd", "opened"}})["addresses"], json::array({GameController::RateAppAddress()}));
  EXPECT_EQ(h.Ok({{"cmd", "opened"}})["addresses"], json::array()) << "each address is listed once";
  // The game goes on as after a real opening: the press is stored and nothing is reported as failed.
  EXPECT_EQ(h.Ok({{"cmd", "prefs"}})["prefs"]["hasClickedRateApp"]["value"], 1);
  const json log = h.Ok({{"cmd", "log"}});  // the loop must not outlive the answer it walks
  for (const json& line : log["lines"]) {
    EXPECT_EQ(line.get<std::string>().find("could not open"), std::string::npos) << line;
  }
}

// The real executable with a desktop handler on its path that leaves a mark when it runs.
TEST(OpenedAddresses, DriverStartsNoProgram) {
  const std::string folder = testing::TempPath("handler");
  ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
  const std::string mark = folder + "/started";
  std::remove(mark.c_str());
  for (const char* handler : {"xdg-open", "gio", "kde-open", "sensible-browser", "x-www-browser"}) {
    const std::string script = folder + "/" + handler;
    std::ofstream(script) << "#!/bin/sh\necho \"$0 $*\" >> '" << mark << "'\n";
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  }
  const std::string requests = folder + "/requests.jsonl";
  {
    std::ofstream out(requests);
    for (const json& request : kToTheRateButton) out << request.dump() << "\n";
    out << json{{"cmd", "tap"}, {"name", "m1_RateApp"}}.dump() << "\n";
    out << json{{"cmd", "opened"}}.dump() << "\n" << json{{"cmd", "quit"}}.dump() << "\n";
  }

  // Processes a handler leaves behind become this test's children, so all of them are waited for below.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  setenv("PATH", (folder + ":" + path).c_str(), 1);
  const testing::ProcessResult run = testing::RunValence(
      "--headless --driver --prefs '" + StoreWithRatePromptDue("rate_process.sqlite") + "' < '" + requests + "'");
  setenv("PATH", path.c_str(), 1);
  int status = 0;
  while (waitpid(-1, &status, 0) > 0 || errno == EINTR) {
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);

  EXPECT_EQ(run.status, 0) << run.output;
  std::istringstream lines(run.output);
  bool listed = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"addresses\"") == std::string::npos) continue;
    listed = true;
    EXPECT_EQ(json::parse(line)["addresses"], json::array({GameController::RateAppAddress()})) << line;
  }
  EXPECT_TRUE(listed) << run.output;
  std::ifstream started(mark);
  std::string handlerRun;
  std::getline(started, handlerRun);
  EXPECT_FALSE(started.is_open()) << "a handler was started: " << handlerRun;
}

}  // namespace
}  // namespace valence
