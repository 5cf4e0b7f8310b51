// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "ui/transitions.h"

namespace valence {
namespace {

using platform::UiNode;
using testing::GameFixture;

GameType* const kTypes[] = {&GameController::nameToAtomicNumber, &GameController::nameToAtomicSymbol,
                            &GameController::nameToAtomicWeight, &GameController::atomicNumberToName,
                            &GameController::atomicSymbolToName, &GameController::atomicWeightToName};

// Declared ahead of its definition because the member functions of Quiz below call it with plain,
// non-template types, for which the name must already be known.
template <typename T>
T& Checked(T* p);

// A started game on the quiz screen with the multiple-choice format.
struct Quiz {
  // Seed 1 unless a test asks for another. The controller exists before Start, so g can be bound
  // to it in the initialiser list.
  explicit Quiz(std::uint64_t seed = 1) : f({}, seed), g(*f.game) {
    f.Start();
    f.Frames(1);  // the start-up language is applied in the first frame
    g.currentMenu = 0;
    g.currentGameFormat = &GameController::multipleChoiceGameFormat;
  }
  // Draws as a game started with `seed` would: cheaper than starting one per seed.
  void Reseed(std::uint64_t seed) { f.random = platform::Random(seed); }
  // Puts question `number` (1-based) of the level on screen and chooses its options.
  void Ask(const PeriodicTableSpecs& level, GameType& type, int z, int number) {
    // The controller keeps the addresses of the level and the type, so both must outlive the
    // question; the tests pass the static ones of GameController. z is an atomic number and is
    // turned into an index by taking off 1. The total number of questions is not set here: tests
    // that press an option or play the feedback set numOfQuestions themselves.
    g.currentLevel = &level;
    g.currentGameType = &type;
    g.currentElement = &g.periodicTable.Elements[static_cast<std::size_t>(z - 1)];
    g.currentQuestionNum = number;
    g.NewMultipleChoiceOptions();
  }
  std::vector<int> Offered() const {
    std::vector<int> numbers;
    // An option without an element is listed as 0, so the list keeps its length and a check for 1
    // to 118 catches the gap.
    for (const auto& option : g.multipleChoiceOptions) numbers.push_back(option.Element ? option.Element->AtomicNumber : 0);
    return numbers;
  }
  // Throws when the element is not among the options, which ends the test there instead of going
  // on with a wrong option.
  MultipleChoiceOption& OptionOffering(int z) {
    for (auto& option : g.multipleChoiceOptions) {
      if (option.Element && option.Element->AtomicNumber == z) return option;
    }
    throw std::logic_error("not offered");
  }
  UiNode* Frame(const MultipleChoiceOption& option) const { return GameController::MultipleChoiceFrame(option); }
  // Walks from the option to its frame, the answer mark in it and the mark's image. A missing part
  // on the way throws in Checked and is not dereferenced.
  platform::Image& Mark(const MultipleChoiceOption& option) const {
    return Checked(Checked(GameController::MultipleChoiceAnswerMark(Frame(option))).image());
  }
  // which is 0 for the primary text, 1 for the secondary and 2 for the caption.
  platform::TextLabel& Label(const MultipleChoiceOption& option, int which) const {
    return Checked(Checked(GameController::MultipleChoiceLabels(Frame(option))[static_cast<std::size_t>(which)]).richLabel());
  }
  // Runs frames until the task ends; `each` sees every frame.
  template <typename Each>
  void RunToEnd(platform::TaskHandle task, Each each) {
    // The limit of 1000 frames of 0.02 s, 20 s of game time, keeps a task that does not end from
    // hanging the test run. The callback runs after each frame, so the state before the first
    // frame is not seen by it.
    for (int frame = 0; frame < 1000 && f.tasks.IsRunning(task); ++frame) {
      f.Frames(1, 0.02f);
      each();
    }
    ASSERT_FALSE(f.tasks.IsRunning(task));
  }

