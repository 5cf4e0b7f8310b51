// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/log_relay.h"
#include "platform/device/audio.h"
#include "support/driver_harness.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::DriverHarness;

// A canvas above the game: two buttons (one under a cover), a horizontal scroll view and a text field.
const char* kTestCanvas = R"(
<node name="testCanvas" stretch="true">
  <canvas/>
  <node name="tapMe" pos="-600 300" size="200 100"><image sprite="pill"/><button/></node>
  <node name="covered" pos="-300 300" size="200 100"><image sprite="pill"/><button/></node>
  <node name="cover" pos="-300 300" size="240 140"><image sprite="panel" color="#FFFFFF80"/></node>
  <node name="strip" pos="0 -100" size="800 200">
    <image sprite="panel"/>
    <scroll content="stripContent" horizontal="true" vertical="false"/>
    <node name="stripContent" anchorMin="0 0" anchorMax="0 1" pivot="0 0.5" size="2400 0">
      <node name="stripButton" anchorMin="0 0.5" anchorMax="0 0.5" pos="300 0" size="150 150"><image sprite="square"/><button/></node>
    </node>
  </node>
  <node name="field" pos="500 300" size="400 100">
    <image sprite="panel"/>
    <input kind="rich" textComponent="fieldText"/>
    <node name="fieldText" stretch="true"><label kind="rich" text=""/></node>
  </node>
</node>)";

// Counts the clicks that the listeners really heard, apart from what the driver reports as hit.
struct Counters {
  int tapMe = 0, covered = 0, strip = 0;
};

// The listeners keep a reference to c, so it must stay alive as long as clicks can still arrive.
void Wire(DriverHarness& h, Counters& c) {
  auto& root = h.App().Scene();
  root.Find("tapMe")->button()->AddListener([&c] { ++c.tapMe; });
  root.Find("covered")->button()->AddListener([&c] { ++c.covered; });
  root.Find("stripButton")->button()->AddListener([&c] { ++c.strip; });
}

TEST(AutomationDriver, TapsGoThroughHitTesting) {
  DriverHarness h({"--dt", "0.02"}, kTestCanvas);
  Counters c;
  Wire(h, c);
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "tapMe"}})["hit"], "tapMe");
  EXPECT_EQ(c.tapMe, 1);
  // The cover takes the finger; the button under it hears nothing.
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "covered"}})["hit"], nullptr);
  // The null hit alone would not prove this; the counter shows that the listener was not called
  // either.
  EXPECT_EQ(c.covered, 0);
  // A tap at screen pixels: tapMe's centre is at (960 - 600, 540 - 300) on a 1920x1080 screen.
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"x", 360}, {"y", 240}})["hit"], "tapMe");
  // Two, because the tap by name above was the first.
  EXPECT_EQ(c.tapMe, 2);
}

TEST(AutomationDriver, DragsMoveScrollViewsAndNeverClick) {
  // The same 300-unit swipe, fast and slow: both move the content with the finger, neither clicks,
  // and the fast one glides much further once let go.
  std::vector<double> glides;
  for (double seconds : {0.1, 2.0}) {
    // A fresh harness for each speed, so no scroll position or remaining glide carries over from
    // the run before.
    DriverHarness h({"--dt", "0.02"}, kTestCanvas);
    Counters c;
    Wire(h, c);
    // Asks the driver anew at each call, so the same helper serves before the drag, at release and
    // after the glide.
    auto contentX = [&] { return h.Ok({{"cmd", "get"}, {"name", "stripContent"}})["localPosition"][0].get<double>(); };
    const double before = contentX();
    // The drag begins on the button itself, where a finger that did not move would have clicked.
    h.Ok({{"cmd", "drag"}, {"name", "stripButton"}, {"dx", -300}, {"dy", 0}, {"seconds", seconds}});
    EXPECT_EQ(c.strip, 0) << "a drag must not click";
    const double released = contentX();
    EXPECT_NEAR(released - before, -300, 1) << seconds;
    h.Ok({{"cmd", "advance"}, {"seconds", 2}});
    // The content moves left, so its x falls and the difference is a positive glide: from -300 at
    // release to -500 later would give 200.
    glides.push_back(released - contentX());
  }
  // Compared as a ratio, so the test does not depend on exact glide lengths. The slow swipe may
  // stop dead, but it must not spring back, which the next check covers.
  EXPECT_GT(glides[0], 4 * glides[1]) << glides[0] << " vs " << glides[1];
  EXPECT_GE(glides[1], 0);
}

