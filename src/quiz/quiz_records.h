// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fixed catalogue every quiz is built from: answer formats, question types, levels, languages and
// the multiple-choice option record. Static records are shared by reference and compared by identity.

#include <span>
#include <string>

#include "platform/scene/ui_node.h"

namespace valence {

struct Element;

struct GameFormat {
  std::string title;
  std::string abbreviation;
  int page = 0;  // 1-based page on the format scroller
  std::string localizedString;  // the name in the current language; set whenever the language changes
  GameFormat(std::string t, std::string a, int p) : title(std::move(t)), abbreviation(std::move(a)), page(p) {}
  GameFormat(const GameFormat&) = delete;
  GameFormat& operator=(const GameFormat&) = delete;
};

// `page` is also the number that selects how a question is shown and answered: 1 NZ, 2 NS, 3 NW, 4 ZN,
// 5 SN, 6 WN.
struct GameType {
  std::string title;
  std::string abbreviation;
  int page = 0;
  std::string localizedString;
  GameType(std::string t, std::string a, int p) : title(std::move(t)), abbreviation(std::move(a)), page(p) {}
  GameType(const GameType&) = delete;
  GameType& operator=(const GameType&) = delete;
};

// A level: its number (part of the best-score key) and the atomic numbers a quiz on it asks.
struct PeriodicTableSpecs {
  int levelNum = 0;
  std::span<const int> questions;
  PeriodicTableSpecs(int n, std::span<const int> q) : levelNum(n), questions(q) {}
  PeriodicTableSpecs(const PeriodicTableSpecs&) = delete;
  PeriodicTableSpecs& operator=(const PeriodicTableSpecs&) = delete;
};

// Only nests the level record, as the catalogue names it.
struct Level {
  using Specs = PeriodicTableSpecs;
};

enum class DecimalCategory { point = 0, comma = 1, arabicComma = 2 };

struct GameLanguage {
  platform::UiNode* languageSquare = nullptr;  // the language's tile on the language menu
  std::string name;  // also the stored value of the chosen language
  int page = 0;      // 1-based position on the language menu
  DecimalCategory decimalCategory = DecimalCategory::point;
  float fontSize = 0;  // maximum font size of a label that shows an element name in the larger style
  platform::UiNode* titleObject = nullptr;  // the title picture of the title menu
  bool usesRichInputField = true;
  GameLanguage(platform::UiNode* square, std::string n, int p, DecimalCategory d)
      : languageSquare(square), name(std::move(n)), page(p), decimalCategory(d) {}
  GameLanguage(const GameLanguage&) = delete;
  GameLanguage& operator=(const GameLanguage&) = delete;
};

struct MultipleChoiceOption {
  platform::UiNode* OptionObject = nullptr;  // the coloured box; its parent is the tilted frame
  const valence::Element* Element = nullptr;  // the element offered now
  float Rotation = 0;  // z angle of the frame, read once at start-up
};

}  // namespace valence
