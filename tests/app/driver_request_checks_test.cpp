// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/driver_request_checks.h"
#include "support/driver_harness.h"

namespace valence {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::DriverHarness;

// Checks which requests the driver refuses and that a refusal changes nothing: repeated keys,
// frame counts over the cap, and screenshot paths that must not be written. Requests go through a
// DriverHarness, and Error() both asserts that the reply is a failure and returns its message, so
// one call covers both. A reply without "ok" counts as a success there and fails the check. The
// exact limit is tested on CheckFrameCount and FramesFor directly, while the screenshot tests
// share a fixture with a temporary folder whose contents show what a request left behind.
std::string Error(const json& response) {
  EXPECT_EQ(response.value("ok", true), false) << response.dump();
  return response.value("error", std::string());
}

TEST(DriverRequestChecks, RepeatedKeysAreRefusedAtAnyDepth) {
  DriverHarness h;
  const struct {
    const char* line;
    const char* repeated;  // null: accepted
  } cases[] = {
      {R"({"cmd":"state","cmd":"quit"})", "cmd"},
      {R"({"cmd":"tap","x":1,"y":2,"x":900})", "x"},
      {R"({"cmd":"state","extra":{"a":1,"a":2}})", "a"},
      {R"({"cmd":"state","list":[{"a":1},{"a":2}]})", nullptr},  // the same key in two objects
      {R"({"cmd":"state","a":{"cmd":1}})", nullptr},
  };
  for (const auto& c : cases) {
    // Sent as raw text, because a json object holds each key once and would lose the repeat before
    // it was sent.
    const json response = h.SendLine(c.line);
    if (c.repeated == nullptr) {
      EXPECT_EQ(response.value("ok", false), true) << c.line << " -> " << response.dump();
    } else {
      EXPECT_NE(Error(response).find(std::string("'") + c.repeated + "' appears more than once"), std::string::npos)
          << c.line << " -> " << response.dump();
    }
  }
  // The refused quit did not end anything: the game still answers.
  EXPECT_EQ(h.Ok({{"cmd", "state"}})["ok"], true);
}

TEST(DriverRequestChecks, LongRequestsAreRefusedWithTheCapNamed) {
  // With a step of 0.01, 36000 seconds would be 3,600,000 frames and the 600-second drag 60,000.
  // The second request lies two steps past the cap.
  DriverHarness h({"--dt", "0.01"});
  // Advancing by zero seconds runs no frame, so this reads the counter without moving it.
  const double frameBefore = h.Ok({{"cmd", "advance"}, {"seconds", 0}})["frame"];
  const std::string cap = std::to_string(app::kMaxFramesPerRequest);
  const json refused[] = {
      {{"cmd", "advance"}, {"seconds", 36000}},
      {{"cmd", "advance"}, {"seconds", 0.01 * app::kMaxFramesPerRequest + 0.02}},
      {{"cmd", "frames"}, {"n", 1000000}},
      {{"cmd", "frames"}, {"n", app::kMaxFramesPerRequest + 1}},
      {{"cmd", "drag"}, {"name", "m1_Start_Button"}, {"dx", 10}, {"seconds", 600}},
  };
  for (const json& request : refused) {
    const std::string error = Error(h.Send(request));
    EXPECT_NE(error.find("at most " + cap + " frames"), std::string::npos) << request.dump() << " -> " << error;
  }
  // Nothing of the refused requests ran.
  EXPECT_EQ(h.Ok({{"cmd", "frames"}, {"n", 3}})["frame"], frameBefore + 3);
}

TEST(DriverRequestChecks, TheCapItselfIsAllowed) {
  const int cap = app::kMaxFramesPerRequest;
  EXPECT_NO_THROW(app::CheckFrameCount(cap, "frames"));
  EXPECT_THROW(app::CheckFrameCount(cap + 1, "frames"), app::RequestRefused);
  // None of these steps has an exact binary form, so cap * dt / dt may miss the whole number
  // slightly. The count must still come out as the cap, yet one full step more must throw.
  for (const double dt : {1.0 / 60, 0.033, 0.1}) {
    EXPECT_EQ(app::FramesFor(cap * dt, dt, "advance"), cap) << dt;
    EXPECT_THROW(app::FramesFor(cap * dt + dt, dt, "advance"), app::RequestRefused) << dt;
  }
  EXPECT_EQ(app::FramesFor(0, 0.1, "advance"), 0);
}

// The harness is a member, so it exists before SetUp makes the folder and outlives its removal in
// TearDown. Each test gets a fresh fixture and with it a game of its own.
class ScreenshotTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::TempPath("shots");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The error_code overload keeps a failed clean-up from throwing.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // Files in the folder other than `except`.
  std::vector<std::string> Leftovers(const std::string& except = {}) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      // An empty `except` equals no file name, so by default every entry is listed, pipes and
      // links included.
      if (entry.path().filename() != except) names.push_back(entry.path().filename().string());
    }
    return names;
  }
  fs::path folder_;
  DriverHarness h;
};

