// SPDX-License-Identifier: GPL-3.0-or-later
#include "packaging/desktop_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/scene/ui_node.h"
#include "support/driver_harness.h"
#include "support/game_fixture.h"

namespace valence::packaging {
namespace {

std::vector<DesktopTexts> Translations() {
  std::string error;
  std::vector<DesktopTexts> texts = DesktopTranslations(&error);
  EXPECT_EQ(error, "");
  return texts;
}

// The entry's lines as key -> value; a line that is neither the group header nor Key=Value is a key "!".
std::map<std::string, std::string> Parse(const std::string& entry) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);) {
    if (line == "[Desktop Entry]") continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos || eq == 0) keys["!"] += line + "\n";
    else keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

TEST(DesktopEntry, EveryLanguageOfTheGameHasItsTexts) {
  testing::GameFixture f;
  f.Start();
  std::set<std::string> gameLanguages;
  for (const GameLanguage* language : f.game->gameLanguages) gameLanguages.insert(language->name);
  gameLanguages.erase("EnglishAmerican");  // shares the untranslated default with English

  std::set<std::string> covered, locales;
  for (const DesktopTexts& t : Translations()) {
    covered.insert(t.language);
    EXPECT_TRUE(locales.insert(t.locale).second) << "two languages under " << t.locale;
    EXPECT_FALSE(t.genericName.empty()) << t.language;
    EXPECT_FALSE(t.comment.empty()) << t.language;
    EXPECT_GE(t.keywords.size(), 4u) << t.language;
  }
  EXPECT_EQ(covered, gameLanguages);
  EXPECT_EQ(Translations().front().locale, "") << "the default comes first";
}

// Where the title screen has a subtitle, the menu shows the game's own words.
TEST(DesktopEntry, GenericNameIsTheTitleScreensSubtitle) {
  testing::GameFixture f;
  std::set<std::string> fromTitle;
  for (const DesktopTexts& t : Translations()) {
    platform::UiNode* title = f.scene->Find("title_Obj_" + t.language);
    platform::UiNode* subtitle = title ? title->Find("Subtitle") : nullptr;
    // Labels hold Arabic shaped for display, which a desktop entry must not be.
    const platform::TextLabel* label = subtitle ? subtitle->richLabel() : nullptr;
    if (!label || t.language == "Arabic") continue;
    fromTitle.insert(t.language);
    EXPECT_EQ(t.genericName, label->text) << t.language;
  }
  EXPECT_TRUE(fromTitle.count("German") && fromTitle.count("English")) << "the title's subtitles were not found";
}

TEST(DesktopEntry, OneIdentifierNamesIconAndWindowClass) {
  const auto keys = Parse(DesktopEntry("org.example.game", "game", Translations()));
  EXPECT_EQ(keys.count("!"), 0u) << keys.at("!");
  EXPECT_EQ(keys.at("Icon"), "org.example.game");
  EXPECT_EQ(keys.at("StartupWMClass"), "org.example.game");
  EXPECT_EQ(keys.at("Exec"), "game");
  // Menus list an entry once per main category it names.
  const std::set<std::string> mainCategories = {"AudioVideo", "Audio", "Video", "Development", "Education", "Game",
                                                "Graphics", "Network", "Office", "Science", "Settings", "System",
                                                "Utility"};
  std::vector<std::string> named;
  std::istringstream categories(keys.at("Categories"));
  for (std::string c; std::getline(categories, c, ';');) {
    if (mainCategories.count(c)) named.push_back(c);
  }
  EXPECT_EQ(named, std::vector<std::string>{"Game"}) << keys.at("Categories");
  EXPECT_EQ(keys.at("GenericName[ja]"), "周期表クイズ");
  EXPECT_TRUE(keys.count("Comment[ar]"));
}

// A line break would end the value and a ';' split a keyword: both must not reach the file raw.
TEST(DesktopEntry, ValuesStayOnTheirLineAndKeywordsWhole) {
  const struct {
    std::string genericName, keyword, expectedName, expectedKeywords;
  } cases[] = {
      {"Two\nlines", "plain", "Two lines", "plain;"},
      {"back\\slash", "semi;colon", "back\\\\slash", "semi\\;colon;"},
      {"fine", "line\nbreak", "fine", "line break;"},
  };
  for (const auto& c : cases) {
    const std::vector<DesktopTexts> texts = {{"English", "", c.genericName, "comment", {c.keyword}}};
    const auto keys = Parse(DesktopEntry("org.example.game", "game", texts));
    EXPECT_EQ(keys.count("!"), 0u) << keys.at("!");
    EXPECT_EQ(keys.at("GenericName"), c.expectedName);
    EXPECT_EQ(keys.at("Keywords"), c.expectedKeywords);
  }
}

TEST(DesktopEntry, PassesTheDesktopValidator) {
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs desktop-file-utils";
  const std::string path = testing::TempPath("org.example.game.desktop");
  {
    std::ofstream out(path);
    out << DesktopEntry("org.example.game", "valence", Translations());
  }
  // Hints (two main categories, as asked for) are no errors; anything the validator calls an error or a
  // warning is.
  const std::string command = "desktop-file-validate '" + path + "' 2>&1 | grep -E 'error|warning'";
  const bool complaints = std::system((command + " >/dev/null").c_str()) == 0;
  if (complaints) std::system(command.c_str());
  std::remove(path.c_str());
  EXPECT_FALSE(complaints);
}

}  // namespace
}  // namespace valence::packaging