  // Must stay declared before g: members are initialised in the order of declaration, and g refers
  // to the controller that f owns.
  GameFixture f;
  GameController& g;
};

template <typename T>
T& Checked(T* p) {
  // An exception, unlike ASSERT, also works in functions that return a value, as the helpers of
  // Quiz do.
  if (p == nullptr) throw std::logic_error("the option frame lacks a part");
  return *p;
}

std::set<int> Numbers(const PeriodicTableSpecs& level) { return {level.questions.begin(), level.questions.end()}; }

// Every level, every question type, many generators: the rules that hold for every single choice.
TEST(MultipleChoiceOptions, EveryChoiceOverManyRuns) {
  constexpr std::set<int>::size_type kOptions = 6;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    Quiz q(seed);
    for (const PeriodicTableSpecs* level : q.g.levels) {
      const std::set<int> inLevel = Numbers(*level);
      // Ten is the size up to which a smaller level is filled with other elements. A level of ten
      // or more must supply all six options itself.
      const bool fromLevelOnly = inLevel.size() >= 10;
      for (GameType* type : kTypes) {
        std::vector<int> order(level->questions.begin(), level->questions.end());
        // Shuffles with the game's own generator, so the seed decides the order of the questions
        // as well as the options.
        q.g.ShuffleNumbers(order);
        // This level lists all 118 elements but only twenty are asked in a round, so only the
        // first twenty of the shuffled order are tried.
        if (level == &GameController::level26) order.resize(20);
        for (std::size_t k = 0; k < order.size(); ++k) {
          const int z = order[k];
          q.Ask(*level, *type, z, static_cast<int>(k) + 1);
          const std::vector<int> offered = q.Offered();
          const std::string where = "seed " + std::to_string(seed) + " level " + std::to_string(level->levelNum) +
                                    " " + type->abbreviation + " Z " + std::to_string(z);
          ASSERT_EQ(offered.size(), kOptions) << where;
          // The correct element must be offered exactly once: 0 would make the question
          // unanswerable, 2 would give two correct boxes.
          EXPECT_EQ(std::count(offered.begin(), offered.end(), z), 1) << where;
          EXPECT_EQ(std::set<int>(offered.begin(), offered.end()).size(), kOptions) << where << ": repeated option";
          int outside = 0;
          for (int n : offered) {
            EXPECT_TRUE(n >= 1 && n <= 118) << where;
            if (!inLevel.count(n)) ++outside;
          }
          if (fromLevelOnly) {
            EXPECT_EQ(outside, 0) << where;
          } else {
            // A level of 8 elements is topped up by 2, so at most 2 options may come from outside
            // it; one of 7 elements allows 3.
            EXPECT_LE(outside, 10 - static_cast<int>(inLevel.size())) << where;
          }
          // This level has the eight elements 11 to 18, and its top-up is 19 and 20, so the
          // options must stay within 11 to 20.
          if (level == &GameController::level9) {
            for (int n : offered) EXPECT_TRUE(n >= 11 && n <= 20) << where << " offers " << n;
          }
          if (type->page == 1 || type->page == 3) {
            // For these two question types the options stand in ascending atomic number, so the
            // place of the correct one follows from the others drawn.
            EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end())) << where;
          }
          // These types involve atomic weights. Two elements with the same mass number in one
          // choice could not be told apart, so each shared number may occur once at most.
          if (type->page == 3 || type->page == 6) {
            std::map<int, int> shared;
            for (int n : offered) {
              const int mass = q.g.periodicTable.Elements[static_cast<std::size_t>(n - 1)].MassNumber;
              if (mass == 247 || mass == 270 || mass == 294) ++shared[mass];
            }
            // The map holds only shared mass numbers that were offered, so a count of 1 is the
            // single good value: 117 without 118 passes, both together give 294 a count of 2 and
            // fail.
            for (const auto& [mass, count] : shared) EXPECT_EQ(count, 1) << where << " mass number " << mass;
          }
        }
      }
    }
  }
}

TEST(MultipleChoiceOptions, TheSharedMassNumbersAreTheThreePairs) {
  Quiz q;
  // Backs the three mass numbers written out in the test above: 247 for 96 and 97, 270 for 107 and
  // 108, 294 for 117 and 118. If the table's data changed, the check there could pass without
  // testing anything.
  const std::pair<int, int> pairs[] = {{96, 97}, {107, 108}, {117, 118}};
  for (const auto& [a, b] : pairs) {
    EXPECT_EQ(q.g.periodicTable.Elements[static_cast<std::size_t>(a - 1)].MassNumber,
              q.g.periodicTable.Elements[static_cast<std::size_t>(b - 1)].MassNumber);
  }
}