TEST(AutomationDriver, LayoutReportsTheScreenAsItStands) {
  DriverHarness h({"--dt", "0.02"}, kTestCanvas);
  // Keeps only the problems of one object, so whatever is reported about the rest of the scene
  // cannot disturb the test.
  auto problemsOf = [&](const std::string& name) {
    json found = json::array();
    // Held in a named value, because looping directly over a part of the returned temporary could
    // leave the loop reading destroyed data.
    const json answer = h.Ok({{"cmd", "layout"}});
    for (const json& p : answer["problems"]) {
      if (p["name"] == name) found.push_back(p);
    }
    return found;
  };
  EXPECT_EQ(problemsOf("fieldText"), json::array()) << "an empty field shows nothing to check";
  // The tap gives the field the focus, which the typed text needs to reach it.
  h.Ok({{"cmd", "tap"}, {"name", "field"}});
  // One word of 25 letters without a space: in a field 400 units wide it has no natural place to
  // wrap.
  h.Ok({{"cmd", "type"}, {"text", "Rutherfordiumdarmstadtium"}});
  const json found = problemsOf("fieldText");
  // An assertion, because the checks below index found[0].
  ASSERT_EQ(found.size(), 1u) << found.dump();
  EXPECT_EQ(found[0]["kind"], "word-cut");
  EXPECT_EQ(found[0]["path"], "Scene/testCanvas/field/fieldText");
  EXPECT_NE(found[0]["detail"].get<std::string>().find('|'), std::string::npos) << found[0].dump();
}

TEST(AutomationDriver, TypingAndEnterReachTheFocusedField) {
  DriverHarness h({"--dt", "0.02"}, kTestCanvas);
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "field"}})["hit"], "field");
  h.Ok({{"cmd", "type"}, {"text", "Eisen"}});
  // Takes away the last letter, so "Eisen" becomes "Eise"; the next request then adds a letter
  // that is two bytes long in UTF-8, which gives "Eiseé".
  h.Ok({{"cmd", "key"}, {"key", "Backspace"}});
  h.Ok({{"cmd", "type"}, {"text", "é"}});
  auto& events = h.App().Events();
  h.Ok({{"cmd", "key"}, {"key", "Return"}});
  h.Ok({{"cmd", "frames"}, {"n", 1}});
  // The signal lasts a single frame: it is up in the frame after Return and gone in the next one,
  // so code that polls it must look every frame.
  EXPECT_TRUE(events.KeyboardDoneThisFrame());
  h.Ok({{"cmd", "frames"}, {"n", 1}});
  EXPECT_FALSE(events.KeyboardDoneThisFrame());
  const json field = h.Ok({{"cmd", "get"}, {"name", "field"}});
  EXPECT_EQ(field["input"]["text"], "Eiseé");
  EXPECT_EQ(field["input"]["focused"], true);
  // fieldText is the field's text component, so the typed text must show there as well as in the
  // input.
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "fieldText"}})["label"]["text"], "Eiseé");
}

TEST(AutomationDriver, AnswersEveryRequest) {
  DriverHarness h({"--dt", "0.1", "--seed", "3"});
  const json advanced = h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  // One second at 0.1 seconds a frame is 10 frames.
  EXPECT_EQ(advanced["frame"], 10);
  EXPECT_NEAR(advanced["time"].get<double>(), 1.0, 1e-5);
  // The frames command counts frames, not time: 3 more make 13, although each lasts 0.5 seconds.
  EXPECT_EQ(h.Ok({{"cmd", "frames"}, {"n", 3}, {"dt", 0.5}})["frame"], 13);

  const json start = h.Ok({{"cmd", "get"}, {"name", "m1_Start_Button"}});
  EXPECT_EQ(start["path"], "Scene/menu1/m1_Start_Button");
  EXPECT_EQ(start["image"]["sprite"], "pill");
  EXPECT_EQ(start["button"]["interactable"], true);
  // The button is centred across the screen: 700 + 520 / 2 = 960, half of 1920.
  EXPECT_EQ(start["worldRect"], json::array({700.0, 635.0, 520.0, 150.0}));
  // Several objects are called "Name", so the search has to be narrowed to one parent.
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "Name"}, {"within", "m7_german"}})["label"]["text"], "Deutsch");
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "menu2"}})["canvas"]["enabled"], false);
  // Counted from the scene rather than written down, so a new object of that name does not break
  // the test. The minimum of 3 keeps the comparison from passing on an empty result.
  const std::size_t labels = h.App().Scene().FindAll("Name").size();
  EXPECT_GE(labels, 3u);
  EXPECT_EQ(h.Ok({{"cmd", "find"}, {"name", "Name"}})["objects"].size(), labels);

  const json state = h.Ok({{"cmd", "state"}})["state"];
  EXPECT_EQ(state["currentMenu"], 1);
  EXPECT_EQ(state["currentLanguage"], "EnglishAmerican");
  EXPECT_EQ(h.Ok({{"cmd", "element"}, {"z", 26}})["element"]["AtomicNumber"], 26);

  // Written past the driver, straight into the app's preferences, so the answer must reflect the
  // live store and the kind of each value.
  h.App().Prefs().SetInt("numOfGamesPlayed", 4);
  h.App().Prefs().SetString("currentLanguage", "German");
  const json prefs = h.Ok({{"cmd", "prefs"}})["prefs"];
  EXPECT_EQ(prefs["numOfGamesPlayed"], (json{{"kind", "int"}, {"value", 4}}));
  EXPECT_EQ(prefs["currentLanguage"], (json{{"kind", "string"}, {"value", "German"}}));

  h.App().Audio().Play("button", 0.5f);
  EXPECT_EQ(h.Ok({{"cmd", "sounds"}})["sounds"], (json::array({{{"cue", "button"}, {"volume", 0.5}}})));
  // The request before took the sounds out of the list, so asking again yields none.
  EXPECT_TRUE(h.Ok({{"cmd", "sounds"}})["sounds"].empty());
  h.App().Log().Write("a diagnostic line");
  EXPECT_EQ(h.Ok({{"cmd", "log"}})["lines"].back(), "a diagnostic line");

  const std::string png = testing::TempPath("shot.png");
  h.Ok({{"cmd", "screenshot"}, {"path", png}});
  std::ifstream file(png, std::ios::binary);
  std::array<char, 8> magic{};
  file.read(magic.data(), 8);
  // A PNG file has these three letters right after its first byte, so this tells a real image from
  // an empty or failed write.
  EXPECT_EQ(std::string(magic.data() + 1, 3), "PNG");
  EXPECT_EQ(h.Ok({{"cmd", "quit"}}), (json{{"ok", true}}));
}

