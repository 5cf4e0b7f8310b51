// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/transitions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace valence {
namespace {

using platform::Color;
using platform::LabelKind;
using platform::Task;
using platform::TaskHandle;
using platform::TaskScheduler;
using platform::UiNode;
using platform::Vector3;

// Runs the transition coroutines on a scheduler with fixed steps and compares the values they
// write with results worked out by hand. A task takes its first step inside Start, one more in
// each RunFrame, and ends one frame after reaching its target. At speed 4 a 0.1 s frame advances
// progress by 0.4, so a plain run goes 0.4, 0.8, 1 and ends in frame 3. The composed routines are
// checked against recordings of the simple ones, so their expectations depend on both using the
// same frame length.
constexpr float kFrame = 0.1f;

// The easing the routines promise, in 32-bit floats.
float Eased(float t) {
  // Progress overshoots on the last step (0.4 + 0.4 + 0.4 = 1.2), so it is clamped before the
  // cubic, which would turn back down past 1.
  const float c = std::clamp(t, 0.0f, 1.0f);
  // Smoothstep: 0.4 gives 0.48 - 0.128 = 0.352 and 0.8 gives 1.92 - 1.024 = 0.896. These two
  // fractions lie behind most expected values below. Keep the arithmetic in float, since several
  // tests compare with exact equality.
  return std::clamp(3.0f * c * c - 2.0f * c * c * c, 0.0f, 1.0f);
}

class TransitionsTest : public ::testing::Test {
 protected:
  // The first step runs inside Start, before any RunFrame has supplied a frame time, so the
  // scheduler must be given one here.
  TransitionsTest() : obj(root.CreateChild("obj")) { scheduler.SetInitialDeltaTime(kFrame); }

  // For a task that ended by itself, values.size() equals frames: the reading after Start makes up
  // for the ending frame, which adds none. Both are zero if the task ended inside Start.
  struct Run {
    std::vector<float> values;  // the property after Start and after every frame the task survived
    int frames = 0;             // the frame in which the task ended
  };

  // Starts the task and runs frames until it ends, reading the property after every step.
  Run Record(Task task, const std::function<float()>& read, int maxFrames = 200) {
    Run run;
    const TaskHandle h = scheduler.Start(std::move(task));
    if (!scheduler.IsRunning(h)) return run;
    run.values.push_back(read());
    // The limit keeps a routine that fails to end from hanging the test; such a run returns with
    // frames equal to maxFrames.
    while (run.frames < maxFrames) {
      scheduler.RunFrame(kFrame);
      ++run.frames;
      // Checked before reading, so the frame in which the task merely finishes does not repeat the
      // final value.
      if (!scheduler.IsRunning(h)) break;
      run.values.push_back(read());
    }
    return run;
  }

  float Scale() const { return obj.localScale.x; }
  float Angle() const { return obj.localEulerAngles.z; }

