// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the screen shows, as assistive technology needs it: the screen's title, the question (or the page
// of a paged menu), every button a player can press with the words on it, and the score. Texts are
// plain (no markup, Arabic back in logical order), so the page can mirror them into real elements.
//
//   const AccessibleScreen screen = DescribeScreen(game, pixelsPerUnit, screenHeightPx);
//   page.Mirror(ToJson(screen));

#include <string>
#include <vector>

#include "platform/core/geometry.h"
#include "quiz/game_controller.h"

namespace valence::app {

struct AccessibleButton {
  std::string label;
  platform::Rect rect;  // screen pixels from the top left, where a tap presses it
};

struct AccessibleScreen {
  std::string lang;         // BCP 47 tag of the game's language
  bool rightToLeft = false;
  std::string title;
  std::string question;
  std::vector<AccessibleButton> buttons;  // in the keyboard's reading order
  std::string status;       // the score (quiz and end screen), announced politely when it changes
  int right = 0, wrong = 0;
  std::string rightWord, wrongWord;
};

AccessibleScreen DescribeScreen(GameController& game, float pixelsPerUnit, float screenHeightPx);
std::string ToJson(const AccessibleScreen& screen);

// A label's text as words: markup removed, <sprite=N> icons named, bidi controls dropped, shaped Arabic
// back in logical order. `names` gives the icons' words.
std::string PlainText(const std::string& labelText, bool shapedArabic, const std::string& rightWord,
                      const std::string& wrongWord, const std::string& timeWord);

}  // namespace valence::app