TEST_F(ScreenshotTargets, RegularFilesAreWrittenWholeAndReplaced) {
  const fs::path shot = folder_ / "shot.png";
  {
    // The inner block closes the stream, so the old text is in the file before the screenshot
    // replaces it.
    std::ofstream old(shot);
    old << "an older file";
  }
  EXPECT_EQ(h.Ok({{"cmd", "screenshot"}, {"path", shot.string()}})["path"], shot.string());
  std::ifstream in(shot, std::ios::binary);
  // Prefilled with NULs, so a missing or short file cannot match the PNG signature.
  std::string magic(8, '\0');
  in.read(magic.data(), 8);
  EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");
  EXPECT_TRUE(Leftovers("shot.png").empty());
}

TEST_F(ScreenshotTargets, APathWithANulIsRefused) {
  const std::string cut = (folder_ / "cut").string();
  // The NUL is inside the std::string, but a C call would stop at it and write to "cut" instead of
  // the path named.
  const std::string error = Error(h.Send({{"cmd", "screenshot"}, {"path", cut + std::string(1, '\0') + ".png"}}));
  EXPECT_NE(error.find("NUL"), std::string::npos) << error;
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ScreenshotTargets, SpecialFilesAreRefusedWithoutBlocking) {
  const fs::path pipe = folder_ / "pipe.png";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // A reader that drains the pipe, so a driver that wrote into it would be seen, not left hanging.
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  // O_NONBLOCK lets the read end open at once; otherwise open would wait here for a writer.
  ASSERT_GE(reader, 0);
  std::atomic<bool> stop{false};
  std::atomic<long> received{0};
  std::thread drain([&] {
    char buffer[65536];
    while (!stop) {
      pollfd p{reader, POLLIN, 0};
      // The 10 ms timeout brings the loop back to look at `stop` even when nothing is written.
      if (poll(&p, 1, 10) > 0) {
        const ssize_t n = read(reader, buffer, sizeof buffer);
        if (n > 0) received += n;
      }
    }
  });
  const json pipeResponse = h.Send({{"cmd", "screenshot"}, {"path", pipe.string()}});
  const json folderResponse = h.Send({{"cmd", "screenshot"}, {"path", folder_.string()}});
  stop = true;
  // Joined before the descriptor is closed and before any check that could return early:
  // destroying a joinable thread ends the process.
  drain.join();
  close(reader);
  EXPECT_NE(Error(pipeResponse).find("not a regular file"), std::string::npos) << pipeResponse.dump();
  EXPECT_NE(Error(folderResponse).find("not a regular file"), std::string::npos) << folderResponse.dump();
  EXPECT_EQ(received, 0);
  // Writing a new file and renaming it over the pipe would pass the byte count but fail here.
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(Leftovers("pipe.png"), std::vector<std::string>{});
}

TEST_F(ScreenshotTargets, TheStoreAndItsCompanionsAreRefused) {
  h.Ok({{"cmd", "tap"}, {"name", "m1_Start_Button"}});  // something stored worth keeping
  h.App().Prefs().SetString("currentLanguage", "German");
  const fs::path store = h.PrefsPath();
  fs::create_symlink(store, folder_ / "link.sqlite");
  // Four ways to reach the store's files: its own path, SQLite's write-ahead log, a symbolic link,
  // and a path that differs only by a "." component. Comparing path text alone would miss the last
  // two.
  for (const std::string& target : {store.string(), store.string() + "-wal", (folder_ / "link.sqlite").string(),
                                    (store.parent_path() / "." / store.filename()).string()}) {
    EXPECT_NE(Error(h.Send({{"cmd", "screenshot"}, {"path", target}})).find("store"), std::string::npos) << target;
  }
  EXPECT_EQ(h.App().Prefs().GetString("currentLanguage", ""), "German");
  platform::Log log(false);
  // A second store object reads the value back from the file, so the check does not rest on what
  // the running game holds in memory.
  auto reopened = platform::PreferencesStore::Open(store.string(), log);
  EXPECT_EQ(reopened->GetString("currentLanguage", ""), "German");
  EXPECT_TRUE(log.TakeNew().empty());
}

}  // namespace
}  // namespace valence