  TaskScheduler scheduler;
  // Must stay declared before obj: members initialise in declaration order, and the constructor
  // binds obj to a child of root.
  UiNode root{"root"};
  UiNode& obj;
};

TEST_F(TransitionsTest, ScaleLerpStepsEaseToTheEndAndEndOneFrameLater) {
  const Run run = Record(Transitions::ScaleLerp(&obj, 1, 0, 4), [&] { return Scale(); });
  ASSERT_EQ(run.values.size(), 3u);
  // 1 - 0.352 = 0.648 after Start, then 1 - 0.896 = 0.104 after frame 1. The literals check the
  // Eased helper too, which the exact comparisons below rely on.
  EXPECT_NEAR(run.values[0], 0.648f, 1e-6f);
  EXPECT_NEAR(run.values[1], 0.104f, 1e-6f);
  // Bit for bit what 32-bit arithmetic of t = 0.4 and 0.8 gives.
  EXPECT_EQ(run.values[0], 1.0f + (0.0f - 1.0f) * Eased(0.4f));
  EXPECT_EQ(run.values[1], 1.0f + (0.0f - 1.0f) * Eased(0.8f));
  EXPECT_EQ(run.values[2], 0.0f);
  EXPECT_EQ(run.frames, 3);
  EXPECT_EQ(obj.localScale, (Vector3{0, 0, 0}));
}

TEST_F(TransitionsTest, ScaleLerpSetsBothAxesAndClearsDepth) {
  // Three different values, none of them on the path from 2 to 3, show that the routine ignores
  // the current scale. One step gives 2 + 0.352 = 2.352 on x and y.
  obj.localScale = {7, 8, 9};
  scheduler.Start(Transitions::ScaleLerp(&obj, 2, 3, 4));
  EXPECT_EQ(obj.localScale.x, obj.localScale.y);
  EXPECT_EQ(obj.localScale.z, 0.0f);
  EXPECT_GT(obj.localScale.x, 2.0f);
  EXPECT_LT(obj.localScale.x, 3.0f);
}

TEST_F(TransitionsTest, EqualStartAndEndStillLastsAFullRun) {
  const Run moving = Record(Transitions::ScaleLerp(&obj, 1, 0, 2), [&] { return Scale(); });
  const Run still = Record(Transitions::ScaleLerp(&obj, 2, 2, 2), [&] { return Scale(); });
  EXPECT_EQ(still.frames, moving.frames);
  // Progress grows by 0.2 a step, so the fifth step, in frame 4, reaches about 1 and the task ends
  // in frame 5. The range leaves room for the float sum falling just short of 1, which costs
  // another frame.
  EXPECT_GE(still.frames, 5);  // about 1/speed = 0.5 s of 0.1 s frames, plus the final frame
  EXPECT_LE(still.frames, 7);
  for (float v : still.values) EXPECT_EQ(v, 2.0f);
}

TEST_F(TransitionsTest, OneLongFrameLandsOnTheEndValue) {
  // One step now advances progress by 1 * 4 = 4, which is clamped to 1, so Start alone reaches the
  // end value.
  scheduler.SetInitialDeltaTime(1.0f);
  const TaskHandle h = scheduler.Start(Transitions::ScaleLerp(&obj, 2, 5, 4));
  EXPECT_EQ(Scale(), 5.0f);
  EXPECT_TRUE(scheduler.IsRunning(h));  // it ends one frame after the last step
  scheduler.RunFrame(1.0f);
  EXPECT_FALSE(scheduler.IsRunning(h));
  EXPECT_EQ(Scale(), 5.0f);
}

TEST_F(TransitionsTest, NonPositiveSpeedLandsAtOnceInsteadOfRunningForever) {
  for (float speed : {0.0f, -3.0f}) {
    const Run run = Record(Transitions::ScaleLerp(&obj, 1, 4, speed), [&] { return Scale(); });
    // The single value is the one read after Start; the task still takes the usual extra frame to
    // end.
    EXPECT_EQ(run.values, std::vector<float>{4.0f}) << speed;
    EXPECT_EQ(run.frames, 1) << speed;
  }
}

struct TurnCase {
  float start, end;
  float finalAngle;  // start plus the shorter turn, not reduced mod 360
};

// The difference is brought into the half-open range above -180 up to 180 and added to the start.
// From 350 to 10 it is -340, which becomes +20 and ends at 370; from -170 to 170 it is 340, which
// becomes -20 and ends at -190.
TEST_F(TransitionsTest, RotateLerpTurnsTheShorterWay) {
  const TurnCase cases[] = {
      {350, 10, 370},   // through 0, forwards
      {10, 350, -10},   // through 0, backwards
      {0, 180, 180},    // half turn: positive
      {180, 0, 360},    // half turn the other way round: still positive
      {0, -90, -90},
      {0, 270, -90},
      {30, 30, 30},
      {0, 720, 0},      // whole turns are no turn
      {-170, 170, -190},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " -> " + std::to_string(c.end));
    // Non-zero x and y prove that the rotation clears them rather than leaving them as they were.
    obj.localEulerAngles = {12, 34, 0};
    const Run run = Record(Transitions::RotateLerp(&obj, c.start, c.end, 4), [&] { return Angle(); });
    ASSERT_FALSE(run.values.empty());
    EXPECT_EQ(run.values.back(), c.finalAngle);
    EXPECT_EQ(obj.localEulerAngles.x, 0.0f);
    EXPECT_EQ(obj.localEulerAngles.y, 0.0f);
    // Starting from c.start makes the first step count as well: it must already have moved
    // strictly towards the final angle.
    float previous = c.start;
    for (float a : run.values) {
      if (c.finalAngle > c.start) {
        EXPECT_GT(a, previous);
      } else if (c.finalAngle < c.start) {
        EXPECT_LT(a, previous);
      } else {
        EXPECT_EQ(a, c.start);
      }
      previous = a;
    }
  }
}