TEST(AutomationDriver, DrawingAdvanceDrawsEveryFrameAndReportsItsTimes) {
  DriverHarness h({"--dt", "0.1"});
  // These 5 undrawn frames also explain the next count: 5 + 10 = 15, while drawMs counts only the
  // 10 that were drawn.
  EXPECT_FALSE(h.Ok({{"cmd", "advance"}, {"seconds", 0.5}}).contains("drawMs"));
  const json drawn = h.Ok({{"cmd", "advance"}, {"seconds", 1}, {"draw", true}});
  EXPECT_EQ(drawn["frame"], 15);
  const json& ms = drawn["drawMs"];
  EXPECT_EQ(ms["frames"], 10);
  EXPECT_GT(ms["median"].get<double>(), 0);
  // Real drawing times differ between machines, so only their order is checked.
  EXPECT_LE(ms["median"].get<double>(), ms["p99"].get<double>());
  EXPECT_LE(ms["p99"].get<double>(), ms["max"].get<double>());
}

TEST(AutomationDriver, BadRequestsGetAnErrorAndTheGameGoesOn) {
  DriverHarness h({"--dt", "0.1"});
  // A request line and a piece of the error text it must produce; the full wording is left free.
  struct Case {
    std::string line;
    std::string mentions;
  };
  const Case cases[] = {
      {"this is not json", "not a JSON request"},
      {"[1,2]", "a request is a JSON object"},
      {R"({"no":"cmd"})", "missing field 'cmd'"},
      {R"({"cmd":"dance"})", "unknown command 'dance'"},
      {R"({"cmd":"get","name":"noSuchObject"})", "no object named 'noSuchObject'"},
      {R"({"cmd":"get","name":"Name"})", "ambiguous name 'Name'"},
      {R"({"cmd":"tap","name":"Name","within":"nowhere"})", "no object named 'nowhere'"},
      {R"({"cmd":"advance","seconds":"soon"})", "must be a number"},
      {R"({"cmd":"advance","seconds":-1})", "seconds must be"},
      {R"({"cmd":"advance","seconds":1,"draw":"yes"})", "'draw' must be true or false"},
      {R"({"cmd":"frames","n":2.5})", "n must be a whole number"},
      {R"({"cmd":"key","key":"F13"})", "unknown key 'F13'"},
      {R"({"cmd":"element","z":119})", "atomic number from 1 to 118"},
      {R"({"cmd":"screenshot","path":"/no/such/folder/x.png"})", "cannot write"},
  };
  // All the lines go to the same harness, so one that upset the driver would also show in the
  // cases after it.
  for (const Case& c : cases) {
    const json r = h.SendLine(c.line);
    EXPECT_EQ(r["ok"], false) << c.line;
    EXPECT_NE(r.value("error", "").find(c.mentions), std::string::npos) << c.line << " -> " << r.dump();
  }
  // 0.2 seconds at 0.1 a frame gives frame 2, which also proves that none of the bad requests ran
  // a frame.
  EXPECT_EQ(h.Ok({{"cmd", "advance"}, {"seconds", 0.2}})["frame"], 2);
}

