// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/store/preferences_store.h"
#include "platform/text/text_services.h"
#include "support/driver_harness.h"
#include "support/game_fixture.h"

namespace valence {
namespace {

using nlohmann::json;
using platform::UiNode;
using testing::DriverHarness;
using testing::GameFixture;

// The tiles whose third image (the shade) is shown, by the name of their language.
std::vector<std::string> ShadedTiles(GameController& g) {
  // The names come out in the order of gameLanguages. AllBut walks the same list, so the two
  // vectors can be compared directly. A tile with fewer than three images counts as unshaded and
  // would therefore fail a test that expects it to be shaded.
  std::vector<std::string> shaded;
  for (GameLanguage* language : g.gameLanguages) {
    const std::vector<platform::Image*> images = language->languageSquare->ImagesInChildren(true);
    if (images.size() >= 3 && images[2]->enabled) shaded.push_back(language->name);
  }
  return shaded;
}

std::vector<std::string> AllBut(GameController& g, const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (GameLanguage* language : g.gameLanguages) {
    // Keeps the order of gameLanguages; sorting here would break the comparison with ShadedTiles.
    if (std::find(names.begin(), names.end(), language->name) == names.end()) out.push_back(language->name);
  }
  return out;
}

platform::DeviceInfo Device(const std::string& systemLanguage) {
  platform::DeviceInfo device;
  device.systemLanguage = systemLanguage;
  return device;
}

TEST(LanguageMenu, OnlyTheStartUpLanguageTileIsUnshaded) {
  struct Case {
    const char* device;
    const char* selected;
  };
  // A device set to "English" gets American English, and so does one set to Dutch, which the game
  // does not offer. Each case builds a fixture of its own, since the device language is read at
  // start-up.
  for (const Case& c : {Case{"German", "German"}, Case{"English", "EnglishAmerican"}, Case{"Dutch", "EnglishAmerican"},
                        Case{"Arabic", "Arabic"}}) {
    GameFixture f(Device(c.device));
    f.Start();
    f.Frames(3);  // the title's entrance applies the language after a frame
    GameController& g = *f.game;
    // The selected square must be the tile of the current language, so that the next choice shades
    // the right one again.
    EXPECT_EQ(g.currentSelectedLanguageSquare, g.currentLanguage->languageSquare) << c.device;
    EXPECT_EQ(g.currentLanguage->name, c.selected);
    EXPECT_EQ(ShadedTiles(g), AllBut(g, {c.selected})) << c.device;
    EXPECT_EQ(f.prefs->GetString("currentLanguage", ""), c.selected);
  }
}

TEST(LanguageMenu, ChoosingSelectsWithoutApplying) {
  GameFixture f(Device("German"));
  f.Start();
  f.Frames(3);
  GameController& g = *f.game;
  // Two choices in a row: the second has to put the shade back on the French tile, or two tiles
  // would look selected.
  g.ClickLanguageOption("French");
  g.ClickLanguageOption("Korean");
  // A tap changes currentLanguage at once, while the stored name and the translated strings below
  // stay German.
  EXPECT_EQ(g.currentLanguage, g.korean.get());
  EXPECT_EQ(ShadedTiles(g), AllBut(g, {"Korean"}));
  // The texts and the stored choice change only when the menu is left.
  EXPECT_EQ(f.prefs->GetString("currentLanguage", ""), "German");
  EXPECT_EQ(g.gameTranslations->select, "Auswählen");
  // The same tile again keeps its shade off; an unknown name selects American English.
  g.ClickLanguageOption("Korean");
  EXPECT_EQ(ShadedTiles(g), AllBut(g, {"Korean"}));
  g.ClickLanguageOption("Klingon");
  EXPECT_EQ(g.currentLanguage, g.englishAmerican.get());
  EXPECT_EQ(ShadedTiles(g), AllBut(g, {"EnglishAmerican"}));
}

TEST(LanguageMenu, TheTappedTilePulses) {
  GameFixture f;
  f.Start();
  GameController& g = *f.game;
  g.ClickLanguageOption("Italian");
  // One frame of 0.05 catches the tile while it is shrunk. Another 20 frames, 1 second in all,
  // leave time for it to return to full size.
  f.Frames(1, 0.05f);
  EXPECT_LT(g.m7_italian->localScale.x, 1);
  f.Frames(20, 0.05f);
  EXPECT_FLOAT_EQ(g.m7_italian->localScale.x, 1);
}

TEST(LanguageMenu, HandlersWaitForTheInputLock) {
  GameFixture f;
  f.Start();
  GameController& g = *f.game;
  g.canClickButtons = false;
  // All three handlers are called while the lock is on, and currentMenu must still be 1, the menu
  // the game starts in.
  g.ButtonLanguageSettings();
  g.ClickChangeLanguageButton();
  g.ClickSelectLanguageMenu7();
  EXPECT_EQ(g.currentMenu, 1);
  // Choosing a tile is not locked.
  g.ClickLanguageOption("Spanish");
  EXPECT_EQ(g.currentLanguage, g.spanish.get());
}

// The whole game, driven as a player would: the language menu's tiles and its select button.
class LanguageMenuScenario : public ::testing::Test {
 protected:
  json Label(const std::string& name) { return h.Ok({{"cmd", "get"}, {"name", name}})["label"]; }
  // Returns an empty string when the key is not stored. The contains check has to come first,
  // because operator[] on a const json object must not be used with a missing key.
  std::string Stored(const std::string& key) {
    const json prefs = h.Ok({{"cmd", "prefs"}})["prefs"];
    return prefs.contains(key) ? prefs[key].value("value", "") : "";
  }
  void OpenLanguageMenu() {
    // The first wait lets the title's entrance finish before the menu is changed; the second lets
    // the change itself finish, after which currentMenu is 7.
    h.Ok({{"cmd", "advance"}, {"seconds", 3}});
    h.Game().ButtonLanguageSettings();
    h.Ok({{"cmd", "advance"}, {"seconds", 3}});
    // ASSERT_EQ needs a function that returns void. On failure it leaves this helper, not the test
    // that called it.
    ASSERT_EQ(h.Game().currentMenu, 7);
  }
  // A fixed time step and device language make each run the same; the German strings and the
  // stored "German" expected before a choice depend on them.
  DriverHarness h{{"--dt", "0.05", "--lang", "German"}};
};

TEST_F(LanguageMenuScenario, TapAndSelectAppliesAndStoresTheLanguage) {
  OpenLanguageMenu();
  EXPECT_EQ(Label("m7_select_Text")["text"], "Auswählen");
  // "hit" names the node that received the tap, so this also shows that nothing else lies over the
  // tile.
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "m7_french"}})["hit"], "m7_french");
  h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  EXPECT_EQ(Stored("currentLanguage"), "German");
  // The reply is kept in a variable because fields is a reference into it; taken from a temporary
  // reply, the reference would dangle.
  const json chosen = h.Ok({{"cmd", "state"}});
  const json& fields = chosen["state"];
  EXPECT_EQ(fields["currentSelectedLanguageSquare"], "m7_french");
  // Between the tap and the select button the two fields differ: currentLanguage is already French
  // while newGameLanguage is still German.
  EXPECT_EQ(fields["currentLanguage"], "French");
  EXPECT_EQ(fields["newGameLanguage"], "German");
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "m7_Select_Button"}})["hit"], "m7_Select_Button");
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  EXPECT_EQ(h.Game().currentMenu, 1);
  EXPECT_EQ(Stored("currentLanguage"), "French");
  EXPECT_EQ(Label("m7_select_Text")["text"], "Sélectionner");
  EXPECT_TRUE(h.Ok({{"cmd", "get"}, {"name", "title_Obj_French"}})["activeSelf"]);
  EXPECT_FALSE(h.Ok({{"cmd", "get"}, {"name", "title_Obj_German"}})["activeSelf"]);
}

