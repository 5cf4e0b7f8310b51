// SPDX-License-Identifier: GPL-3.0-or-later
// Tilted cards (the falling element squares) painted from one bitmap of their items, against the same
// frame drawn item by item for a kept picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/compositor.h"
#include "support/driver_harness.h"

namespace valence {
namespace {

using testing::DriverHarness;

struct Difference {
  int beyond = 0;  // pixels more than `levels` off in some channel
  int worst = 0;
};

Difference Compare(const platform::Compositor& a, const platform::Compositor& b, int levels) {
  Difference d;
  for (int y = 0; y < a.Height(); ++y) {
    const std::uint8_t* p = a.Pixels() + static_cast<std::ptrdiff_t>(y) * a.Stride();
    const std::uint8_t* q = b.Pixels() + static_cast<std::ptrdiff_t>(y) * b.Stride();
    for (int x = 0; x < a.Width(); ++x) {
      int most = 0;
      for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(p[x * 4 + c] - q[x * 4 + c]));
      d.worst = std::max(d.worst, most);
      if (most > levels) ++d.beyond;
    }
  }
  return d;
}

TEST(CardGroup, TheTitlesSquaresArePaintedWholeAndLookAsTheirItemsDo) {
  for (const char* language : {"English", "Arabic", "Japanese"}) {
    DriverHarness h({"--lang", language, "--seed", "7"});
    platform::Compositor live(2402, 1082), kept(2402, 1082);
    live.SetCardGroups(true);
    int most = 0;
    for (int i = 0; i < 240; ++i) {
      h.App().Frame(1.0f / 60);
      live.Draw(h.App().Scene());
      most = std::max(most, live.Stats().groupsPainted);
    }
    EXPECT_GE(most, 20) << language << ": the falling squares, each from one bitmap";
    kept.DrawForCapture(h.App().Scene());
    const Difference d = Compare(live, kept, 48);
    EXPECT_LT(d.beyond, 1920 * 1080 / 1000) << language << ": only edges differ, by antialiasing";
  }
}

TEST(CardGroup, FramesRepaintedBoxByBoxShowWhatAWholeRepaintShows) {
  // Cards turn into one bitmap and back (the squares' labels fade in as the title enters, and out as a
  // menu opens): the boxes repainted must cover each change.
  constexpr platform::Color kBackground{0.945f, 0.953f, 0.965f, 1};
  DriverHarness h({"--lang", "English", "--seed", "7"});
  platform::Compositor partial(1920, 1080), whole(1920, 1080);
  for (platform::Compositor* c : {&partial, &whole}) {
    c->SetCardGroups(true);
    c->SetBackground(kBackground);
  }
  int grouped = 0;
  for (int i = 0; i < 240; ++i) {
    if (i == 150) h.Ok({{"cmd", "tap"}, {"name", "m1_Start_Button"}});
    h.App().Frame(1.0f / 60);
    partial.Draw(h.App().Scene());
    whole.SetBackground(kBackground);  // paints everything again
    whole.Draw(h.App().Scene());
    grouped = std::max(grouped, partial.Stats().groupsPainted);
    const Difference d = Compare(partial, whole, 40);
    ASSERT_EQ(d.beyond, 0) << "frame " << i;
  }
  EXPECT_GE(grouped, 20);
}

}  // namespace
}  // namespace valence