// The executable itself, as a script drives it.
TEST(AutomationDriver, SubprocessAnswersLineByLineAndSurvivesErrors) {
  const std::string requests = testing::TempPath("requests.jsonl");
  {
    // The inner block closes the stream, so the file is fully written before the shell reads it.
    std::ofstream out(requests);
    // The start button appears with the title's entrance, after about two seconds.
    out << R"({"cmd":"advance","seconds":3})" << "\n"
        << R"({"cmd":"tap","name":"m1_Start_Button"})" << "\n"
        << "garbage\n"
        << R"({"cmd":"get","name":"nothing"})" << "\n"
        << R"({"cmd":"quit"})" << "\n"
        << R"({"cmd":"state"})" << "\n";
  }
  // Error output is dropped and only standard output reaches the pipe, because each line read
  // below must parse as JSON.
  const std::string command = "SDL_AUDIODRIVER=dummy " + std::string(VALENCE_BINARY) +
                              " --headless --driver --dt 0.1 --prefs " + testing::TempPath("p.sqlite") + " < " +
                              requests + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<json> answers;
  // fgets reads one line at a time; an answer longer than the buffer would arrive in pieces and
  // fail to parse.
  std::array<char, 65536> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) answers.push_back(json::parse(buffer.data()));
  // Failed requests must not change the exit status of the program.
  EXPECT_EQ(pclose(pipe), 0);
  // Six requests go in and five answers come out, since the state request follows quit. The count
  // is asserted because the answers are indexed below.
  ASSERT_EQ(answers.size(), 5u) << "nothing is answered after quit";
  EXPECT_EQ(answers[0]["frame"], 30);
  EXPECT_EQ(answers[1]["hit"], "m1_Start_Button");
  EXPECT_EQ(answers[2]["ok"], false);
  EXPECT_EQ(answers[3]["ok"], false);
  EXPECT_EQ(answers[4]["ok"], true);
}

// The sound device opens on a worker during start-up: what it says there must still reach the log.
TEST(SoundBesideStartUp, WhatTheDeviceSaysReachesTheLog) {
  // The variable belongs to the whole process, so its value is copied here and put back at the end
  // for the tests that follow.
  std::optional<std::string> old;
  if (const char* chosen = std::getenv("SDL_AUDIODRIVER")) old = chosen;
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    // The harness lives in an inner block, so it is gone before the variable is restored.
    DriverHarness h;
    EXPECT_FALSE(h.App().Audio().HasDevice());
    // Takes the lines out of the log, so the second call below sees only what was added since.
    const std::vector<std::string> lines = h.App().Log().TakeNew();
    // Compares just the beginning of each line, as the device may add details after it.
    const auto said = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind(platform::kNoDeviceLine, 0) == 0;
    });
    EXPECT_EQ(said, 1);
    // Later words of the device (here an unknown cue) go to the log straight away.
    h.App().Audio().Play("no-such-cue");
    const std::vector<std::string> later = h.App().Log().TakeNew();
    EXPECT_EQ(later, std::vector<std::string>{"Unknown sound cue \"no-such-cue\""});
  }
  if (old) {
    setenv("SDL_AUDIODRIVER", old->c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
}

TEST(SoundBesideStartUp, LinesSaidBeforeTheLogIsAttachedComeInOrderAndNoneIsLost) {
  platform::Log log(false);
  app::LogRelay relay;
  relay.Say("first");
  // Started after "first" was said, so that line must come out in front whatever the threads do
  // next.
  std::thread worker([&relay] {
    for (int i = 0; i < 500; ++i) relay.Say("worker " + std::to_string(i));
  });
  relay.Attach(log);  // while the worker may still be saying
  relay.Say("after");
  // Joined before the log is read, so all lines have been said: 1 + 500 + 1 = 502.
  worker.join();
  const std::vector<std::string> lines = log.TakeNew();
  ASSERT_EQ(lines.size(), 502u);
  EXPECT_EQ(lines.front(), "first");
  // Only the worker's own lines have a fixed order among themselves. "after" races with them and
  // may land anywhere, so it is searched for rather than expected last.
  int next = 0;
  for (const std::string& line : lines) {
    if (line.rfind("worker ", 0) == 0) {
      EXPECT_EQ(line, "worker " + std::to_string(next++));
    }
  }
  EXPECT_EQ(next, 500);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "after"), lines.end());
}

}  // namespace
}  // namespace valence
