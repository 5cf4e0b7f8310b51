// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace valence::app {

enum class AutoplayMode { None, Screenshots, Recording };

struct Options {
  bool headless = false;
  bool driver = false;
  bool fullscreen = false;
  bool help = false;
  bool version = false;
  std::string prefsPath;  // empty: the default store file
  std::optional<std::string> language;  // the system language the device reports
  std::optional<int> screenWidth, screenHeight;
  std::optional<int> memoryMb;
  bool android = false;
  std::optional<unsigned long long> seed;
  std::optional<double> frameTime;  // fixed frame time in seconds
  AutoplayMode autoplay = AutoplayMode::None;
  int autoplayLanguages = 0;  // languages autoplay plays before it ends; 0: all
  int frames = 120;  // frames a plain headless run plays before it ends
  std::string contactSheetFolder;  // not empty: write the contact sheets there and exit
  bool verbose = false;  // the diagnostic log echoed to stderr
  std::string logFile;  // not empty: the diagnostic log is appended there (see log_destination.h)
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is valid
};

// An option as --help and the manual page describe it; `argument` is empty for a flag.
struct OptionHelp {
  std::string_view name;
  std::string_view argument;
  std::string_view help;
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
// Every option the command line accepts, in the order --help lists them.
std::vector<OptionHelp> OptionHelps();
std::string HelpText();

}  // namespace valence::app
