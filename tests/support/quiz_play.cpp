// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/quiz_play.h"

#include <gtest/gtest.h>

#include <string>

namespace valence::testing {

using nlohmann::json;

void StartQuiz(DriverHarness& h, GameFormat& format, GameType& type, const PeriodicTableSpecs& level) {
  GameController& g = h.Game();
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  g.currentGameMode = "Standard Mode";
  g.currentGameFormat = &format;
  g.currentGameType = &type;
  g.currentLevel = &level;
  // Menu 0 is the quiz canvas. The run's mode, format, type and level are set beforehand, since
  // the menu switch is what starts the quiz from them.
  h.App().Tasks().Start(g.ShowMenu(0, GameController::ButtonTransition::None, nullptr, false));
  h.Ok({{"cmd", "advance"}, {"seconds", 1.5}});
}

void SettleInput(DriverHarness& h, int maxFrames) {
  // One frame passes before the flag is first read, so a press made just before the call can still
  // take effect.
  h.Ok({{"cmd", "frames"}, {"n", 1}});
  for (int frames = 0; frames < maxFrames && !h.Game().canClickButtons; ++frames) h.Ok({{"cmd", "frames"}, {"n", 1}});
}

bool AnswerMultipleChoice(DriverHarness& h, bool right) {
  const json state = h.Ok({{"cmd", "state"}})["state"];
  const int asked = state["currentElement"];
  for (int i = 0; i < 6; ++i) {
    const json& offered = state["multipleChoiceOptions"][static_cast<std::size_t>(i)];
    // Skips empty boxes, then boxes of the wrong kind: with `right` true all but the asked
    // element, with `right` false the asked element itself.
    if (offered.is_null() || (offered == asked) != right) continue;
    const int answered = state["correctVal"].get<int>() + state["incorrectVal"].get<int>();
    const std::string box = "q_Option_" + std::to_string(i + 1);
    EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", box}})["hit"], box);
    for (int frames = 0; frames < 400; ++frames) {
      h.Ok({{"cmd", "frames"}, {"n", 1}});
      const GameController& g = h.Game();
      // Both conditions are needed: the buttons may still be open just after the tap, and the
      // count may rise while the feedback is still playing.
      if (g.canClickButtons && g.correctVal + g.incorrectVal == answered + 1) break;
    }
    return true;
  }
  ADD_FAILURE() << "no option to tap";
  return false;
}

// Elements is indexed from 0 and atomic numbers from 1, so z = 1 reads entry 0 and gives
// "Cell_1_H". A z outside the table throws from at().
std::string CellName(const GameController& g, int z) {
  return "Cell_" + std::to_string(z) + "_" + g.periodicTable.Elements.at(static_cast<std::size_t>(z - 1)).AtomicSymbol;
}

void TapQuizCell(DriverHarness& h, int z) {
  const GameController& g = h.Game();
  const int answered = g.correctVal + g.incorrectVal;
  const std::string cell = CellName(g, z);
  // Other table views have boxes of the same name, so the tap is confined to the quiz table.
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", cell}, {"within", "q_quizTableParent"}})["hit"], cell);
  for (int frames = 0; frames < 400; ++frames) {
    h.Ok({{"cmd", "frames"}, {"n", 1}});
    if (g.canClickButtons && g.correctVal + g.incorrectVal == answered + 1) break;
  }
}

int AnswerPeriodicTable(DriverHarness& h, bool right) {
  const GameController& g = h.Game();
  if (!g.currentElement || !g.currentLevel) {
    ADD_FAILURE() << "no question asked";
    return 0;
  }
  const int asked = g.currentElement->AtomicNumber;
  // 0 stands for no choice yet. A right answer is settled here and the loop below stops at once; a
  // wrong one takes the first other element of the level whose cell is still interactable.
  int z = right ? asked : 0;
  for (const int candidate : g.currentLevel->questions) {
    if (z != 0) break;
    const Element& e = g.periodicTable.Elements.at(static_cast<std::size_t>(candidate - 1));
    if (candidate != asked && e.QuizElement->button()->interactable) z = candidate;
  }
  if (z == 0) {
    ADD_FAILURE() << "no cell to tap";
    return 0;
  }
  TapQuizCell(h, z);
  return z;
}

}  // namespace valence::testing
