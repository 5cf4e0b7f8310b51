// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop window's title: the game's name and what the screen shows, in the current language.

#include <array>
#include <string_view>

#include "quiz/game_controller.h"

namespace valence {

using platform::UiNode;

namespace {

// Text without its markup tags on one line with single spaces; the arrow icon of the question types
// becomes an arrow, other icons go.
std::string PlainText(const std::string& text) {
  std::string plain;
  bool inTag = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<' && text.compare(i, 10, "<sprite=0>") == 0) {
      plain += (plain.empty() || plain.back() == ' ') ? "→" : " →";
      i += 9;
    } else if (c == '<') inTag = true;
    else if (c == '>') inTag = false;
    else if (inTag) continue;
    else if (c == ' ' || c == '\n') {
      if (!plain.empty() && plain.back() != ' ') plain += ' ';
    } else {
      plain += c;
    }
  }
  if (!plain.empty() && plain.back() == ' ') plain.pop_back();
  return plain;
}

std::string PlainText(const UiNode* node) { return node && node->label() ? PlainText(node->label()->text) : std::string(); }

// The object whose label heads each menu.
constexpr std::array<std::pair<int, std::string_view>, 7> kMenuTitles = {{
    {2, "m2_selectGame_title"},
    {3, "m3_selectQuestions_title"},
    {4, "m4_selectElements_title"},
    {7, "language_Text"},
    {8, "m8_settings_title"},
    {10, "m10_selectElements_title"},
    {11, "m11_pastResults_TitleBox_Game_Text"},
}};

}  // namespace

void GameController::BindMenuTitles(UiNode& root) {
  menuTitleLabels.clear();
  for (const auto& [menu, name] : kMenuTitles) {
    if (UiNode* label = root.Find(name)) menuTitleLabels.push_back({menu, label});
  }
}

std::string GameController::WindowTitle() const {
  std::string content;
  if (currentMenu == 1) {
    if (currentLanguage && currentLanguage->titleObject) {
      UiNode* subtitle = currentLanguage->titleObject->Find("Subtitle");
      content = PlainText(subtitle);
    }
  } else if (currentMenu == 0 || currentMenu == 6) {
    // The quiz being played (or just ended): its format and question type, and at the end its result.
    if (currentGameFormat) content = PlainText(currentGameFormat->localizedString);
    if (currentGameType && !currentGameType->localizedString.empty()) {
      content += (content.empty() ? "" : " · ") + PlainText(currentGameType->localizedString);
    }
    if (currentMenu == 6) {
      if (const std::string result = PlainText(e_score); !result.empty()) content += (content.empty() ? "" : ": ") + result;
    }
  } else {
    for (const auto& [menu, label] : menuTitleLabels) {
      if (menu == currentMenu) content = PlainText(label);
    }
  }
  return content.empty() ? "Valence" : "Valence — " + content;
}

}  // namespace valence
