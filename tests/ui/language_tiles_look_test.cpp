// SPDX-License-Identifier: GPL-3.0-or-later
// The language menu: its fourteen tiles are rounded pills like every other pill of the game, set on one
// white panel rather than straight on the falling squares, and the chosen one stands out by its ring.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/driver_harness.h"
#include "support/quiz_play.h"
#include "support/screen_pixels.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::DriverHarness;

void TapOnLanguageWay(DriverHarness& h, const std::string& name) {
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", name}})["hit"], name);
  testing::SettleInput(h);
}

bool TileColourNear(platform::Pixel p, int r, int g, int b) {
  return std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3;
}

TEST(LanguageTilesLook, PillsOnAWhitePanelTheChosenOneRinged) {
  DriverHarness h({"--lang", "German"});
  h.Ok({{"cmd", "advance"}, {"seconds", 4}});
  TapOnLanguageWay(h, "settingsButton");
  TapOnLanguageWay(h, "m8_ChangeLanguage");
  ASSERT_EQ(h.Ok({{"cmd", "state"}})["state"]["currentMenu"], 7);
  const platform::Compositor& frame = h.DrawFrame();
  const json panel = h.Ok({{"cmd", "get"}, {"name", "m7_Panel"}})["worldRect"];
  const double px = panel[0], py = panel[1], pw = panel[2], ph = panel[3];
  int tiles = 0;
  for (const char* const language : {"english", "french", "spanish", "portuguese", "german", "chineseSimplified",
                                      "chineseTraditional", "japanese", "russian", "korean", "italian", "indonesian",
                                      "arabic", "englishAmerican"}) {
    SCOPED_TRACE(language);
    ++tiles;
    const json tile = h.Ok({{"cmd", "get"}, {"name", std::string("m7_") + language}});
    const json r = tile["worldRect"];
    const double x = r[0], y = r[1], w = r[2], hgt = r[3];
    // Wholly on the panel, with room around it.
    EXPECT_GE(x - px, 20);
    EXPECT_GE(y - py, 20);
    EXPECT_GE(px + pw - (x + w), 20);
    EXPECT_GE(py + ph - (y + hgt), 20);
    // A pill: the panel's white shows at the corners of the tile's box, the tile's own colour at its middle.
    const platform::Pixel corner = frame.PixelAt(static_cast<int>(x) + 4, static_cast<int>(y) + 4);
    EXPECT_TRUE(TileColourNear(corner, 255, 255, 255)) << "corner " << int(corner.r) << "," << int(corner.g) << "," << int(corner.b);
    const platform::Pixel edge = frame.PixelAt(static_cast<int>(x + w / 2), static_cast<int>(y) + 3);
    if (std::string(language) == "german") {
      // The chosen tile: a blue ring round a light blue fill.
      EXPECT_TRUE(TileColourNear(edge, 0x2A, 0x6F, 0xCC)) << "ring " << int(edge.r) << "," << int(edge.g) << "," << int(edge.b);
      EXPECT_TRUE(TileColourNear(frame.PixelAt(static_cast<int>(x) + 40, static_cast<int>(y + hgt / 2)), 0xA9, 0xCF, 0xF7));
    } else {
      EXPECT_TRUE(TileColourNear(edge, 0xE9, 0xEE, 0xF5)) << "edge " << int(edge.r) << "," << int(edge.g) << "," << int(edge.b);
    }
  }
  EXPECT_EQ(tiles, 14);
}

}  // namespace
}  // namespace valence