// Where no weights are shown, the pairs may appear together; and the correct option takes any place
// unless the options are sorted.
TEST(MultipleChoiceOptions, PairsAndPositionsWhereWeightsAreNotShown) {
  struct Case {
    GameType* type;
    bool pairAllowed;
    bool anyPosition;
  };
  // The two weight types forbid the pair. The two types with sorted options, number and weight,
  // are false in the last column, which only means that their positions are not checked.
  const Case cases[] = {
      {&GameController::nameToAtomicNumber, true, false}, {&GameController::nameToAtomicSymbol, true, true},
      {&GameController::nameToAtomicWeight, false, false}, {&GameController::atomicNumberToName, true, true},
      {&GameController::atomicSymbolToName, true, true},  {&GameController::atomicWeightToName, false, true},
  };
  // Period 7 (87..118) with the question tennessine offers oganesson often when nothing forbids it.
  for (const Case& c : cases) {
    bool pairSeen = false;
    std::set<std::size_t> positions;
    Quiz q;
    // Sixty seeds with four questions each give 240 choices per type from a single started game.
    // The pair must turn up at least once where it is allowed and not at all where it is
    // forbidden.
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
      q.Reseed(seed);
      for (int number = 1; number <= 4; ++number) {
        q.Ask(GameController::level13, *c.type, 117, number);
        const auto offered = q.Offered();
        pairSeen = pairSeen || std::count(offered.begin(), offered.end(), 118) > 0;
        // The distance from the start is the place of tennessine, 0 to 5.
        positions.insert(static_cast<std::size_t>(std::find(offered.begin(), offered.end(), 117) - offered.begin()));
      }
    }
    EXPECT_EQ(pairSeen, c.pairAllowed) << c.type->abbreviation;
    if (c.anyPosition) {
      // Six distinct places mean that the correct option has stood in each of them.
      EXPECT_EQ(positions.size(), 6u) << c.type->abbreviation;
    }
  }
}

TEST(MultipleChoiceOptions, RandomTwentyOffersElementsThatAreNotAsked) {
  Quiz q;
  std::vector<int> order(GameController::level26.questions.begin(), GameController::level26.questions.end());
  q.g.ShuffleNumbers(order);
  // The first twenty of the shuffled order are the ones asked below; the other 98 can only appear
  // as wrong options.
  const std::set<int> asked(order.begin(), order.begin() + 20);
  std::set<int> offered;
  for (int k = 0; k < 20; ++k) {
    q.Ask(GameController::level26, GameController::atomicSymbolToName, order[static_cast<std::size_t>(k)], k + 1);
    for (int n : q.Offered()) offered.insert(n);
  }
  // The list the options are drawn from still holds the whole level, not just the twenty asked.
  // Were it cut to those, the wrong options would give away which elements belong to the round.
  EXPECT_EQ(q.g.currentQuestionListTruncated.size(), 118u);
  EXPECT_TRUE(std::any_of(offered.begin(), offered.end(), [&](int n) { return !asked.count(n); }));
}

TEST(SupplementaryElementNumbers, FixedResults) {
  struct Case {
    std::vector<int> level;
    std::set<int> expected;
  };
  // The level and its extra numbers together make ten: 8 get 2, 1 gets 9, and 10 get none. Gaps
  // inside the level come first, then the numbers above it, then those below. For {115, 118} that
  // is 116 and 117 from the gap, nothing above 118, and 114 down to 109, eight in all. An empty
  // level yields 1 to 10.
  const Case cases[] = {
      {{11, 12, 13, 14, 15, 16, 17, 18}, {19, 20}},
      {{1}, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {{118}, {109, 110, 111, 112, 113, 114, 115, 116, 117}},
      {{115, 118}, {116, 117, 109, 110, 111, 112, 113, 114}},  // upward to the end, then down from below
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}},
      {{}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const Case& c : cases) {
    Quiz q;
    const std::vector<int> result = q.g.SupplementaryElementNumbers(c.level);
    // The size is checked on the vector as well, because the set would hide a number returned
    // twice.
    EXPECT_EQ(result.size(), c.expected.size());
    EXPECT_EQ(std::set<int>(result.begin(), result.end()), c.expected) << c.level.size();
  }
}

