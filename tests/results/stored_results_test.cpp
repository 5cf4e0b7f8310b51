// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace valence {
namespace {

using testing::GameFixture;

// Drives the game controller against a preference store and checks what it leaves there: best
// scores, answer histories, the games counter and the rate-prompt flag. SetUp starts a game on
// level 5 of the periodic table quiz with element 26 asked, so a finished run is stored under the
// key below. Tests change the controller's fields, call the method that reads or writes the store,
// then compare the raw text kept there. The mode, format, type, level and element fields choose
// the key, so they must be set before the call. Taking the log's new lines uses them up, so tests
// drain it before a step whose lines they count.
constexpr const char* kPeriodicTableScoreKey = "Standard Mode:Periodic Table:Name to AtomicNumber:5";

class StoredResults : public ::testing::Test {
 protected:
  void SetUp() override {
    f.Start();
    g().currentGameMode = "Standard Mode";
    g().currentGameFormat = &GameController::periodicTableGameFormat;
    g().currentGameType = &GameController::nameToAtomicNumber;
    g().currentLevel = &GameController::level5;
    g().currentElement = &E(26);
  }
  GameController& g() { return *f.game; }
  // Atomic numbers start at 1 and the table at 0, so E(26) is Elements[25]. Passing 0 would wrap
  // to a huge index in the cast.
  Element& E(int z) { return g().periodicTable.Elements[static_cast<std::size_t>(z - 1)]; }
  platform::PreferencesStore& prefs() { return *f.prefs; }
  // Puts a quiz's totals straight into the fields UpdateHighScore reads, so no quiz has to be
  // played, and passes on its verdict: true for a new best.
  bool FinishRun(int correct, int incorrect, int seconds) {
    g().correctVal = correct;
    g().incorrectVal = incorrect;
    g().endTimerVal = seconds;
    return g().UpdateHighScore();
  }
  // Feeds the pattern left to right, '1' as right and anything else as wrong. The last character
  // is therefore the newest answer and comes first in the stored history.
  void Answer(const std::string& pattern) {
    for (const char c : pattern) g().UpdatePreviousAnswersScores(c == '1');
  }
  GameFixture f;
};

TEST_F(StoredResults, ScoreKeySpellsModeTitlesAndLevelAndIsLogged) {
  f.log.TakeNew();
  EXPECT_EQ(g().getCurrentHighScoreID(GameController::level5), kPeriodicTableScoreKey);
  EXPECT_EQ(f.log.TakeNew(), std::vector<std::string>{kPeriodicTableScoreKey});

  // Format and type titles come from the current fields but the level comes from the argument:
  // currentLevel stays at 5 while these keys end in 0, 26 and 1.
  g().currentGameFormat = &GameController::textInputGameFormat;
  g().currentGameType = &GameController::nameToAtomicSymbol;
  EXPECT_EQ(g().getCurrentHighScoreID(GameController::level0), "Standard Mode:Text Input:Name to AtomicSymbol:0");
  g().currentGameFormat = &GameController::multipleChoiceGameFormat;
  g().currentGameType = &GameController::atomicSymbolToName;
  EXPECT_EQ(g().getCurrentHighScoreID(GameController::level26), "Standard Mode:Multiple Choice:AtomicSymbol to Name:26");
  // An empty mode keeps its colon, so the other pieces hold their places in the key.
  g().currentGameMode.clear();
  EXPECT_EQ(g().getCurrentHighScoreID(GameController::level1), ":Multiple Choice:AtomicSymbol to Name:1");
}

// More right answers win; with equal right answers, fewer seconds win. Against 5:0:30, five right
// in 29 s is a new best even with nine wrong, while four right in 10 s is not.
TEST_F(StoredResults, BestScoreRule) {
  struct Case {
    std::optional<std::string> stored;
    int correct, incorrect, seconds;
    bool isNewBest;
    std::optional<std::string> storedAfter;
  };
  const Case cases[] = {
      {std::nullopt, 3, 7, 40, true, "3:7:40"},      // the first run with a right answer is stored
      {std::nullopt, 0, 10, 5, false, std::nullopt},  // no right answer is never stored
      {"0:0:0", 0, 0, 0, false, "0:0:0"},
      {"5:0:30", 5, 2, 30, false, "5:0:30"},  // a tie is not a new best
      {"5:0:30", 5, 9, 29, true, "5:9:29"},   // faster; the wrong count takes no part
      {"5:0:30", 5, 0, 31, false, "5:0:30"},
      {"5:0:30", 4, 0, 10, false, "5:0:30"},
      {"5:0:30", 6, 12, 300, true, "6:12:300"},  // more right answers win whatever the time
      {"5:9:30", 5, 0, 30, false, "5:9:30"},
  };
  for (const Case& c : cases) {
    // Each case starts from its own stored value. Without the delete, the 3:7:40 left by the first
    // case would still be there when the second expects no key at all.
    prefs().DeleteKey(kPeriodicTableScoreKey);
    if (c.stored) prefs().SetString(kPeriodicTableScoreKey, *c.stored);
    EXPECT_EQ(FinishRun(c.correct, c.incorrect, c.seconds), c.isNewBest)
        << c.stored.value_or("absent") << " then " << c.correct << ":" << c.incorrect << ":" << c.seconds;
    if (c.storedAfter) {
      // The fallback "absent" is no score text, so a missing key fails the comparison visibly.
      EXPECT_EQ(prefs().GetString(kPeriodicTableScoreKey, "absent"), *c.storedAfter);
    } else {
      EXPECT_FALSE(prefs().HasKey(kPeriodicTableScoreKey));
    }
  }
}

TEST_F(StoredResults, BestScoresAreKeptPerLevel) {
  EXPECT_TRUE(FinishRun(5, 0, 30));
  g().currentLevel = &GameController::level8;
  // Two right in 90 s would lose to level 5's 5:0:30 if the levels shared a key; it is a new best
  // because the key ends in the level.
  EXPECT_TRUE(FinishRun(2, 0, 90));
  EXPECT_EQ(prefs().GetString(kPeriodicTableScoreKey, ""), "5:0:30");
  EXPECT_EQ(prefs().GetString("Standard Mode:Periodic Table:Name to AtomicNumber:8", ""), "2:0:90");
  // Nine right in one second would be a best on either level, so the false here comes from the
  // missing level alone.
  g().currentLevel = nullptr;
  EXPECT_FALSE(FinishRun(9, 0, 1));
}

TEST_F(StoredResults, StoredScoresOutsideTheirFormReadAsNone) {
  const struct {
    std::string stored;
    // Right, wrong, seconds. One bad piece among the first three voids the whole score: "17:x:95"
    // reads as three zeros, not as 17, 0, 95.
    std::array<int, 3> reads;
  } cases[] = {
      {"17:1:95", {17, 1, 95}},
      {"17:1:95:4", {17, 1, 95}},  // only the first three pieces count
      {"007:0:30", {7, 0, 30}},
      {"2147483647:0:1", {INT_MAX, 0, 1}},
      {"17:1", {0, 0, 0}},
      {"17", {0, 0, 0}},
      {"", {0, 0, 0}},
      {"::", {0, 0, 0}},
      {"a:b:c", {0, 0, 0}},
      {"17:x:95", {0, 0, 0}},
      {"17:1:95s", {0, 0, 0}},
      {" 17:1:95", {0, 0, 0}},
      {"+5:0:1", {0, 0, 0}},
      {"-3:0:10", {0, 0, 0}},
      {"5:-1:10", {0, 0, 0}},
      {"99999999999:0:1", {0, 0, 0}},
      {"1.5:0:1", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    prefs().SetString(kPeriodicTableScoreKey, c.stored);
    EXPECT_EQ(g().getHighScore(kPeriodicTableScoreKey), c.reads) << '"' << c.stored << '"';
  }
  prefs().SetInt(kPeriodicTableScoreKey, 12);  // the other kind of value
  EXPECT_EQ(g().getHighScore(kPeriodicTableScoreKey), (std::array<int, 3>{0, 0, 0}));

  // A damaged best is replaced by the next run with a right answer, never by one without.
  prefs().SetString(kPeriodicTableScoreKey, "-3:0:10");
  // The damaged text reads as 0 right, which a run with 0 right does not beat, so the bad text
  // stays in the store as it was.
  EXPECT_FALSE(FinishRun(0, 4, 5));
  EXPECT_EQ(prefs().GetString(kPeriodicTableScoreKey, ""), "-3:0:10");
  EXPECT_TRUE(FinishRun(1, 3, 50));
  EXPECT_EQ(prefs().GetString(kPeriodicTableScoreKey, ""), "1:3:50");
}

TEST_F(StoredResults, HistoryKeepsTheTenNewestAnswersNewestFirst) {
  // The pieces stand for format, type and atomic number. The level has no place in the key.
  const std::string key = "PT:NZ:26:Ans";
  EXPECT_EQ(g().GetPreviousAnsKey(E(26)), key);
  f.log.TakeNew();
  Answer("1");
  EXPECT_EQ(prefs().GetString(key, ""), "1:");
  EXPECT_EQ(f.log.TakeNew(), std::vector<std::string>{key + "    1:"});
  // The element's own flag follows the newest answer, next to the stored text.
  EXPECT_TRUE(E(26).IsMostRecentlyCorrect);
  Answer("0");
  EXPECT_EQ(prefs().GetString(key, ""), "0:1:");
  EXPECT_FALSE(E(26).IsMostRecentlyCorrect);
  // Pushed one by one onto "0:1:", the pattern reads backwards in the result: 0,0,0,1,0,1,1,0 and
  // then the two older answers.
  Answer("01101000");  // ten answers now
  EXPECT_EQ(prefs().GetString(key, ""), "0:0:0:1:0:1:1:0:0:1:");
  Answer("1");  // the eleventh: the first answer falls off
  EXPECT_EQ(prefs().GetString(key, ""), "1:0:0:0:1:0:1:1:0:0:");
  // Ten answers of one digit and one colon each make 20 characters, the longest history the
  // controller writes.
  EXPECT_EQ(prefs().GetString(key, "").size(), 20u);

  // The single 0 marks the newest place. It must move to second while a 1 drops off the far end;
  // trimming the wrong end would lose the 0.
  prefs().SetString(key, "0:1:1:1:1:1:1:1:1:1:");
  Answer("1");
  EXPECT_EQ(prefs().GetString(key, ""), "1:0:1:1:1:1:1:1:1:1:");
}

TEST_F(StoredResults, HistoriesArePerFormatAndTypeAndSharedByLevels) {
  Answer("1");
  // Unlike a best score, the history goes on growing after a change of level, because both levels
  // use one key.
  g().currentLevel = &GameController::level8;
  Answer("0");
  EXPECT_EQ(prefs().GetString("PT:NZ:26:Ans", ""), "0:1:");
  g().currentGameFormat = &GameController::multipleChoiceGameFormat;
  Answer("1");
  g().currentGameType = &GameController::atomicSymbolToName;
  g().currentElement = &E(7);
  Answer("0");
  EXPECT_EQ(prefs().GetString("PT:NZ:26:Ans", ""), "0:1:");
  EXPECT_EQ(prefs().GetString("MC:NZ:26:Ans", ""), "1:");
  EXPECT_EQ(prefs().GetString("MC:SN:7:Ans", ""), "0:");
  g().currentElement = nullptr;
  // With no current element there is no key to write under. Comparing the number of stored keys
  // shows that the answer created no stray entry.
  const std::size_t keys = prefs().All().size();
  Answer("1");
  EXPECT_EQ(prefs().All().size(), keys);
}

TEST_F(StoredResults, DamagedHistoryIsMendedByTheNextAnswer) {
  // Only pieces that are exactly 0 or 1 survive, in their order, and the new answer goes in front:
  // "1:x:0::7:" keeps 1 and 0 and becomes "1:1:0:". The pieces are sorted out before the cut to
  // ten.
  const struct {
    std::string stored;
    std::string after;
  } cases[] = {
      {"1:x:0::7:", "1:1:0:"},
      {"garbage", "1:"},
      {"1:0", "1:1:0:"},  // last entry without its colon
      {"-1:1:2:", "1:1:"},
      {"1:1:1:1:1:1:1:1:1:1:1:1:1:", "1:1:1:1:1:1:1:1:1:1:"},  // more than ten
      {"::::::::::::1:", "1:1:"},  // empties do not push real entries out
  };
  for (const auto& c : cases) {
    prefs().SetString("PT:NZ:26:Ans", c.stored);
    Answer("1");
    EXPECT_EQ(prefs().GetString("PT:NZ:26:Ans", ""), c.after) << '"' << c.stored << '"';
  }
}

// Lines of the log that report a stored value out of its form.
std::vector<std::string> Reports(platform::Log& log) {
  std::vector<std::string> reports;
  // Taking the lines consumes them, so each call covers just what was logged since the last take,
  // and lines without the phrase are dropped for good.
  for (const std::string& line : log.TakeNew()) {
    if (line.find("is not in its form") != std::string::npos) reports.push_back(line);
  }
  return reports;
}

TEST_F(StoredResults, ValuesOutOfFormAreLoggedOncePerKeyWithTheirValue) {
  const std::string history = "PT:NZ:26:Ans";
  // A value can be reported and still be used: "17:1:95:4" reads as 17, 1, 95, and a history of
  // more than ten valid answers is merely cut, yet both are out of form.
  const struct {
    std::string key;
    std::string stored;
    char read;  // s: best score, h: history, g: games count
  } cases[] = {
      {kPeriodicTableScoreKey, "abc", 's'},
      {kPeriodicTableScoreKey, "5:1", 's'},
      {kPeriodicTableScoreKey, "17:1:95:4", 's'},
      {history, "1:x:0:", 'h'},
      {history, "1:1:1:1:1:1:1:1:1:1:1:", 'h'},
      {"NumOfGamesPlayed", "seven", 'g'},
  };
  // Answer and IncreaseNumOfGamesPlayed also write the mended value back, so reading these two
  // kinds removes the damage.
  const auto read = [&](char kind) {
    if (kind == 's') g().getHighScore(kPeriodicTableScoreKey);
    if (kind == 'h') Answer("1");
    if (kind == 'g') g().IncreaseNumOfGamesPlayed();
  };
  for (const auto& c : cases) {
    // The controller remembers the keys it has reported. Several cases share a key, and without
    // the clear the later ones would log nothing.
    g().reportedStoredKeys.clear();  // as at a new start
    f.log.TakeNew();
    prefs().SetString(c.key, c.stored);
    read(c.read);
    // The damage is put back because the first read may have mended it; the second read must meet
    // it again to show that the report is not repeated.
    prefs().SetString(c.key, c.stored);
    read(c.read);
    const std::vector<std::string> reports = Reports(f.log);
    // Stops here on a wrong count, since the next checks index reports[0].
    ASSERT_EQ(reports.size(), 1u) << c.key << " = " << c.stored;
    EXPECT_NE(reports[0].find("\"" + c.key + "\""), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("\"" + c.stored + "\""), std::string::npos) << reports[0];
  }
  g().reportedStoredKeys.clear();
  prefs().SetInt("NumOfGamesPlayed", -4);
  g().IncreaseNumOfGamesPlayed();
  EXPECT_EQ(Reports(f.log).size(), 1u);
}

TEST_F(StoredResults, ValuesInFormAreNotLogged) {
  prefs().SetString(kPeriodicTableScoreKey, "17:1:95");
  g().getHighScore(kPeriodicTableScoreKey);
  prefs().SetString("PT:NZ:26:Ans", "1:0:1:1:1:1:1:1:1:1:");
  Answer("1");
  prefs().SetInt("NumOfGamesPlayed", 5);
  g().IncreaseNumOfGamesPlayed();
  // A key that was never stored is not a damaged value and gives no report.
  g().getHighScore("absent key");
  EXPECT_TRUE(Reports(f.log).empty());
}

// Right answers divided by counted answers. -1 means there was nothing to count, which keeps an
// element never answered apart from one always answered wrong, at 0.
TEST(ConvertPreviousAnsStrToDecimal, FractionOfRightAnswers) {
  const struct {
    std::string history;
    float fraction;
  } cases[] = {
      {"1:0:1:", 2.0f / 3.0f},
      {"0:", 0},
      {"", -1},
      {"1:1:1:1:1:1:1:1:1:1:", 1},
      {"0:0:0:0:0:0:0:0:0:0:", 0},
      {"1:0:0:0:", 0.25f},
      // Pieces that are not answers are not counted.
      {"x:y:", -1},
      {"1:2:0:", 0.5f},
      {"1:0", 0.5f},
      {"-1:1:", 1},
      {":::", -1},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(GameController::ConvertPreviousAnsStrToDecimal(c.history), c.fraction) << '"' << c.history << '"';
  }
}

TEST_F(StoredResults, GamesCounter) {
  g().IncreaseNumOfGamesPlayed();
  // The fallback -99 is no count the counter writes, so a missing key cannot pass for a result.
  EXPECT_EQ(prefs().GetInt("NumOfGamesPlayed", -99), 1);
  prefs().SetInt("NumOfGamesPlayed", 5);
  g().IncreaseNumOfGamesPlayed();
  EXPECT_EQ(prefs().GetInt("NumOfGamesPlayed", -99), 6);
  // A negative count is taken as none, so the next game makes 1, not -3.
  prefs().SetInt("NumOfGamesPlayed", -4);
  g().IncreaseNumOfGamesPlayed();
  EXPECT_EQ(prefs().GetInt("NumOfGamesPlayed", -99), 1);
  // The counter stops at the top of its range; one more would overflow a signed int.
  prefs().SetInt("NumOfGamesPlayed", INT_MAX);
  g().IncreaseNumOfGamesPlayed();
  EXPECT_EQ(prefs().GetInt("NumOfGamesPlayed", -99), INT_MAX);
  prefs().SetString("NumOfGamesPlayed", "7");  // the other kind reads as absent
  g().IncreaseNumOfGamesPlayed();
  EXPECT_EQ(prefs().GetInt("NumOfGamesPlayed", -99), 1);
}

TEST_F(StoredResults, RatePromptFromTheSixthGameUntilPressed) {
  platform::UiNode titleButton("m1_RateApp"), endButton("e_RateApp");
  g().m1_RateApp = &titleButton;
  g().e_RateApp = &endButton;
  struct Case {
    int games, clicked, menu;
    bool due;
  };
  // Five games are too few and six are enough. A clicked value of 1 or 2 ends the prompt, and a
  // negative count is not due.
  const Case cases[] = {
      {0, 0, 6, false}, {5, 0, 6, false}, {6, 0, 6, true},  {6, 0, 1, true}, {40, 0, 1, true},
      {6, 1, 6, false}, {6, 1, 1, false}, {-3, 0, 6, false}, {6, 2, 6, false},
  };
  for (const Case& c : cases) {
    prefs().SetInt("NumOfGamesPlayed", c.games);
    prefs().SetInt("hasClickedRateApp", c.clicked);
    g().currentMenu = c.menu;
    // Both buttons start opposite to the expected state. The current menu's button passes only if
    // ShowRateApp sets it, and the other only if it is not touched.
    titleButton.SetActive(!c.due);
    endButton.SetActive(!c.due);
    g().ShowRateApp();
    EXPECT_EQ(g().showRateAppButton, c.due) << c.games << " " << c.clicked << " " << c.menu;
    platform::UiNode& shown = c.menu == 6 ? endButton : titleButton;
    platform::UiNode& other = c.menu == 6 ? titleButton : endButton;
    EXPECT_EQ(shown.ActiveSelf(), c.due) << c.games << " " << c.clicked << " " << c.menu;
    EXPECT_EQ(other.ActiveSelf(), !c.due) << "the other menu's button is left alone";
  }
  // Elsewhere only the flag changes.
  prefs().SetInt("NumOfGamesPlayed", 6);
  prefs().SetInt("hasClickedRateApp", 0);
  // On menu 4 neither button belongs to the screen, so both stay hidden although the prompt is
  // due.
  g().currentMenu = 4;
  titleButton.SetActive(false);
  endButton.SetActive(false);
  g().ShowRateApp();
  EXPECT_TRUE(g().showRateAppButton);
  EXPECT_FALSE(titleButton.ActiveSelf());
  EXPECT_FALSE(endButton.ActiveSelf());
  // Without wired buttons nothing breaks.
  g().m1_RateApp = nullptr;
  g().e_RateApp = nullptr;
  g().currentMenu = 6;
  g().ShowRateApp();
  EXPECT_TRUE(g().showRateAppButton);
}

TEST_F(StoredResults, CountedGamesShowThePromptAndRatingEndsIt) {
  platform::UiNode endButton("e_RateApp");
  g().e_RateApp = &endButton;
  g().currentMenu = 6;
  // The counter starts absent, so the sixth round brings it to 6, the first count at which the
  // prompt is due.
  for (int game = 1; game <= 6; ++game) {
    g().IncreaseNumOfGamesPlayed();
    g().ShowRateApp();
    EXPECT_EQ(endButton.ActiveSelf(), game == 6) << game;
  }
  std::vector<std::string> opened;
  // Records the address instead of opening it and answers true, as a platform that opened it
  // would.
  g().services.openUrl = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  g().RateUs();
  EXPECT_EQ(prefs().GetInt("hasClickedRateApp", 0), 1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], GameController::RateAppAddress());
  const std::string prefix = "market://details?id=";
  // The address must be longer than the prefix, so that an id follows it.
  ASSERT_GT(opened[0].size(), prefix.size());
  EXPECT_EQ(opened[0].substr(0, prefix.size()), prefix);
  EXPECT_EQ(opened[0].find(' '), std::string::npos);
  // A seventh game would still be enough for the prompt; the recorded press is what hides it.
  g().IncreaseNumOfGamesPlayed();
  g().ShowRateApp();
  EXPECT_FALSE(endButton.ActiveSelf());

  // A platform that cannot open addresses still records the press.
  prefs().SetInt("hasClickedRateApp", 0);
  g().services.openUrl = nullptr;
  // Drained so that the one line counted below comes from this press.
  f.log.TakeNew();
  g().RateUs();
  EXPECT_EQ(prefs().GetInt("hasClickedRateApp", 0), 1);
  EXPECT_EQ(f.log.TakeNew().size(), 1u);
}

}  // namespace
}  // namespace valence
