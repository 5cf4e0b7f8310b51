#include "packaging/manual_page.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/command_line.h"

namespace valence::packaging {
namespace {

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
  for (const auto& c : cases) EXPECT_EQ(RoffEscape(c.text), c.escaped) << c.text;
}

// Every option line of --help ("  --name ARG   help") must come back in the page with its value and text.
TEST(ManualPage, DescribesEveryOptionOfTheHelpWithItsValueAndText) {
  const std::string page = ManualPage("1.2.3", "2026-12-24");
  std::istringstream help(app::HelpText());
  int options = 0;
  for (std::string line; std::getline(help, line);) {
    if (!line.starts_with("  --")) continue;
    ++options;
    std::istringstream words(line);
    std::string name, argument;
    words >> name;
    const std::string rest = line.substr(2 + name.size());
    const std::size_t textStart = rest.find_first_not_of(' ');
    std::string text = rest.substr(textStart);
    // An argument is the single word after the name when the help text follows after more blanks.
    if (const std::size_t gap = text.find("  "); gap != std::string::npos) {
      argument = text.substr(0, gap);
      text = text.substr(text.find_first_not_of(' ', gap));
    }
    const std::string entry = argument.empty() ? ".TP\n.B " + RoffEscape(name) + "\n"
                                               : ".TP\n.BI \"" + RoffEscape(name) + " \" " + RoffEscape(argument) + "\n";
    EXPECT_NE(page.find(entry + RoffEscape(text) + "\n"), std::string::npos) << line << "\n" << page;
  }
  EXPECT_EQ(options, static_cast<int>(app::OptionHelps().size()));
  std::size_t entries = 0;
  for (std::size_t at = page.find(".TP\n"); at != std::string::npos; at = page.find(".TP\n", at + 1)) ++entries;
  EXPECT_EQ(entries, app::OptionHelps().size() + 1) << "one entry per option and one for the store file";
}

TEST(ManualPage, HeaderNamesSectionSixVersionAndDate) {
  const std::string page = ManualPage("1.2.3", "2026-12-24");
  EXPECT_TRUE(page.starts_with(".TH VALENCE 6 \"2026-12-24\" \"valence 1.2.3\" \"Games\"\n")) << page;
  for (const char* section : {".SH NAME\n", ".SH SYNOPSIS\n", ".SH DESCRIPTION\n", ".SH OPTIONS\n", ".SH EXIT STATUS\n"}) {
    EXPECT_NE(page.find(section), std::string::npos) << section;
  }
}

}  // namespace
}  // namespace valence::packaging