// Every text is set in the face of the language it is written in: the screens in the chosen one, each
// language tile in its own, also after the choice changes.
TEST_F(LanguageMenuScenario, EveryLabelKnowsTheLanguageItIsWrittenIn) {
  GameController& g = h.Game();
  // Works in two passes: the first checks the labels inside the tiles against their own language
  // and collects them, the second checks every other label in the scene against the chosen one.
  // The list is built anew on each call.
  const auto expectMarked = [&](const std::string& chosen) {
    std::vector<const platform::TextLabel*> tileLabels;
    for (GameLanguage* language : g.gameLanguages) {
      language->languageSquare->Visit([&](UiNode& n) {
        if (n.label() == nullptr) return;
        tileLabels.push_back(n.label());
        EXPECT_EQ(n.label()->language, language->name) << n.Name();
      });
    }
    int others = 0;
    g.sceneRoot->Visit([&](UiNode& n) {
      // The tiles are part of the scene too, so their labels have to be skipped here; most of them
      // are not in the chosen language.
      if (n.label() == nullptr || std::count(tileLabels.begin(), tileLabels.end(), n.label()) > 0) return;
      ++others;
      EXPECT_EQ(n.label()->language, chosen) << n.Name();
    });
    // The two lower limits keep the check from passing when the walk finds few labels or none.
    EXPECT_GT(others, 100);
    EXPECT_GE(tileLabels.size(), 14u);
  };
  h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  expectMarked("German");
  OpenLanguageMenu();
  h.Ok({{"cmd", "tap"}, {"name", "m7_chineseTraditional"}});
  h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  h.Ok({{"cmd", "tap"}, {"name", "m7_Select_Button"}});
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  expectMarked("ChineseTraditional");
}

