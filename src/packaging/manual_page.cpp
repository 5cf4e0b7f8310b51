// SPDX-License-Identifier: GPL-3.0-or-later
#include "packaging/manual_page.h"

#include "app/command_line.h"
#include "app/help_topics.h"

namespace valence::packaging {

// Writes the game's manual page as one roff string. ManualPage appends the sections in reading
// order: fixed prose goes in as ready-made roff, while the version and the entries of the help
// tables pass through RoffEscape first. AddTopics lays out the three term-and-meaning sections in
// the same way. RoffEscape works character by character, so "--x" becomes "\-\-x" and a backslash
// becomes "\e".
std::string RoffEscape(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (const char c : text) {
    // A line starting with a dot or an apostrophe would be read as a request.
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
    // Set again after each character, so the check covers the first character after a newline
    // inside the text too.
    lineStart = c == '\n';
  }
  return out;
}

namespace {

// A section of tagged paragraphs, the term in `face` (".B" or ".I").
void AddTopics(std::string& page, std::string_view section, std::string_view face, std::span<const app::HelpTopic> topics) {
  page += ".SH " + std::string(section) + "\n";
  for (const app::HelpTopic& t : topics) {
    // .TP takes the next line as the tag and what follows as the indented body, so term and
    // meaning need lines of their own. The quotes keep a term with blanks together as one
    // argument.
    page += ".TP\n" + std::string(face) + " \"" + RoffEscape(t.term) + "\"\n" + RoffEscape(t.meaning) + "\n";
  }
}

}  // namespace

std::string ManualPage(std::string_view version, std::string_view date) {
  std::string page;
  page += ".TH VALENCE 6 \"" + std::string(date) + "\" \"valence " + RoffEscape(version) + "\" \"Games\"\n";
  page += ".SH NAME\nvalence \\- the periodic table quiz\n";
  page += ".SH SYNOPSIS\n.B valence\n.RI [ options ]\n";
  page += ".SH DESCRIPTION\n"
          "Valence is a quiz game about the chemical elements. Pick an answer format (find the element on "
          "the table, choose one of six options, or type the answer), a question type and a level, and "
          "answer; the game keeps the best score of every combination and the last answers for every "
          "element, in fourteen languages.\n"
          ".PP\nWithout options it opens in a window. F11 switches fullscreen.\n";
  page += ".SH OPTIONS\n";
  // .BI joins its arguments without a space, so the blank between name and value stands inside the
  // name's quotes.
  for (const app::OptionHelp& option : app::OptionHelps()) {
    // Bold option, italic value: .BI alternates the two faces.
    if (option.argument.empty()) page += ".TP\n.B " + RoffEscape(option.name) + "\n";
    else page += ".TP\n.BI \"" + RoffEscape(option.name) + " \" " + RoffEscape(option.argument) + "\n";
    page += RoffEscape(option.help) + "\n";
  }
  AddTopics(page, "KEYS", ".B", app::KeyHelps());
  AddTopics(page, "ENVIRONMENT", ".B", app::EnvironmentHelps());
  AddTopics(page, "FILES", ".I", app::FileHelps());
  page += ".SH EXIT STATUS\n"
          "0 when the game ends normally, 1 when it cannot start or go on (for example without a display), "
          "2 for a bad option or value.\n";
  return page;
}

}  // namespace valence::packaging
