// SPDX-License-Identifier: GPL-3.0-or-later
// The player learns, once and in their language, that progress is not being saved; the driver's replies
// say which requests' writes did not last.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/driver_harness.h"
#include "support/full_disk.h"
#include "support/quiz_play.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::DriverHarness;

bool NoticeShown(DriverHarness& h) { return Get(h, "unsavedNotice")["activeInHierarchy"].get<bool>(); }
std::string NoticeText(DriverHarness& h) { return Get(h, "unsavedNotice_Text")["label"]["text"]; }

// Taps the asked element's option and runs frames until the answer is counted; every reply on the way.
std::vector<json> AnswerRight(DriverHarness& h) {
  const json state = State(h);
  std::vector<json> replies;
  for (int i = 0; i < 6; ++i) {
    if (state["multipleChoiceOptions"][static_cast<std::size_t>(i)] != state["currentElement"]) continue;
    replies.push_back(h.Ok({{"cmd", "tap"}, {"name", "q_Option_" + std::to_string(i + 1)}}));
  }
  EXPECT_EQ(replies.size(), 1u) << "the asked element is one of the options";
  const int answered = state["correctVal"].get<int>() + state["incorrectVal"].get<int>();
  for (int frames = 0; frames < 400; ++frames) {
    replies.push_back(h.Ok({{"cmd", "frames"}, {"n", 1}}));
    const GameController& g = h.Game();
    if (g.canClickButtons && g.correctVal + g.incorrectVal == answered + 1) break;
  }
  return replies;
}

int NotStored(const std::vector<json>& replies) {
  int count = 0;
  for (const json& reply : replies) {
    if (reply.contains("stored")) {
      EXPECT_EQ(reply["stored"], false) << reply;
      ++count;
    }
  }
  return count;
}

TEST(UnsavedNotice, AFullDiskIsToldOnceOnScreenAndInTheRepliesOfEveryWriteThatFailed) {
  testing::FullDisk disk;
  DriverHarness h({"--dt", "0.05", "--seed", "3", "--lang", "German"});
  GameController& g = h.Game();
  testing::StartQuiz(h, GameController::multipleChoiceGameFormat, GameController::nameToAtomicNumber, GameController::level1);
  EXPECT_EQ(NotStored(AnswerRight(h)), 0) << "a store that saves adds nothing to its replies";
  EXPECT_FALSE(NoticeShown(h));

  disk.Fill(true);
  EXPECT_GE(NotStored(AnswerRight(h)), 1) << "the answer's history could not be written";
  h.Ok({{"cmd", "frames"}, {"n", 1}});
  EXPECT_TRUE(NoticeShown(h));
  EXPECT_EQ(NoticeText(h), "Der Fortschritt wird nicht gespeichert");
  h.Ok({{"cmd", "advance"}, {"seconds", 9}});
  EXPECT_FALSE(NoticeShown(h)) << "the notice leaves the screen to the game";

  EXPECT_GE(NotStored(AnswerRight(h)), 1);
  h.Ok({{"cmd", "frames"}, {"n", 1}});
  EXPECT_FALSE(NoticeShown(h)) << "told once a run";
  disk.Fill(false);
  EXPECT_EQ(g.correctVal, 3) << "the quiz goes on as before";
}

// A --prefs the game cannot use: it plays from memory and says so at once.
TEST(UnsavedNotice, AStoreThatCannotBeUsedIsToldAtStartInThePlayersLanguage) {
  const struct {
    const char* language;
    std::string notice;  // empty: any text without Latin letters
  } cases[] = {
      {"English", "Progress is not being saved"},
      {"Japanese", "進行状況は保存されていません"},
      {"Arabic", ""},
  };
  for (const auto& c : cases) {
    const std::string folder = testing::TempPath("a-folder");
    std::filesystem::create_directory(folder);
    DriverHarness h({"--dt", "0.05", "--lang", c.language, "--prefs", folder});
    h.Ok({{"cmd", "advance"}, {"seconds", 1}});
    EXPECT_TRUE(NoticeShown(h)) << c.language;
    const std::string text = NoticeText(h);
    if (!c.notice.empty()) {
      EXPECT_EQ(text, c.notice);
    } else {
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(text.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << text;
    }
    // An answer now lives only in memory, and the replies say so.
    testing::StartQuiz(h, GameController::multipleChoiceGameFormat, GameController::nameToAtomicNumber,
                       GameController::level1);
    EXPECT_GE(NotStored(AnswerRight(h)), 1) << c.language;
    std::filesystem::remove(folder);
  }
}

}  // namespace
}  // namespace valence
