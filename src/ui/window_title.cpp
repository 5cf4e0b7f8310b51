// The desktop window's title: the game's name and what the screen shows, in the current language.

#include <array>
#include <string_view>

#include "quiz/game_controller.h"

namespace valence {

using platform::UiNode;

namespace {

// A label's text without its markup tags, and without the spaces around it.
std::string PlainText(const UiNode* node) {
  if (!node || !node->label()) return {};
  std::string plain;
  bool inTag = false;
  for (const char c : node->label()->text) {
    if (c == '<') inTag = true;
    else if (c == '>') inTag = false;
    else if (!inTag) plain += c == '\n' ? ' ' : c;
  }
  const auto first = plain.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return plain.substr(first, plain.find_last_not_of(' ') - first + 1);
}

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
    // The quiz being played (or just ended): its format and question type.
    if (currentGameFormat) content = currentGameFormat->localizedString;
    if (currentGameType && !currentGameType->localizedString.empty()) {
      content += (content.empty() ? "" : " · ") + currentGameType->localizedString;
    }
  } else {
    for (const auto& [menu, label] : menuTitleLabels) {
      if (menu == currentMenu) content = PlainText(label);
    }
  }
  return content.empty() ? "Valence" : "Valence — " + content;
}

}  // namespace valence
