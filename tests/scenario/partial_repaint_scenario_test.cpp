// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own screens, repainted box by box as the window shows them, against the same frames
// repainted whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/draw/compositor.h"
#include "support/driver_harness.h"

namespace valence {
namespace {

using testing::DriverHarness;

constexpr float kFrame = 1.0f / 60;

// Tilted bitmaps are placed to a quarter pixel from a kept copy or resampled where they are, so two
// frames may differ by that much at their edges; anything left standing from an earlier frame differs
// by more.
constexpr int kEdgeLevels = 40;

struct Mismatch {
  int pixels = 0;  // beyond kEdgeLevels in some channel
  int x = 0, y = 0;
};

Mismatch Compare(const platform::Compositor& a, const platform::Compositor& b) {
  Mismatch m;
  for (int y = 0; y < a.Height(); ++y) {
    const std::uint8_t* p = a.Pixels() + static_cast<std::ptrdiff_t>(y) * a.Stride();
    const std::uint8_t* q = b.Pixels() + static_cast<std::ptrdiff_t>(y) * b.Stride();
    for (int x = 0; x < a.Width() * 4; ++x) {
      if (std::abs(p[x] - q[x]) <= kEdgeLevels) continue;
      if (m.pixels++ == 0) {
        m.x = x / 4;
        m.y = y;
      }
      x |= 3;  // one count a pixel
    }
  }
  return m;
}

// Draws every frame twice: into one image box by box, into another whole.
class TwoPainters {
 public:
  explicit TwoPainters(DriverHarness& h) : h_(h) {
    partial_.SetBackground(kBackground);
    whole_.SetBackground(kBackground);
  }

  // Runs `frames` frames; fails at the first that the two paint differently.
  void Run(int frames, const std::string& what) {
    for (int i = 0; i < frames; ++i) {
      h_.App().Frame(kFrame);
      partial_.Draw(h_.App().Scene());
      whole_.SetBackground(kBackground);  // paints everything again
      whole_.Draw(h_.App().Scene());
      const Mismatch m = Compare(partial_, whole_);
      ASSERT_EQ(m.pixels, 0) << what << ", frame " << i << ": first at (" << m.x << ", " << m.y << ")";
      boxes_ += static_cast<long long>(partial_.DamagedBoxes().size());
    }
  }
  long long Boxes() const { return boxes_; }

 private:
  static constexpr platform::Color kBackground{0.945f, 0.953f, 0.965f, 1};
  DriverHarness& h_;
  platform::Compositor partial_{1920, 1080};
  platform::Compositor whole_{1920, 1080};
  long long boxes_ = 0;
};

TEST(PartialRepaint, TheGamesScreensShowWhatAWholeRepaintShows) {
  for (const char* language : {"English", "Arabic"}) {
    DriverHarness h({"--lang", language, "--seed", "7"});
    TwoPainters painters(h);
    painters.Run(150, std::string(language) + " title entrance and falling squares");
    h.Ok({{"cmd", "tap"}, {"name", "m1_Start_Button"}});
    painters.Run(90, std::string(language) + " title to menu 2");
    h.Ok({{"cmd", "tap"}, {"name", "m2_Next_Button"}});
    painters.Run(60, std::string(language) + " menu page turn");
    EXPECT_GT(painters.Boxes(), 300) << "frames were painted in boxes";
  }
}

}  // namespace
}  // namespace valence
