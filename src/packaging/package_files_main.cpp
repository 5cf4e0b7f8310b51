// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the files an installed game needs around its executable: icons, desktop entry, manual page and
// Debian changelog. Run by the build; see cmake/install.cmake.

#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "packaging/debian_changelog.h"
#include "packaging/desktop_entry.h"
#include "packaging/icon.h"
#include "packaging/manual_page.h"
#include "packaging/metainfo.h"

namespace {

using namespace valence::packaging;

// Command-line tool that makes one file per run. main picks a branch by the first argument and the
// number of arguments; the icon functions write their file themselves, while the other generators
// return text that WriteText stores. Reasons for failure collect in one string, printed at the
// end. WriteText opens the file in binary mode to keep line ends as generated, and flushes before
// it judges the stream, so that a failed write of buffered text is noticed.
bool WriteText(const std::string& path, const std::string& text, std::string* error) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) *error = "cannot write " + path;
  return static_cast<bool>(out);
}

constexpr std::string_view kUsage =
    "usage: valence_package_files icon SIZE FILE.png | icon-maskable SIZE FILE.png | icon-svg FILE.svg |\n"
    "       icon-symbolic FILE.svg |\n"
    "       desktop APP_ID EXECUTABLE FILE | metainfo TEMPLATE FILE |\n"
    "       manual VERSION YYYY-MM-DD FILE | changelog VERSION YYYY-MM-DD MAINTAINER FILE\n";

}  // namespace

int main(int argc, char** argv) {
  // The program name is left out, so args[0] is the command and the sizes compared below include
  // it.
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string command = args.empty() ? "" : args[0];
  std::string error;
  bool ok = false;
  if ((command == "icon" || command == "icon-maskable") && args.size() == 3) {
    int side = 0;
    const auto [ptr, ec] = std::from_chars(args[1].data(), args[1].data() + args[1].size(), side);
    // from_chars stops at the first character that is not part of the number, so the pointer check
    // refuses "64px", which would otherwise pass as 64.
    if (ec != std::errc{} || ptr != args[1].data() + args[1].size() || side < 16 || side > 1024) {
      error = "icon size from 16 to 1024 expected, got '" + args[1] + "'";
    } else {
      ok = command == "icon" ? WriteIconPng(side, args[2], &error) : WriteMaskableIconPng(side, args[2], &error);
    }
  } else if (command == "icon-svg" && args.size() == 2) {
    ok = WriteIconSvg(args[1], &error);
  } else if (command == "icon-symbolic" && args.size() == 2) {
    ok = WriteSymbolicIconSvg(args[1], &error);
  } else if (command == "desktop" && args.size() == 4) {
    const std::vector<DesktopTexts> texts = DesktopTranslations(&error);
    // WriteText runs only when there are texts, so a failed translation leaves the output file
    // untouched.
    ok = !texts.empty() && WriteText(args[3], DesktopEntry(args[1], args[2], texts), &error);
  } else if (command == "metainfo" && args.size() == 3) {
    std::ifstream in(args[1], std::ios::binary);
    std::ostringstream untranslated;
    untranslated << in.rdbuf();
    const std::string text = in ? TranslatedMetainfo(untranslated.str(), &error) : std::string();
    // Set last, so that an unreadable template is reported as such.
    if (!in) error = "cannot read " + args[1];
    ok = !text.empty() && WriteText(args[2], text, &error);
  } else if (command == "manual" && args.size() == 4) {
    ok = WriteText(args[3], ManualPage(args[1], args[2]), &error);
  } else if (command == "changelog" && args.size() == 5) {
    const std::string text = DebianChangelog(args[1], args[2], args[3]);
    // The generator reports a date it does not accept by returning an empty text.
    if (text.empty()) error = "a release date YYYY-MM-DD expected, got '" + args[2] + "'";
    ok = !text.empty() && WriteText(args[4], text, &error);
  } else {
    std::cerr << kUsage;
    return 2;
  }
  if (!ok) std::cerr << "valence_package_files: " << error << "\n";
  // 1 means the work failed; 2, above, means that no branch accepted the command line.
  return ok ? 0 : 1;
}
