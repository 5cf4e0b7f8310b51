// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/accessible_screen.h"

#include <algorithm>
#include <string_view>

#include <nlohmann/json.hpp>

#include "localization/accessible_names.h"
#include "platform/text/text_services.h"

namespace valence::app {

using platform::UiNode;

namespace {

// Trims the caller's string in place and answers whether anything is left, so a whitespace-only
// label is dropped in the same step.
bool Trimmed(std::string& s) {
  s = platform::Trim(s);
  return !s.empty();
}

// Every line shaped on its own: undo them one by one.
std::string Logical(const std::string& text) {
  // Newlines are copied through, so the line count stays the same. The last piece is the one with
  // no newline after it, and an empty text still makes one pass and gives an empty result.
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    out += platform::LogicalFromShapedArabic(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

// The words of every shown label under `node`, in tree order.
std::string LabelWords(UiNode& node, bool arabic, const AccessibleNames& names) {
  std::string out;
  node.Visit(
      [&](UiNode& n) {
        const platform::TextLabel* label = n.label();
        // A label faded below 5% opacity counts as not shown, just as a disabled one does.
        if (!label || !label->enabled || label->color.a < 0.05f) return;
        std::string words = PlainText(label->text, arabic, std::string(names.right), std::string(names.wrong),
                                      std::string(names.time));
        // Tested before the separator is added, so blank labels leave no stray spaces between the
        // words of their neighbours.
        if (!Trimmed(words)) return;
        if (!out.empty()) out += ' ';
        out += words;
      },
      false);
  return out;
}

bool EndsWith(std::string_view s, std::string_view end) {
  // The size test comes first because the subtraction is unsigned and would wrap around for a name
  // shorter than the ending.
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Words for buttons that show only a picture.
std::string IconWords(const std::string& name, const AccessibleNames& names) {
  // Whole names are tried before endings. A name that matches nothing is returned itself, so the
  // button still gets a label; "m2_Next_Button", for example, matches by its ending and gives the
  // word for next.
  if (name == "backButton") return std::string(names.back);
  if (name == "settingsButton") return std::string(names.settings);
  if (name == "pastResultsButton" || name == "previousScores_Button") return std::string(names.pastResults);
  if (name == "m1_Language_Button") return std::string(names.language);
  if (name == "q_ZoomButton") return std::string(names.zoom);
  if (EndsWith(name, "_Prev_Button")) return std::string(names.previous);
  if (EndsWith(name, "_Next_Button")) return std::string(names.next);
  if (EndsWith(name, "_On")) return std::string(names.on);
  if (EndsWith(name, "_Off")) return std::string(names.off);
  return name;
}

UiNode* Shown(UiNode* scene, const char* name) {
  // A null name is accepted because TitleOf gives one for menus without a title node. Several
  // nodes may share a name, so the first active one is taken.
  if (!scene || !name) return nullptr;
  for (UiNode* n : scene->FindAll(name)) {
    if (n->ActiveInHierarchy()) return n;
  }
  return nullptr;
}

const char* TitleOf(int menu) {
  switch (menu) {
    case 2: return "m2_selectGame_title";
    case 3: return "m3_selectQuestions_title";
    case 4: return "m4_selectElements_title";
    case 7: return "language_Text";
    case 8: return "m8_settings_title";
    case 10: return "m10_selectElements_title";
    case 11: return "m11_pastResults_TitleBox_Game_Text";
    default: return nullptr;
  }
}

}  // namespace

std::string PlainText(const std::string& labelText, bool shapedArabic, const std::string& rightWord,
                      const std::string& wrongWord, const std::string& timeWord) {
  std::string out;
  // The loop has no step of its own: each branch moves i past what it consumed. With the words
  // Right and Wrong, "3<sprite=0>1<sprite=1>" ends as "3 Right 1 Wrong".
  for (std::size_t i = 0; i < labelText.size();) {
    if (labelText[i] == '<') {
      const std::size_t close = labelText.find('>', i);
      // A '<' that is never closed is ordinary text and falls through to be copied.
      if (close != std::string::npos) {
        const std::string_view tag(labelText.data() + i + 1, close - i - 1);
        // The spaces keep an icon's word from running into the text beside it. Any other tag adds
        // nothing.
        if (tag == "sprite=0") out += ' ' + rightWord + ' ';
        else if (tag == "sprite=1") out += ' ' + wrongWord + ' ';
        else if (tag == "sprite=2") out += ' ' + timeWord + ' ';
        i = close + 1;
        continue;
      }
    }
    // LEFT-TO-RIGHT OVERRIDE and POP DIRECTIONAL FORMATTING steer drawing only.
    if (labelText.compare(i, 3, "\u202D") == 0 || labelText.compare(i, 3, "\u202C") == 0) {
      // Each of these two characters takes three bytes in UTF-8.
      i += 3;
      continue;
    }
    out += labelText[i++];
  }
  // Must come before newlines turn into spaces, as Logical works line by line.
  if (shapedArabic) out = Logical(out);
  // Runs of spaces (the score's gaps, icons' words) read as one.
  std::string tidy;
  for (const char c : out) {
    if (c == ' ' && (tidy.empty() || tidy.back() == ' ')) continue;
    tidy += c == '\n' ? ' ' : c;
  }
  while (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
  return tidy;
}

AccessibleScreen DescribeScreen(GameController& game, float pixelsPerUnit, float screenHeightPx) {
  AccessibleScreen out;
  const std::string language = game.currentLanguage ? game.currentLanguage->name : "English";
  const AccessibleNames& names = AccessibleNamesFor(language);
  out.lang = platform::IcuLocaleForLanguage(language);
  // ICU joins locale parts with an underscore where BCP 47 uses a hyphen, as in "pt_BR" and
  // "pt-BR".
  std::replace(out.lang.begin(), out.lang.end(), '_', '-');
  out.rightToLeft = language == "Arabic";
  const bool arabic = out.rightToLeft;
  out.rightWord = names.right;
  out.wrongWord = names.wrong;
  UiNode* scene = game.mainCanvas;
  const int menu = game.currentMenu;
  if (menu == 1) out.title = "Valence";
  // Replaces the title only when a title node is active; otherwise menu 1 keeps its fixed name and
  // other menus an empty title.
  if (UiNode* title = Shown(scene, TitleOf(menu))) out.title = LabelWords(*title, arabic, names);
  if (menu == 0 && game.questionElement && game.questionElement->ActiveInHierarchy()) {
    out.question = LabelWords(*game.questionElement, arabic, names);
  }
  // A paged menu's question is its page: the format, question type or level on show.
  const std::pair<int, const char*> paged[] = {{2, "m2_Content"}, {3, "m3_Content"}, {4, "m4_Content"}};
  // Same order as `paged`: one index picks both the menu's content node and its scroller.
  const ScrollSnapRect* snaps[] = {&game.m2_ScrollSnapRect, &game.m3_ScrollSnapRect, &game.m4_ScrollSnapRect};
  for (std::size_t i = 0; i < 3; ++i) {
    if (menu != paged[i].first) continue;
    UiNode* content = Shown(scene, paged[i].second);
    const int page = snaps[i]->_currentPage;
    // The page number is checked against the children before indexing, and out of range leaves the
    // question empty.
    if (content && page >= 0 && page < content->ChildCount()) {
      out.question = LabelWords(*content->Children()[static_cast<std::size_t>(page)], arabic, names);
    }
  }
  for (UiNode* button : game.FocusableButtons()) {
    // Words on the button win; the icon's name is used only when there are none.
    std::string label = LabelWords(*button, arabic, names);
    if (label.empty()) label = IconWords(button->Name(), names);
    const platform::Rect r = button->WorldBounds();
    // World y grows upwards and a rect starts at its bottom edge, so the top edge is flipped. At 2
    // pixels per unit on a 1080 pixel screen, y 100 and height 50 give a top of 1080 - 300 = 780
    // and a height of 100.
    out.buttons.push_back({label, {r.x * pixelsPerUnit, screenHeightPx - (r.y + r.height) * pixelsPerUnit,
                                   r.width * pixelsPerUnit, r.height * pixelsPerUnit}});
  }
  out.right = game.correctVal;
  out.wrong = game.incorrectVal;
  // During the quiz the status is built from the counts, such as "Right 3, Wrong 1"; the end
  // screen reads its own label, and elsewhere it stays empty.
  if (menu == 0) {
    out.status = std::string(names.right) + " " + std::to_string(game.correctVal) + ", " + std::string(names.wrong) +
                 " " + std::to_string(game.incorrectVal);
  } else if (menu == 6 && game.e_score && game.e_score->ActiveInHierarchy()) {
    out.status = LabelWords(*game.e_score, arabic, names);
  }
  return out;
}

std::string ToJson(const AccessibleScreen& screen) {
  // Made an array explicitly, so a screen without buttons gives [] and not null.
  nlohmann::json buttons = nlohmann::json::array();
  for (const AccessibleButton& b : screen.buttons) {
    buttons.push_back({{"label", b.label}, {"rect", {b.rect.x, b.rect.y, b.rect.width, b.rect.height}}});
  }
  const nlohmann::json out{{"lang", screen.lang},         {"dir", screen.rightToLeft ? "rtl" : "ltr"},
                           {"title", screen.title},       {"question", screen.question},
                           {"buttons", buttons},          {"status", screen.status},
                           {"right", screen.right},       {"wrong", screen.wrong},
                           {"rightWord", screen.rightWord}, {"wrongWord", screen.wrongWord}};
  // Odd bytes in a label must not stop the mirror.
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace valence::app
