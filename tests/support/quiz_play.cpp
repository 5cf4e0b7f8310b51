#include "support/quiz_play.h"

#include <gtest/gtest.h>

namespace valence::testing {

using nlohmann::json;

void SettleInput(DriverHarness& h, int maxFrames) {
  h.Ok({{"cmd", "frames"}, {"n", 1}});
  for (int frames = 0; frames < maxFrames && !h.Game().canClickButtons; ++frames) h.Ok({{"cmd", "frames"}, {"n", 1}});
}

bool AnswerMultipleChoice(DriverHarness& h, bool right) {
  const json state = h.Ok({{"cmd", "state"}})["state"];
  const int asked = state["currentElement"];
  for (int i = 0; i < 6; ++i) {
    const json& offered = state["multipleChoiceOptions"][static_cast<std::size_t>(i)];
    if (offered.is_null() || (offered == asked) != right) continue;
    const int answered = state["correctVal"].get<int>() + state["incorrectVal"].get<int>();
    const std::string box = "q_Option_" + std::to_string(i + 1);
    EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", box}})["hit"], box);
    for (int frames = 0; frames < 400; ++frames) {
      h.Ok({{"cmd", "frames"}, {"n", 1}});
      const GameController& g = h.Game();
      if (g.canClickButtons && g.correctVal + g.incorrectVal == answered + 1) break;
    }
    return true;
  }
  ADD_FAILURE() << "no option to tap";
  return false;
}

}  // namespace valence::testing