// The four fades with the component each animates and one it must leave alone.
struct FadeCase {
  std::string name;
  std::function<Task(UiNode*, float, float, float)> fade;
  std::function<Color*(UiNode&)> add;    // gives the node the animated component
  std::function<void(UiNode&)> addWrong;  // a component of another kind
};

// FadeTextMeshLerp and FadeTextLerp both animate a Rich label. Where the wrong component is a
// label of the other kind, the case shows that a fade checks the kind and not just that some label
// exists.
std::vector<FadeCase> FadeCases() {
  auto image = [](UiNode& n) { return &n.AddImage().color; };
  auto rich = [](UiNode& n) { return &n.AddLabel(LabelKind::Rich).color; };
  auto basic = [](UiNode& n) { return &n.AddLabel(LabelKind::Basic).color; };
  return {
      {"FadeImageLerp", Transitions::FadeImageLerp, image, [](UiNode& n) { n.AddLabel(LabelKind::Rich); }},
      {"FadeTextMeshLerp", Transitions::FadeTextMeshLerp, rich, [](UiNode& n) { n.AddLabel(LabelKind::Basic); }},
      {"FadeTextLerp", Transitions::FadeTextLerp, rich, [](UiNode& n) { n.AddImage(); }},
      {"FadeBasicTextLerp", Transitions::FadeBasicTextLerp, basic, [](UiNode& n) { n.AddLabel(LabelKind::Rich); }},
  };
}

TEST_F(TransitionsTest, FadesKeepTheColourOfTheFirstStep) {
  for (const FadeCase& c : FadeCases()) {
    SCOPED_TRACE(c.name);
    UiNode& node = root.CreateChild(c.name);
    Color* color = c.add(node);
    *color = {0.2f, 0.4f, 0.6f, 0.9f};
    const TaskHandle h = scheduler.Start(c.fade(&node, 1, 0, 4));
    // The alpha of 0.9 set above is replaced by the fade's own start value: 1 - 0.352 = 0.648.
    // Red, green and blue are taken from the node.
    EXPECT_EQ(*color, (Color{0.2f, 0.4f, 0.6f, 1.0f - Eased(0.4f)}));
    *color = {1, 1, 1, 1};  // someone recolours it mid-fade
    scheduler.RunFrame(kFrame);
    EXPECT_EQ(*color, (Color{0.2f, 0.4f, 0.6f, 1.0f - Eased(0.8f)}));
    // The task ends in frame 3, the second of these; the extra one shows that the colour stays put
    // afterwards.
    for (int i = 0; i < 3; ++i) scheduler.RunFrame(kFrame);
    EXPECT_FALSE(scheduler.IsRunning(h));
    EXPECT_EQ(*color, (Color{0.2f, 0.4f, 0.6f, 0.0f}));
  }
}

TEST_F(TransitionsTest, FadesOfAMissingComponentEndAtOnce) {
  for (const FadeCase& c : FadeCases()) {
    SCOPED_TRACE(c.name);
    UiNode& node = root.CreateChild(c.name);
    c.addWrong(node);
    // The node holds just the component addWrong gave it, so this picks whichever one the fade
    // must leave untouched.
    const Color* other = node.image() ? &node.image()->color : &node.label()->color;
    const Color before = *other;
    EXPECT_FALSE(scheduler.IsRunning(scheduler.Start(c.fade(&node, 1, 0, 4))));
    EXPECT_EQ(*other, before);
    EXPECT_FALSE(scheduler.IsRunning(scheduler.Start(c.fade(nullptr, 1, 0, 4))));
  }
}

