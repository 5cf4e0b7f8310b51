// SPDX-License-Identifier: GPL-3.0-or-later
// The review state beside each history: what an answer writes, what it starts from, and the driver's
// calendar that review times are read on.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "results/review_scheduler.h"
#include "support/driver_harness.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::DriverHarness;

// Checks the time that reviews are dated by, then the records an answer leaves in the store. The
// driver's calendar ignores played seconds and moves only by the days a clock command adds, so a
// time read once stays exact for later comparisons. The second test relies on this: it feeds
// answers straight into the controller, without playing a quiz, and compares the stored strings
// with ones computed from that single reading.
TEST(ReviewState, TheDriversCalendarStandsStillUntilMovedForward) {
  DriverHarness h;
  const json before = h.Ok({{"cmd", "clock"}});
  EXPECT_EQ(before["movedDays"], 0.0);
  h.Ok({{"cmd", "advance"}, {"seconds", 5}});
  EXPECT_EQ(h.Ok({{"cmd", "clock"}})["now"], before["now"]);
  const json later = h.Ok({{"cmd", "clock"}, {"days", 3}});
  EXPECT_DOUBLE_EQ(later["now"].get<double>(), before["now"].get<double>() + 3 * 86400);
  EXPECT_EQ(later["day"].get<long long>(), before["day"].get<long long>() + 3);
  EXPECT_EQ(h.Ok({{"cmd", "clock"}, {"days", 0.5}})["movedDays"], 3.5);
  // A negative, a too large and a non-numeric count must each be refused with an error; the
  // reading after the loop shows that the 3 + 0.5 days already moved are unchanged.
  for (const json& bad : {json{{"cmd", "clock"}, {"days", -1}}, json{{"cmd", "clock"}, {"days", 36501}},
                          json{{"cmd", "clock"}, {"days", "3"}}}) {
    const json answer = h.Send(bad);
    EXPECT_EQ(answer["ok"], false) << bad;
    EXPECT_TRUE(answer.contains("error")) << bad;
  }
  EXPECT_EQ(h.Ok({{"cmd", "clock"}})["movedDays"], 3.5);
}

TEST(ReviewState, AnAnswerMovesTheStateOnFromWhatWasStoredOrFromTheHistory) {
  constexpr double kDay = review::kSecondsPerDay;
  DriverHarness h;
  GameController& g = h.Game();
  platform::PreferencesStore& prefs = h.App().Prefs();
  const double now = h.Ok({{"cmd", "clock"}})["now"];
  // Stored times are whole seconds, so the fraction is cut off here, and the expected state of the
  // stored case is cut the same way to match exactly.
  const auto fresh = [&](double t) { return std::to_string(static_cast<long long>(t)); };
  const struct Case {
    const char* what;
    // An empty optional leaves its key unset, which differs from storing an empty string.
    std::optional<std::string> history, stored;
    bool right;
    std::string historyAfter;
    // Stored numbers are in thousandths: 50000:3000 is read as 50 and 3. With no usable state, the
    // history seeds one before the answer is applied; with neither, FirstAnswer starts it.
    review::MemoryState expected;
  } cases[] = {
      {"first answer", std::nullopt, std::nullopt, false, "0:", review::FirstAnswer(false, now)},
      {"a history from before", "1:1:1:1:1:1:1:1:1:1:", std::nullopt, true, "1:1:1:1:1:1:1:1:1:1:",
       review::NextAnswer(*review::SeedFromHistory("1:1:1:1:1:1:1:1:1:1:", now), true, now)},
      {"a stored state", "1:1:", "50000:3000:" + fresh(now - 20 * kDay), false, "0:1:1:",
       review::NextAnswer({50, 3, static_cast<double>(static_cast<long long>(now - 20 * kDay))}, false, now)},
      {"a damaged state", "0:0:", "oops", true, "1:0:0:",
       review::NextAnswer(*review::SeedFromHistory("0:0:", now), true, now)},
  };
  g.currentGameFormat = &GameController::textInputGameFormat;
  g.currentGameType = &GameController::atomicSymbolToName;
  // Each case gets its own element, so no case sees another's keys. The damaged state is fourth
  // and so lands on element 4, the key sought in the log below; reordering the cases would break
  // that check.
  int z = 1;
  int rightAnswers = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Element& element = g.periodicTable.Elements[static_cast<std::size_t>(z - 1)];
    const std::string history = "TI:SN:" + std::to_string(z) + ":Ans";
    const std::string key = "Review:TI:SN:" + std::to_string(z);
    if (c.history) prefs.SetString(history, *c.history);
    if (c.stored) prefs.SetString(key, *c.stored);
    g.currentElement = &element;
    g.UpdatePreviousAnswersScores(c.right);
    rightAnswers += c.right;
    EXPECT_EQ(prefs.GetString(history, ""), c.historyAfter);
    EXPECT_EQ(prefs.GetString(key, ""), review::FormatState(c.expected));
    ++z;
  }
  const json clock = h.Ok({{"cmd", "clock"}});
  EXPECT_EQ(prefs.GetInt("RightAnswersOnDay:" + std::to_string(clock["day"].get<long long>()), 0), rightAnswers);
  bool reported = false;
  const json lines = h.Ok({{"cmd", "log"}})["lines"];
  for (const json& line : lines) {
    reported = reported || line.get<std::string>().find("\"Review:TI:SN:4\"") != std::string::npos;
  }
  EXPECT_TRUE(reported) << "the damaged state is not reported: " << lines.dump();

  // The scripted play leaves the player's memory alone.
  g.isAutoPlay = true;
  // Index 99 is element 100, untouched by the cases, so a review key could only come from this
  // answer. The plain history is still written during scripted play.
  g.currentElement = &g.periodicTable.Elements[99];
  g.UpdatePreviousAnswersScores(true);
  EXPECT_FALSE(prefs.HasKey("Review:TI:SN:100"));
  EXPECT_EQ(prefs.GetString("TI:SN:100:Ans", ""), "1:");
}

}  // namespace
}  // namespace valence
