// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include "app/help_topics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>

#include "app/screen_tour.h"
#include "platform/device/device_info.h"

namespace valence::app {

namespace {

constexpr int kMaxScreenSide = 8192;

// Converts a whole text or nothing. std::from_chars skips no leading blanks and takes no plus
// sign, so " 5" and "+5" give nullopt, as does a value too large for T.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use and still reports success, so the end
  // pointer has to be compared too: "12px" parses as 12 with ptr on the "p", and is refused here.
  if (ec != std::errc{} || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// One row of the option table, which serves both the parser and the help text. A non-empty
// `argument` is the placeholder shown in the help and also what makes ParseCommandLine take a
// value for the option.
struct OptionDefinition {
  std::string_view name;
  std::string_view argument;  // empty for a flag
  std::string_view help;
  std::function<std::string(Options&, std::string_view)> apply;  // returns an error text or ""
};

// The table is built on the first call and lives until the program ends, so pointers to its rows
// and views of its texts stay valid. Its order is the order of the help.
const std::vector<OptionDefinition>& Definitions() {
  static const std::vector<OptionDefinition> definitions = {
      {"--headless", "", "run without a window, rendering offscreen",
       [](Options& o, std::string_view) { o.headless = true; return std::string(); }},
      {"--driver", "", "answer automation requests (JSON Lines) on stdin; implies a virtual clock",
       [](Options& o, std::string_view) { o.driver = true; return std::string(); }},
      {"--prefs", "FILE", "the preferences store file",
       [](Options& o, std::string_view v) {
         // "--prefs=" arrives here with an empty value. It is refused because an empty prefsPath
         // stands for the default store file.
         if (v.empty()) return std::string("--prefs needs a file name");
         o.prefsPath = std::string(v);
         return std::string();
       }},
      {"--lang", "NAME", "the system language the device reports, as an English name (German, Japanese, ...)",
       [](Options& o, std::string_view v) {
         if (v.empty()) return std::string("--lang needs a language name");
         // The game's own names, or any a system reports (the game then plays in American English).
         const std::vector<std::string>& games = TourLanguages();
         if (std::find(games.begin(), games.end(), v) == games.end() && !platform::DeviceInfo::IsSystemLanguageName(v)) {
           std::string list;
           for (const std::string& name : games) list += (list.empty() ? "" : ", ") + name;
           return "--lang expects a language's English name, one of the game's " + list +
                  " (or another a system reports, such as Dutch), got '" + std::string(v) + "'";
         }
         o.language = std::string(v);
         return std::string();
       }},
      {"--screen", "WxH", "screen size in pixels (default 1920x1080 headless)",
       [](Options& o, std::string_view v) {
         // For "1920x1080" x is 4, so the sides come from "1920" and "1080". Without an x both
         // sides stay empty, and "1920x1080x2" fails because "1080x2" is not a number to its end.
         const auto x = v.find('x');
         const auto w = x == std::string_view::npos ? std::nullopt : ParseNumber<int>(v.substr(0, x));
         const auto h = x == std::string_view::npos ? std::nullopt : ParseNumber<int>(v.substr(x + 1));
         // A frame of 8192 x 8192 is already 256 MiB of pixels.
         if (!w || !h || *w < 64 || *h < 64 || *w > kMaxScreenSide || *h > kMaxScreenSide) {
           return "--screen expects WIDTHxHEIGHT with sides from 64 to " + std::to_string(kMaxScreenSide) + ", got '" +
                  std::string(v) + "'";
         }
         o.screenWidth = *w;
         o.screenHeight = *h;
         return std::string();
       }},
      {"--memory-mb", "N", "the system memory the device reports, in megabytes",
       [](Options& o, std::string_view v) {
         const auto n = ParseNumber<int>(v);
         if (!n || *n < 0) return "--memory-mb expects a whole number of megabytes, got '" + std::string(v) + "'";
         o.memoryMb = *n;
         return std::string();
       }},
      {"--platform", "desktop|android", "the platform the game believes it runs on (the back key is an Android key)",
       [](Options& o, std::string_view v) {
         // Both branches assign, so when the option is given twice the last one counts.
         if (v == "desktop") o.android = false;
         else if (v == "android") o.android = true;
         else return "--platform expects desktop or android, got '" + std::string(v) + "'";
         return std::string();
       }},
      {"--seed", "N", "seed of the shared random generator (for tests)",
       [](Options& o, std::string_view v) {
         // Parsing into an unsigned type makes from_chars refuse a minus sign, so "-1" is an error
         // and does not wrap to a huge seed.
         const auto n = ParseNumber<unsigned long long>(v);
         if (!n) return "--seed expects a non-negative whole number, got '" + std::string(v) + "'";
         o.seed = *n;
         return std::string();
       }},
      {"--dt", "SECONDS", "fixed frame time in seconds (headless default 1/60)",
       [](Options& o, std::string_view v) {
         const auto d = ParseNumber<double>(v);
          // Smaller steps make even a short request more frames than one may run, and their counts overflow.
         if (!d || !std::isfinite(*d) || *d < 0.0001 || *d > 1) {
           return "--dt expects seconds from 0.0001 to 1, got '" + std::string(v) + "'";
         }
         o.frameTime = *d;
         return std::string();
       }},
      {"--frames", "N", "frames a headless run without --driver plays before it ends (default 120)",
       [](Options& o, std::string_view v) {
         const auto n = ParseNumber<int>(v);
         if (!n || *n < 0) return "--frames expects a non-negative whole number, got '" + std::string(v) + "'";
         o.frames = *n;
         return std::string();
       }},
      {"--autoplay", "screenshots|recording", "play by itself through the scripted quizzes",
       [](Options& o, std::string_view v) {
         if (v == "screenshots") o.autoplay = AutoplayMode::Screenshots;
         else if (v == "recording") o.autoplay = AutoplayMode::Recording;
         else return "--autoplay expects screenshots or recording, got '" + std::string(v) + "'";
         return std::string();
       }},
      {"--autoplay-languages", "N", "autoplay ends after the first N languages (default all)",
       [](Options& o, std::string_view v) {
         const auto n = ParseNumber<int>(v);
         // Zero is refused because the field's zero already means all languages.
         if (!n || *n < 1) return "--autoplay-languages expects a positive whole number, got '" + std::string(v) + "'";
         o.autoplayLanguages = *n;
         return std::string();
       }},
      {"--contact-sheet", "DIR", "with --headless: write DIR/<language>.png showing every screen, and exit",
       [](Options& o, std::string_view v) {
         // An empty folder name would read later as no contact sheet asked for, so it is an error
         // here.
         if (v.empty()) return std::string("--contact-sheet needs a folder name");
         o.contactSheetFolder = std::string(v);
         return std::string();
       }},
      {"--verbose", "", "write the diagnostic log to stderr instead of its file (as VALENCE_LOG=1 does)",
       [](Options& o, std::string_view) { o.verbose = true; return std::string(); }},
      {"--fullscreen", "", "start in fullscreen (F11 switches)",
       [](Options& o, std::string_view) { o.fullscreen = true; return std::string(); }},
      {"--version", "", "print the version and exit",
       [](Options& o, std::string_view) { o.version = true; return std::string(); }},
      {"--help", "", "print this help and exit",
       [](Options& o, std::string_view) { o.help = true; return std::string(); }},
  };
  return definitions;
}

// Appends a headed section, each term on its own line with its meaning indented below it. The
// leading line break leaves a blank line after the section before.
void AppendHelpTopics(std::string& text, std::string_view heading, std::span<const HelpTopic> topics) {
  text += "\n" + std::string(heading) + ":\n";
  for (const HelpTopic& t : topics) text += "  " + std::string(t.term) + "\n      " + std::string(t.meaning) + "\n";
}

}  // namespace

// Applies the arguments from left to right and stops at the first bad one; the options applied
// before it stay in the result, so a caller has to look at `error` first. An option given twice
// overwrites its earlier value.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::optional<std::string_view> inlineValue;
    // Splits "--name=value" at the first equals sign, so "--prefs=a=b" gives the name "--prefs"
    // and the value "a=b". Both views point into args[i], which outlives the loop.
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    const OptionDefinition* option = nullptr;
    for (const auto& s : Definitions()) {
      if (s.name == arg) option = &s;
    }
    if (!option) {
      result.error = "unknown option '" + std::string(args[i]) + "' (try --help)";
      return result;
    }
    std::string_view value;
    // A value after an equals sign comes first; otherwise the next argument is taken whatever it
    // looks like, and the increment of `i` keeps the loop from reading it again as an option.
    if (!option->argument.empty()) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        result.error = std::string(option->name) + " needs a value: " + std::string(option->argument);
        return result;
      }
    } else if (inlineValue) {
      result.error = std::string(option->name) + " takes no value";
      return result;
    }
    if (std::string error = option->apply(result.options, value); !error.empty()) {
      result.error = std::move(error);
      return result;
    }
  }
  // Options that depend on each other are checked after the loop, so "--driver --headless" and
  // "--headless --driver" are equally good. When both checks fail, the message of the second is
  // the one returned.
  if (result.options.driver && !result.options.headless) {
    result.error = "--driver needs --headless";
  }
  if (!result.options.contactSheetFolder.empty() && !result.options.headless) {
    result.error = "--contact-sheet needs --headless";
  }
  return result;
}

// The entries hold views of the literals in the static table, so they stay valid after this
// returns.
std::vector<OptionHelp> OptionHelps() {
  std::vector<OptionHelp> options;
  for (const auto& s : Definitions()) options.push_back({s.name, s.argument, s.help});
  return options;
}

std::string HelpText() {
  std::string text =
      "Usage: valence [options]\n"
      "A periodic-table quiz game. Without options it opens in a window.\n\nOptions:\n";
  for (const auto& s : OptionHelps()) {
    std::string left = "  " + std::string(s.name);
    if (!s.argument.empty()) left += " " + std::string(s.argument);
    // The help texts start at column 34. "  --screen WxH" has 14 characters and gets 20 blanks; "
    // --autoplay screenshots|recording" has exactly 34 and gets two blanks instead, so that name
    // and help do not run together.
    if (left.size() < 34) left.resize(34, ' ');
    else left += "  ";
    text += left + std::string(s.help) + "\n";
  }
  AppendHelpTopics(text, "Keys", KeyHelps());
  AppendHelpTopics(text, "Environment", EnvironmentHelps());
  AppendHelpTopics(text, "Files", FileHelps());
  return text;
}

}  // namespace valence::app
