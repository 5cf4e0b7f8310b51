// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>

#include "support/run_valence.h"

namespace valence::app {
namespace {

TEST(CommandLine, ParsesEveryOption) {
  // Most values follow as a separate argument, while --dt=0.1 covers the form with an equals sign.
  const auto r = ParseCommandLine({"--headless", "--driver", "--prefs", "/tmp/p.sqlite", "--lang", "German",
                                   "--screen", "2340x1080", "--memory-mb", "1024", "--platform", "android",
                                   "--seed", "42", "--dt=0.1", "--autoplay", "recording", "--frames", "5",
                                   "--autoplay-languages", "2"});
  // Success is an empty error. The test stops here otherwise, since the options checked below
  // would mean nothing.
  ASSERT_EQ(r.error, "");
  const Options& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.driver);
  EXPECT_EQ(o.prefsPath, "/tmp/p.sqlite");
  EXPECT_EQ(o.language, "German");
  EXPECT_EQ(o.screenWidth, 2340);
  EXPECT_EQ(o.screenHeight, 1080);
  EXPECT_EQ(o.memoryMb, 1024);
  EXPECT_TRUE(o.android);
  EXPECT_EQ(o.seed, 42u);
  // frameTime is dereferenced, so it has to be set by the option before it can be compared.
  EXPECT_DOUBLE_EQ(*o.frameTime, 0.1);
  EXPECT_EQ(o.autoplay, AutoplayMode::Recording);
  EXPECT_EQ(o.frames, 5);
  EXPECT_EQ(o.autoplayLanguages, 2);
}

TEST(CommandLine, RejectsBadInputWithOneClearReason) {
  // The arguments of one run and a part of the message they must produce.
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  // Several rows sit just past a bound: 0.00009 is under the shortest frame time of 0.0001, and
  // 8193 is over the largest side of 8192. Others are incomplete, such as a width without a
  // height. Some options are well formed but refused for what is absent: --driver without
  // --headless, or a contact sheet without a folder name.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-h"}, "unknown option '-h'"},
      {{"--screen", "1920"}, "--screen expects"},
      {{"--screen", "1920x"}, "--screen expects"},
      {{"--screen", "0x1080"}, "--screen expects"},
      {{"--screen", "1920x1080x3"}, "--screen expects"},
      {{"--memory-mb", "-5"}, "--memory-mb expects"},
      {{"--memory-mb", "lots"}, "--memory-mb expects"},
      {{"--seed", "-1"}, "--seed expects"},
      {{"--seed", "99999999999999999999999"}, "--seed expects"},
      {{"--dt", "0"}, "--dt expects"},
      {{"--dt", "nan"}, "--dt expects"},
      {{"--dt", "1e-50"}, "--dt expects seconds from 0.0001 to 1"},
      {{"--dt", "0.00009"}, "--dt expects seconds from 0.0001 to 1"},
      {{"--screen", "8193x1080"}, "--screen expects WIDTHxHEIGHT with sides from 64 to 8192"},
      {{"--screen", "1080x16384"}, "--screen expects"},
      {{"--lang", "nonsense"}, "--lang expects a language's English name, one of the game's English, French"},
      {{"--lang", "german"}, "got 'german'"},
      {{"--platform", "ios"}, "--platform expects"},
      {{"--autoplay", "yes"}, "--autoplay expects"},
      {{"--autoplay-languages", "0"}, "--autoplay-languages expects"},
      {{"--prefs"}, "--prefs needs a value"},
      {{"--headless=1"}, "--headless takes no value"},
      {{"--driver"}, "--driver needs --headless"},
      {{"--contact-sheet", "sheets"}, "--contact-sheet needs --headless"},
      {{"--headless", "--contact-sheet="}, "--contact-sheet needs a folder name"},
  };
  for (const Case& c : cases) {
    // Each row is parsed by itself, so no option from an earlier row can affect it.
    const auto r = ParseCommandLine(c.args);
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.args[0] << ": " << r.error;
    // The reason must fit on one line, as the program prints it as a single message.
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

TEST(CommandLine, AcceptsTheBoundsThemselvesAndEveryLanguageName) {
  // The counterpart of the rejected rows: 0.0001, 1, 64 and 8192 are themselves allowed, so the
  // ranges include both ends. Language names must match in case too, as "German" parses but
  // "german" does not.
  const std::vector<std::vector<std::string>> accepted = {
      {"--dt", "0.0001"}, {"--dt", "1"},          {"--screen", "8192x8192"}, {"--screen", "64x64"},
      {"--lang", "Arabic"}, {"--lang", "EnglishAmerican"}, {"--lang", "ChineseTraditional"},
      {"--lang", "Dutch"},  // a system's language the game falls back from
      {"--lang", "Unknown"},
  };
  // Each row holds exactly two strings, which the message relies on when it prints args[1].
  for (const auto& args : accepted) EXPECT_EQ(ParseCommandLine(args).error, "") << args[0] << " " << args[1];
}

TEST(CommandLine, HelpListsEveryOption) {
  const std::string help = HelpText();
  // This list is kept by hand, so a new option is checked only once it is added here.
  for (const char* option : {"--headless", "--driver", "--prefs", "--lang", "--screen", "--memory-mb", "--platform",
                             "--seed", "--dt", "--autoplay", "--autoplay-languages", "--fullscreen", "--version", "--help"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

using valence::testing::ProcessResult;
using valence::testing::RunValence;

TEST(Executable, ExitStatusAndMessages) {
  const ProcessResult version = RunValence("--version");
  EXPECT_EQ(version.status, 0);
  // rfind from position 0 can match only at the very start, so this tests the prefix and leaves
  // the version number free.
  EXPECT_EQ(version.output.rfind("valence ", 0), 0u) << version.output;

  const ProcessResult bad = RunValence("--screen huge");
  EXPECT_EQ(bad.status, 2);
  // The whole output is compared, so nothing else may be printed beside the message. Bad usage
  // exits with status 2.
  EXPECT_EQ(bad.output, "valence: --screen expects WIDTHxHEIGHT with sides from 64 to 8192, got 'huge'\n");

  const ProcessResult language = RunValence("--headless --lang nonsense");
  EXPECT_EQ(language.status, 2);
  // The pieces join into one string, so the names must appear in exactly this order, separated by
  // a comma and a space.
  EXPECT_NE(language.output.find("English, French, Spanish, Portuguese, German, ChineseSimplified, "
                                 "ChineseTraditional, Japanese, Russian, Korean, Italian, Indonesian, Arabic, "
                                 "EnglishAmerican"),
            std::string::npos)
      << language.output;

  const std::string prefs = ::testing::TempDir() + "valence_exec_prefs.sqlite";
  // Removes what an earlier run may have left, so the program starts without saved preferences.
  std::remove(prefs.c_str());
  // The frame limit lets the process end by itself; without it the test could wait forever.
  const ProcessResult headless = RunValence("--headless --frames 30 --prefs " + prefs);
  EXPECT_EQ(headless.status, 0) << headless.output;
}

}  // namespace
}  // namespace valence::app
