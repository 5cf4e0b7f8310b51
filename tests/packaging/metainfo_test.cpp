// SPDX-License-Identifier: GPL-3.0-or-later
#include "packaging/metainfo.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <map>
#include <set>
#include <string>

namespace valence::packaging {
namespace {

constexpr const char* kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<component type="desktop-application">
  <id>org.example.game</id>
  <name>Valence</name>
  <summary/>
  <description/>
</component>
)";

const std::set<std::string> kLocales = {"fr", "es", "pt", "de", "it", "id", "ru", "zh_CN", "zh_TW", "ja", "ko", "ar"};

// Every text a store shows is there untranslated and in each of the game's other languages, in the game's
// own words for the answer formats and question types.
TEST(Metainfo, EveryTextInEveryLanguageOfTheGame) {
  std::string error;
  const std::string xml = TranslatedMetainfo(kTemplate, &error);
  ASSERT_FALSE(xml.empty()) << error;
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xml.c_str()));
  const pugi::xml_node component = doc.child("component");

  // Per element path, the languages it comes in ("" untranslated), in order.
  std::map<std::string, std::vector<std::string>> seen;
  std::map<std::string, std::string> text;
  const auto note = [&](const std::string& key, const pugi::xml_node& n) {
    const std::string lang = n.attribute("xml:lang").value();
    seen[key].push_back(lang);
    text[key + "/" + lang] = n.text().get();
    EXPECT_FALSE(std::string(n.text().get()).empty()) << key << " " << lang;
    EXPECT_EQ(std::string(n.text().get()).find("<sprite"), std::string::npos) << n.text().get();
  };
  for (const pugi::xml_node& n : component.children("summary")) note("summary", n);
  int lists = 0, item = 0;
  for (const pugi::xml_node& n : component.child("description").children()) {
    if (std::string(n.name()) == "p") note("p", n);
    if (std::string(n.name()) != "ul") continue;
    ++lists;
    std::string key;
    for (const pugi::xml_node& li : n.children("li")) {
      if (li.attribute("xml:lang").empty()) key = "li" + std::to_string(item++);
      note(key, li);
    }
  }
  EXPECT_EQ(lists, 2);
  EXPECT_EQ(item, 3 + 8) << "three answer formats and eight question types";
  for (const auto& [key, langs] : seen) {
    ASSERT_FALSE(langs.empty());
    EXPECT_EQ(langs.front(), "") << key << ": the untranslated text comes first";
    EXPECT_EQ(std::set<std::string>(langs.begin() + 1, langs.end()), kLocales) << key;
    EXPECT_EQ(langs.size(), kLocales.size() + 1) << key;
  }
  EXPECT_EQ(text["li0/"], "Find the Elements");
  EXPECT_EQ(text["li3/"], "Name → Atomic Number");
  EXPECT_EQ(text["li3/de"].find("→") != std::string::npos, true) << text["li3/de"];
  // Arabic reads right to left: the name comes first, the arrow points on to the number.
  EXPECT_EQ(text["li3/ar"], "الاسم ← العدد");
}

TEST(Metainfo, ATemplateWithoutItsPlacesIsRefused) {
  for (const char* bad : {"not xml <", "<component><summary>text</summary><description/></component>",
                          "<component><summary/></component>"}) {
    std::string error;
    EXPECT_EQ(TranslatedMetainfo(bad, &error), "") << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace valence::packaging