// Group 1 spans 1..87: its three extra numbers come from every gap, not from the first gaps only.
TEST(SupplementaryElementNumbers, GapsOfAWideLevelAreAllCandidates) {
  const std::vector<int> group1(GameController::level14.questions.begin(), GameController::level14.questions.end());
  std::set<int> drawn;
  Quiz q;
  for (std::uint64_t seed = 1; seed <= 100; ++seed) {
    q.Reseed(seed);
    const std::vector<int> result = q.g.SupplementaryElementNumbers(group1);
    // Group 1 has seven elements, so three numbers are missing to ten.
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(std::set<int>(result.begin(), result.end()).size(), 3u);
    for (int n : result) {
      // The gaps hold more than enough numbers, so nothing may come from beyond the level's ends,
      // 1 and 87.
      EXPECT_TRUE(n >= 2 && n <= 86) << n;
      EXPECT_EQ(std::count(group1.begin(), group1.end(), n), 0) << n;
      drawn.insert(n);
    }
  }
  // A hundred runs draw 300 numbers from the 80 in the gaps. Taking the lowest gaps first would
  // give few distinct numbers, all of them small; more than 40 distinct ones and one above 60 rule
  // that out.
  EXPECT_GT(drawn.size(), 40u);
  EXPECT_GT(*drawn.rbegin(), 60);
}

TEST(MultipleChoiceOptions, LogLines) {
  Quiz q;
  // Empties the log of the start-up lines, so that the next TakeNew returns just what Ask wrote.
  q.f.log.TakeNew();
  q.Ask(GameController::level9, GameController::nameToAtomicNumber, 14, 1);
  const std::vector<std::string> lines = q.f.log.TakeNew();
  ASSERT_EQ(lines.size(), 2u);
  // The two extra numbers are fixed for this level, but their order is not, so both are accepted.
  EXPECT_TRUE(lines[0] == "2 Supplementary Elements: (19, 20)" || lines[0] == "2 Supplementary Elements: (20, 19)")
      << lines[0];
  std::string expected = "6 Options: (";
  const auto offered = q.Offered();
  // Builds the list from the options in their order on screen, so the log has to name them in that
  // same order.
  for (std::size_t i = 0; i < offered.size(); ++i) expected += (i ? ", " : "") + std::to_string(offered[i]);
  EXPECT_EQ(lines[1], expected + ")");

  // A level of ten or more needs no top-up and says nothing about it.
  q.Ask(GameController::level1, GameController::nameToAtomicNumber, 3, 1);
  const std::vector<std::string> more = q.f.log.TakeNew();
  ASSERT_EQ(more.size(), 1u);
  // One number followed by five more, each after a comma, makes six; which numbers they are is
  // left open.
  EXPECT_TRUE(std::regex_match(more[0], std::regex(R"(6 Options: \(\d+(, \d+){5}\))"))) << more[0];
}

TEST(MultipleChoiceOptions, LabelsAndLayoutPerType) {
  struct Case {
    GameType* type;
    std::string primary, secondary;
    float maxFontSize, y;
    bool caption;
    std::string captionText;
  };
  // The maximum font size, the height of the primary label and the caption depend on the question
  // type alone, whereas the primary and secondary texts belong to iron, element 26.
  const Case cases[] = {
      {&GameController::nameToAtomicNumber, "26", "", 75, 35, true, "Atomic Number"},
      {&GameController::nameToAtomicSymbol, "Fe", "", 75, 8, false, ""},
      {&GameController::nameToAtomicWeight, "55.85", "", 60, 35, true, "Atomic Weight"},
      {&GameController::atomicNumberToName, "Fe", "Iron", 75, 25, false, ""},
      {&GameController::atomicSymbolToName, "Iron", "", -1, 8, false, ""},  // -1: the language's size
      {&GameController::atomicWeightToName, "Fe", "Iron", 75, 25, false, ""},
  };
  for (const Case& c : cases) {
    Quiz q;
    q.g.currentGameType = c.type;
    // Applies the sizes, heights and captions of the current type, so the type has to be set
    // before this call. Ask comes after it and fills in the texts.
    q.g.UpdateMultipleChoiceTextFormats();
    q.Ask(GameController::level3, *c.type, 26, 1);
    // The format is checked on all six options, the texts further down only on the one that offers
    // iron.
    for (const MultipleChoiceOption& option : q.g.multipleChoiceOptions) {
      UiNode* primary = GameController::MultipleChoiceLabels(q.Frame(option))[0];
      UiNode* caption = GameController::MultipleChoiceLabels(q.Frame(option))[2];
      const float size = c.maxFontSize < 0 ? q.g.currentLanguage->fontSize : c.maxFontSize;
      EXPECT_FLOAT_EQ(Checked(primary->richLabel()).fontSizeMax, size) << c.type->abbreviation;
      EXPECT_FLOAT_EQ(primary->LocalPosition().y, c.y) << c.type->abbreviation;
      EXPECT_EQ(caption->ActiveSelf(), c.caption) << c.type->abbreviation;
      if (c.caption) {
        EXPECT_EQ(Checked(caption->richLabel()).text, c.captionText);
      }
    }
    const MultipleChoiceOption& iron = q.OptionOffering(26);
    EXPECT_EQ(q.Label(iron, 0).text, c.primary) << c.type->abbreviation;
    EXPECT_EQ(q.Label(iron, 1).text, c.secondary) << c.type->abbreviation;
  }
}

