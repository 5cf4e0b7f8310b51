// SPDX-License-Identifier: GPL-3.0-or-later
#include "packaging/manual_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/help_topics.h"

namespace valence::packaging {
namespace {

// roff takes a line that begins with a dot or a quote mark as a request and a backslash as the
// start of an escape, so plain text must be shielded before it goes into the page. The table fixes
// how: a zero-width \& goes before a leading dot or quote, at the start of the text and after each
// newline alike, while the same characters inside a line stay as they are.
TEST(ManualPage, RoffEscapeKeepsTextFromBeingReadAsRequests) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"plain words", "plain words"},
      {"--screen", "\\-\\-screen"},
      {"a\\b", "a\\eb"},
      {".starts with a dot", "\\&.starts with a dot"},
      {"'starts with a quote", "\\&'starts with a quote"},
      {"first\n.second", "first\n\\&.second"},
      {"mid.dot 'mid quote", "mid.dot 'mid quote"},
  };
  // The input is streamed as well, since a mismatch between two heavily escaped strings is hard to
  // place without it.
  for (const auto& c : cases) EXPECT_EQ(RoffEscape(c.text), c.escaped) << c.text;
}

// Every option line of --help ("  --name ARG   help") must come back in the page with its value and text.
TEST(ManualPage, DescribesEveryOptionOfTheHelpWithItsValueAndText) {
  // Any version and date would do here: the options part of the page is compared with the help,
  // not with these two values.
  const std::string page = ManualPage("1.2.3", "2026-12-24");
  std::istringstream help(app::HelpText());
  int options = 0;
  for (std::string line; std::getline(help, line);) {
    // Headings, keys, variables and files also stand in the help. Two blanks and two dashes are
    // what tells an option line from them.
    if (!line.starts_with("  --")) continue;
    ++options;
    std::istringstream words(line);
    std::string name, argument;
    words >> name;
    // The 2 stands for the leading blanks: for "  --name ARG   help" the rest is " ARG   help".
    const std::string rest = line.substr(2 + name.size());
    const std::size_t textStart = rest.find_first_not_of(' ');
    // Every option needs a help text: with nothing but blanks after the name textStart is npos and
    // substr throws.
    std::string text = rest.substr(textStart);
    // An argument is the single word after the name when the help text follows after more blanks.
    if (const std::size_t gap = text.find("  "); gap != std::string::npos) {
      // For "ARG   help" the gap is at 3, so the argument is "ARG" and the text resumes at 6 with
      // "help". A help text must therefore hold no double blank of its own, or its first part
      // would be taken for an argument.
      argument = text.substr(0, gap);
      text = text.substr(text.find_first_not_of(' ', gap));
    }
    // .B sets the whole line bold, .BI alternates bold and italic between its arguments and joins
    // them without a blank. That is why the name is quoted together with a trailing blank.
    const std::string entry = argument.empty() ? ".TP\n.B " + RoffEscape(name) + "\n"
                                               : ".TP\n.BI \"" + RoffEscape(name) + " \" " + RoffEscape(argument) + "\n";
    // Entry and text are searched as one string, so the text has to follow its own option
    // directly.
    EXPECT_NE(page.find(entry + RoffEscape(text) + "\n"), std::string::npos) << line << "\n" << page;
  }
  // Without this count the loop would pass unnoticed if the help changed its indentation and no
  // line matched any more.
  EXPECT_EQ(options, static_cast<int>(app::OptionHelps().size()));
  std::size_t entries = 0;
  for (std::size_t at = page.find(".TP\n"); at != std::string::npos; at = page.find(".TP\n", at + 1)) ++entries;
  EXPECT_EQ(entries, app::OptionHelps().size() + app::KeyHelps().size() + app::EnvironmentHelps().size() +
                         app::FileHelps().size())
      << "one entry per option, key, variable and file";
}

// The keys, the environment and the files: under their heading in --help and in their section of the page.
TEST(ManualPage, KeysEnvironmentAndFilesAreTheHelpsOwn) {
  const std::string page = ManualPage("1.2.3", "2026-12-24");
  const std::string help = app::HelpText();
  const struct {
    const char* section;
    const char* heading;
    std::span<const app::HelpTopic> topics;
  } sections[] = {{"KEYS", "Keys", app::KeyHelps()},
                  {"ENVIRONMENT", "Environment", app::EnvironmentHelps()},
                  {"FILES", "Files", app::FileHelps()}};
  for (const auto& s : sections) {
    const std::size_t at = page.find(std::string(".SH ") + s.section + "\n");
    ASSERT_NE(at, std::string::npos) << s.section << "\n" << page;
    // The section runs to the next heading. For the last one find gives npos, and the huge length
    // that results makes substr take the rest of the page.
    const std::string body = page.substr(at, page.find(".SH ", at + 1) - at);
    const std::size_t helpAt = help.find(std::string("\n") + s.heading + ":\n");
    ASSERT_NE(helpAt, std::string::npos) << s.heading << "\n" << help;
    // The search for the end starts behind the section's own heading, whose length is the word
    // plus a newline, a colon and a newline, hence the 3. Otherwise it would find its own colon
    // and cut the body short.
    const std::string helpBody = help.substr(helpAt, help.find(":\n", helpAt + std::strlen(s.heading) + 3) - helpAt);
    EXPECT_FALSE(s.topics.empty()) << s.section;
    for (const app::HelpTopic& t : s.topics) {
      EXPECT_NE(body.find(RoffEscape(t.term)), std::string::npos) << t.term;
      EXPECT_NE(body.find(RoffEscape(t.meaning)), std::string::npos) << t.meaning;
      EXPECT_NE(helpBody.find("  " + std::string(t.term) + "\n      " + std::string(t.meaning) + "\n"), std::string::npos)
          << t.term << "\n" << helpBody;
    }
  }
  // The loop above compares against the same tables the help is made from, so an entry dropped
  // there would go unseen. These three are named outright.
  for (const char* name : {"VALENCE_LOG", "XDG_STATE_HOME", "F11"}) EXPECT_NE(help.find(name), std::string::npos) << name;
}

// The title line must be the very first, which is why it is tested with starts_with and the
// sections merely with find.
TEST(ManualPage, HeaderNamesSectionSixVersionAndDate) {
  const std::string page = ManualPage("1.2.3", "2026-12-24");
  EXPECT_TRUE(page.starts_with(".TH VALENCE 6 \"2026-12-24\" \"valence 1.2.3\" \"Games\"\n")) << page;
  for (const char* section : {".SH NAME\n", ".SH SYNOPSIS\n", ".SH DESCRIPTION\n", ".SH OPTIONS\n", ".SH EXIT STATUS\n"}) {
    EXPECT_NE(page.find(section), std::string::npos) << section;
  }
}

}  // namespace
}  // namespace valence::packaging