TEST_F(TransitionsTest, EveryRoutineEndsAtOnceOnANullObject) {
  const std::vector<std::function<Task()>> routines = {
      [] { return Transitions::ScaleLerp(nullptr, 1, 0, 4); },
      [] { return Transitions::RepeatScaleLerp(nullptr, 1, 0, 4, 2); },
      [] { return Transitions::RotateLerp(nullptr, 0, 90, 4); },
      [] { return Transitions::ShakeLerp(nullptr, 0, 15, 4); },
      [] { return Transitions::MoveObject(nullptr, 1, 2, 4); },
      [] { return Transitions::FadeImageLerp(nullptr, 1, 0, 4); },
      [] { return Transitions::FadeTextMeshLerp(nullptr, 1, 0, 4); },
      [] { return Transitions::FadeTextLerp(nullptr, 1, 0, 4); },
      [] { return Transitions::FadeBasicTextLerp(nullptr, 1, 0, 4); },
      [] { return Transitions::ImageColorLerp(nullptr, {}, {1, 1, 1, 1}, 4); },
  };
  for (std::size_t i = 0; i < routines.size(); ++i) {
    EXPECT_FALSE(scheduler.IsRunning(scheduler.Start(routines[i]()))) << i;
  }
  // Tasks that ended inside Start must not stay counted as running.
  EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(TransitionsTest, ImageColorLerpMovesAllFourChannels) {
  // Differs from the from colour in all four channels, so a routine that began at the current
  // colour would fail the checks on the first step.
  obj.AddImage().color = {0.9f, 0.9f, 0.9f, 0.9f};
  const Color from{0, 0.2f, 1, 0}, to{1, 0.6f, 0, 1};
  const TaskHandle h = scheduler.Start(Transitions::ImageColorLerp(&obj, from, to, 4));
  const float e = Eased(0.4f);
  // Within float rounding: compilers may fold the expected values at another precision.
  const Color first = obj.image()->color;
  EXPECT_FLOAT_EQ(first.r, 0 + (1 - 0) * e);
  EXPECT_FLOAT_EQ(first.g, 0.2f + (0.6f - 0.2f) * e);
  EXPECT_FLOAT_EQ(first.b, 1 + (0 - 1) * e);
  EXPECT_FLOAT_EQ(first.a, e);
  for (int i = 0; i < 3; ++i) scheduler.RunFrame(kFrame);
  EXPECT_FALSE(scheduler.IsRunning(h));
  EXPECT_EQ(obj.image()->color, to);
  // root has no image, so the task ends inside Start, just as for a null object.
  EXPECT_FALSE(scheduler.IsRunning(scheduler.Start(Transitions::ImageColorLerp(&root, from, to, 4))));
}

TEST_F(TransitionsTest, MoveObjectStartsFromThePositionAtItsFirstStep) {
  obj.SetLocalPosition({1, 1, 1});
  // Creating the task runs none of its body. Had the position been read here, the move would begin
  // at (1, 1, 1) instead of (10, 20, 5).
  Task move = Transitions::MoveObject(&obj, 110, -80, 4);
  obj.SetLocalPosition({10, 20, 5});  // moved after the task was made, before it started
  scheduler.Start(std::move(move));
  const float e = Eased(0.4f);
  const Vector3 first = obj.LocalPosition();
  // With e = 0.352 the first step lands on about (45.2, -15.2, 3.24); z eases to 0 because the
  // routine takes only an x and y target.
  EXPECT_FLOAT_EQ(first.x, 10 + 100 * e);
  EXPECT_FLOAT_EQ(first.y, 20 - 100 * e);
  EXPECT_FLOAT_EQ(first.z, 5 - 5 * e);
  for (int i = 0; i < 3; ++i) scheduler.RunFrame(kFrame);
  EXPECT_EQ(obj.LocalPosition(), (Vector3{110, -80, 0}));
}

TEST_F(TransitionsTest, RepeatScaleLerpGoesThereAndBackEachRepeat) {
  const Run there = Record(Transitions::ScaleLerp(&obj, 1, 0, 4), [&] { return Scale(); });
  const Run back = Record(Transitions::ScaleLerp(&obj, 0, 1, 4), [&] { return Scale(); });
  const Run repeat = Record(Transitions::RepeatScaleLerp(&obj, 1, 0, 4, 2), [&] { return Scale(); });
  std::vector<float> expected;
  for (int i = 0; i < 2; ++i) {
    expected.insert(expected.end(), there.values.begin(), there.values.end());
    expected.insert(expected.end(), back.values.begin(), back.values.end());
  }
  EXPECT_EQ(repeat.values, expected);
  // Each run starts in the frame the previous one ended: four runs take four runs' frames.
  EXPECT_EQ(repeat.frames, 4 * there.frames);
  EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(TransitionsTest, RepeatScaleLerpWithoutRepeatsChangesNothing) {
  for (int repeats : {0, -1}) {
    // A single scale step would clear z, so an intact 5 shows that no step ran.
    obj.localScale = {3, 4, 5};
    EXPECT_FALSE(scheduler.IsRunning(scheduler.Start(Transitions::RepeatScaleLerp(&obj, 1, 0, 4, repeats))));
    EXPECT_EQ(obj.localScale, (Vector3{3, 4, 5}));
  }
}

TEST_F(TransitionsTest, ShakeLerpRunsFourRotationsInTurn) {
  std::vector<float> expected;
  int quarterFrames = 0;
  for (auto [from, to] : {std::pair{0.0f, 15.0f}, {15.0f, -15.0f}, {-15.0f, 15.0f}, {15.0f, 0.0f}}) {
    const Run quarter = Record(Transitions::RotateLerp(&obj, from, to, 4), [&] { return Angle(); });
    expected.insert(expected.end(), quarter.values.begin(), quarter.values.end());
    // Duration depends on speed and not on the angle, so the last quarter's count stands for all
    // four, although the middle ones turn 30 degrees and the outer ones 15.
    quarterFrames = quarter.frames;
  }
  const Run shake = Record(Transitions::ShakeLerp(&obj, 0, 15, 4), [&] { return Angle(); });
  EXPECT_EQ(shake.values, expected);
  EXPECT_EQ(shake.frames, 4 * quarterFrames);
  // The turning points, in order.
  std::vector<float> ends;
  // Each quarter contributes quarterFrames values, the last being its end angle: with three frames
  // these are indices 2, 5, 8 and 11.
  for (std::size_t i = quarterFrames - 1; i < shake.values.size(); i += quarterFrames) ends.push_back(shake.values[i]);
  EXPECT_EQ(ends, (std::vector<float>{15, -15, 15, 0}));
}

// Takes pointers because a coroutine keeps copies of its parameters across suspension; the objects
// pointed to must outlive the task.
Task AwaitScale(UiNode* obj, const platform::FrameClock* clock, std::vector<std::string>* log) {
  co_await Transitions::ScaleLerp(obj, 1, 0, 4);
  log->push_back("resumed in frame " + std::to_string(clock->frameCount) + " at " + std::to_string(obj->localScale.x));
}

TEST_F(TransitionsTest, ACallerAwaitingARoutineResumesAfterItEnded) {
  std::vector<std::string> log;
  const TaskHandle caller = scheduler.Start(AwaitScale(&obj, &scheduler.Clock(), &log));
  for (int i = 0; i < 2; ++i) {
    scheduler.RunFrame(kFrame);
    EXPECT_TRUE(log.empty());
  }
  // The scale reaches 0 in frame 2 and the awaited routine ends in frame 3. The caller resumes
  // within that same frame, with no further delay.
  scheduler.RunFrame(kFrame);
  EXPECT_EQ(log, std::vector<std::string>{"resumed in frame 3 at " + std::to_string(0.0f)});
  EXPECT_FALSE(scheduler.IsRunning(caller));
}

TEST_F(TransitionsTest, TheLastTaskResumedInAFrameWins) {
  scheduler.Start(Transitions::ScaleLerp(&obj, 1, 0, 4));
  scheduler.Start(Transitions::ScaleLerp(&obj, 5, 6, 4));
  scheduler.RunFrame(kFrame);
  // Both tasks write the same scale in frame 1, in the order they were started. The first writes
  // about 0.104, then the second overwrites it with 5 + 0.896 = 5.896.
  EXPECT_EQ(Scale(), 5.0f + Eased(0.8f));
}

}  // namespace
}  // namespace valence