TEST(MultipleChoiceOptions, ArabicNumbersAreShaped) {
  Quiz q;
  q.g.currentLanguage = q.g.arabic.get();
  q.Ask(GameController::level3, GameController::nameToAtomicNumber, 26, 1);
  // The two characters are the Arabic-Indic digits 2 and 6, in that order, so 26 is not reversed.
  EXPECT_EQ(q.Label(q.OptionOffering(26), 0).text, "\u0662\u0666");
}

TEST(MultipleChoiceOptions, EntranceBringsEveryOptionToItsTilt) {
  Quiz q;
  // Starts from the hidden state, so that a scale of 1 at the end is the work of the entrance.
  q.g.SetMultipleChoiceOptionScaleToZero();
  for (const auto& option : q.g.multipleChoiceOptions) EXPECT_EQ(q.Frame(option)->localScale.x, 0);
  q.Ask(GameController::level3, GameController::nameToAtomicSymbol, 26, 1);
  const auto task = q.f.tasks.Start(q.g.InitializeMultipleChoiceOptions());
  q.RunToEnd(task, [] {});
  q.f.Frames(30);  // the animations it started without waiting
  for (const auto& option : q.g.multipleChoiceOptions) {
    UiNode* frame = q.Frame(option);
    EXPECT_FLOAT_EQ(frame->localScale.x, 1);
    EXPECT_FLOAT_EQ(frame->LocalRotation(), option.Rotation);
    // Without this, a tilt of 0 would let the comparison above pass for a frame that was not
    // turned at all.
    EXPECT_NE(option.Rotation, 0);
    EXPECT_FLOAT_EQ(option.OptionObject->image()->color.a, 1);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(q.Label(option, i).color.a, 1);
    // The marks stay fully transparent until an answer is given.
    EXPECT_EQ(q.Mark(option).color, (platform::Color{0, 0, 0, 0}));
  }
}

TEST(MultipleChoicePress, RespectsTheInputLockAndTheMenu) {
  struct Case {
    int menu;
    bool canClick;
    bool acts;
  };
  // Only the first case has both the quiz screen, menu 0, and a free input lock. Each of the
  // others breaks one of the two conditions.
  const Case cases[] = {{0, true, true}, {0, false, false}, {4, true, false}};
  for (const Case& c : cases) {
    Quiz q;
    q.Ask(GameController::level3, GameController::nameToAtomicSymbol, 26, 1);
    // Many more questions than the one on screen, so this answer is not the last of the quiz.
    q.g.numOfQuestions = 26;
    q.g.currentMenu = c.menu;
    q.g.canClickButtons = c.canClick;
    q.g.multipleChoiceOptions[2].OptionObject->button()->Click();
    EXPECT_EQ(q.g.selectedMultipleChoiceOption == &q.g.multipleChoiceOptions[2], c.acts) << c.menu << c.canClick;
    // The third option may or may not be iron, so the test counts right and wrong answers
    // together.
    EXPECT_EQ(q.g.correctVal + q.g.incorrectVal, c.acts ? 1 : 0);
    if (c.acts) {
      // The answer flow holds the lock: a second press does nothing.
      EXPECT_FALSE(q.g.canClickButtons);
      q.g.multipleChoiceOptions[4].OptionObject->button()->Click();
      EXPECT_EQ(q.g.selectedMultipleChoiceOption, &q.g.multipleChoiceOptions[2]);
      EXPECT_EQ(q.g.correctVal + q.g.incorrectVal, 1);
    }
  }
}