TEST_F(LanguageMenuScenario, LeavingByTheBackButtonAppliesTheChoiceToo) {
  OpenLanguageMenu();
  h.Ok({{"cmd", "tap"}, {"name", "m7_french"}});
  h.Ok({{"cmd", "advance"}, {"seconds", 1}});
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "backButton"}})["hit"], "backButton");
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  // The back button leads to menu 8, while the select button leads to menu 1; both apply the
  // language.
  EXPECT_EQ(h.Game().currentMenu, 8);
  EXPECT_EQ(Stored("currentLanguage"), "French");
  EXPECT_EQ(h.Game().gameTranslations->changeLanguage, "Modifier la langue");
  // The settings menu's language button leads back to the tiles, the French one selected.
  EXPECT_EQ(h.Ok({{"cmd", "tap"}, {"name", "m8_ChangeLanguage"}})["hit"], "m8_ChangeLanguage");
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  EXPECT_EQ(h.Game().currentMenu, 7);
  EXPECT_EQ(h.Ok({{"cmd", "state"}})["state"]["currentSelectedLanguageSquare"], "m7_french");
}

TEST_F(LanguageMenuScenario, TheArabicTileShowsItsNameShaped) {
  // The lookup is limited to m7_arabic because "Name" alone does not say which tile is meant. This
  // is checked before the menu is opened, so the shaping cannot depend on a visit to it.
  EXPECT_EQ(h.Ok({{"cmd", "get"}, {"name", "Name"}, {"within", "m7_arabic"}})["label"]["text"],
            platform::ShapeArabic("العربية", false, true));
  OpenLanguageMenu();
  h.Ok({{"cmd", "tap"}, {"name", "m7_arabic"}});
  // The select button is tapped without any time passing after the tile, so the choice must take
  // effect even while the tile may still be pulsing.
  h.Ok({{"cmd", "tap"}, {"name", "m7_Select_Button"}});
  h.Ok({{"cmd", "advance"}, {"seconds", 3}});
  EXPECT_EQ(Stored("currentLanguage"), "Arabic");
  EXPECT_EQ(Label("m7_select_Text")["text"], platform::ShapeArabic("تحديد", false, true));
}

}  // namespace
}  // namespace valence