TEST(MultipleChoicePress, AnyButtonInTheFrameCounts) {
  GameFixture f;
  // The button is added before Start so that the game finds it while it sets up its options. It
  // sits on the caption, deep in the frame, and not on the option's own box.
  f.scene->Find("q_Option_5_Caption")->AddButton();
  f.Start();
  GameController& g = *f.game;
  g.currentMenu = 0;
  g.canClickButtons = true;
  g.currentGameType = &GameController::nameToAtomicSymbol;
  g.currentLevel = &GameController::level3;
  g.currentElement = &g.periodicTable.Elements[25];
  g.currentQuestionNum = 1;
  g.numOfQuestions = 26;
  g.NewMultipleChoiceOptions();
  f.scene->Find("q_Option_5_Caption")->button()->Click();
  // The names in the scene count from 1, the options from 0: "q_Option_5" is
  // multipleChoiceOptions[4].
  EXPECT_EQ(g.selectedMultipleChoiceOption, &g.multipleChoiceOptions[4]);
}

// What the player sees during one answer's feedback, sampled every frame.
struct Seen {
  // Each flag stays set once its sight has been seen in one frame, so a mark that shows for a
  // moment and is gone by the end still counts.
  bool pressedCross = false, pressedTick = false, correctTick = false, otherMark = false;
  bool pressedRed = false, correctGreen = false, pressedTag = false, correctTag = false;
};

// Lets the entrance finish, sets the selection and the score counters that an answer would have
// set, then runs the answer transition itself and samples it. The question must already have been
// put with Ask, and both elements must be among its options.
Seen PlayFeedback(Quiz& q, int pressedZ, int correctZ, bool lastQuestion) {
  q.RunToEnd(q.f.tasks.Start(q.g.InitializeMultipleChoiceOptions()), [] {});
  q.f.Frames(30);
  MultipleChoiceOption& pressed = q.OptionOffering(pressedZ);
  MultipleChoiceOption& correct = q.OptionOffering(correctZ);
  q.g.selectedMultipleChoiceOption = &pressed;
  // Ask left question 1 on screen, so a total of 1 makes it the last and 26 leaves more to come.
  q.g.numOfQuestions = lastQuestion ? 1 : 26;
  // The second entry is the next question: after iron comes oxygen, element 8.
  q.g.questionListShuffled = {26, 8};
  q.g.correctVal = pressedZ == correctZ ? 1 : 0;
  q.g.incorrectVal = pressedZ == correctZ ? 0 : 1;
  Seen seen;
  const auto sample = [&] {
    const auto visible = [&](const MultipleChoiceOption& o, const char* sprite) {
      // A mark counts as visible from more than half opacity, so the faint start of a fade does
      // not count.
      return q.Mark(o).enabled && q.Mark(o).color.a > 0.5f && q.Mark(o).sprite == sprite;
    };
    const std::string tag = GameController::thickBoldTag;
    seen.pressedCross |= visible(pressed, "cross");
    // When the answer is right, both references name the same option and its tick is recorded as
    // correctTick only.
    seen.pressedTick |= &pressed != &correct && visible(pressed, "tick");
    seen.correctTick |= visible(correct, "tick");
    seen.pressedRed |= pressed.OptionObject->image()->color == GameController::lightRed;
    seen.correctGreen |= correct.OptionObject->image()->color == GameController::lightGreen;
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the tag.
    seen.pressedTag |= q.Label(pressed, 0).text.rfind(tag, 0) == 0;
    seen.correctTag |= q.Label(correct, 0).text.rfind(tag, 0) == 0;
    for (const auto& o : q.g.multipleChoiceOptions) {
      // Stricter than the check above: on an option that is neither pressed nor correct, the
      // slightest trace of a mark counts.
      if (&o != &pressed && &o != &correct) seen.otherMark |= q.Mark(o).color.a > 0;
    }
  };
  const auto task = q.f.tasks.Start(q.g.MultipleChoiceAnswerTransition(correct.OptionObject, pressedZ == correctZ));
  // RunToEnd samples after each frame; this call catches what the task already did when it was
  // started.
  sample();
  q.RunToEnd(task, sample);
  return seen;
}

TEST(MultipleChoiceFeedback, WrongAnswerMarksTheCorrectBoxToo) {
  Quiz q;
  q.Ask(GameController::level3, GameController::nameToAtomicSymbol, 26, 1);
  // The first option, or the second if the first is iron. As the options do not repeat, this is a
  // wrong one in either case.
  const int wrong = q.Offered()[0] == 26 ? q.Offered()[1] : q.Offered()[0];
  const Seen seen = PlayFeedback(q, wrong, 26, false);
  EXPECT_TRUE(seen.pressedCross);
  EXPECT_TRUE(seen.correctTick);
  EXPECT_FALSE(seen.pressedTick);
  EXPECT_TRUE(seen.pressedRed);
  EXPECT_TRUE(seen.correctGreen);
  EXPECT_TRUE(seen.pressedTag);
  EXPECT_TRUE(seen.correctTag);
  EXPECT_FALSE(seen.otherMark);
}

TEST(MultipleChoiceFeedback, RightAnswerShowsOnlyTheTick) {
  Quiz q;
  q.Ask(GameController::level3, GameController::nameToAtomicSymbol, 26, 1);
  const Seen seen = PlayFeedback(q, 26, 26, false);
  EXPECT_TRUE(seen.correctTick);
  EXPECT_FALSE(seen.pressedCross);
  EXPECT_TRUE(seen.correctGreen);
  EXPECT_FALSE(seen.pressedRed);
  EXPECT_FALSE(seen.otherMark);
}

// After the feedback the next question's options enter in their own colour: no green or red is left,
// the marks are hidden and the thick-bold tag is gone.
TEST(MultipleChoiceFeedback, NextQuestionStartsClean) {
  Quiz q;
  // Taken before any answer, as the colour to which all boxes have to return.
  const platform::Color base = q.g.multipleChoiceOptions[0].OptionObject->image()->color;
  q.Ask(GameController::level3, GameController::nameToAtomicSymbol, 26, 1);
  const int wrong = q.Offered()[0] == 26 ? q.Offered()[1] : q.Offered()[0];
  PlayFeedback(q, wrong, 26, false);
  // Gives the next question's entrance time to finish, because the scale is compared with 1 below.
  q.f.Frames(30);
  EXPECT_EQ(q.g.currentQuestionNum, 2);
  // The second entry of the list set in PlayFeedback, so the transition has moved on by the
  // shuffled order.
  EXPECT_EQ(q.g.currentElement->AtomicNumber, 8);
  const std::vector<int> next = q.Offered();
  EXPECT_EQ(std::count(next.begin(), next.end(), 8), 1);
  for (const auto& option : q.g.multipleChoiceOptions) {
    EXPECT_EQ(option.OptionObject->image()->color, base);
    EXPECT_FLOAT_EQ(q.Mark(option).color.a, 0);
    EXPECT_EQ(q.Label(option, 0).text.find("material"), std::string::npos) << q.Label(option, 0).text;
    EXPECT_FLOAT_EQ(q.Frame(option)->localScale.x, 1);
  }
}

TEST(MultipleChoiceFeedback, LastAnswerChoosesNoFurtherOptions) {
  Quiz q;
  q.Ask(GameController::level3, GameController::nameToAtomicSymbol, 26, 1);
  // Drops the option line that Ask has just written; otherwise the loop below would find it and
  // fail.
  q.f.log.TakeNew();
  PlayFeedback(q, 26, 26, true);
  // The question number stays at 1, so the transition did not advance past the end of the quiz.
  EXPECT_EQ(q.g.currentQuestionNum, 1);
  for (const std::string& line : q.f.log.TakeNew()) {
    EXPECT_EQ(line.find("Options"), std::string::npos) << line;  // no further options were chosen
  }
}

}  // namespace
}  // namespace valence
