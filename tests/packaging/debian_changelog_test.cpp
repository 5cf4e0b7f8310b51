// SPDX-License-Identifier: GPL-3.0-or-later
#include "packaging/debian_changelog.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "support/driver_harness.h"
#include "support/run_valence.h"

namespace valence::packaging {
namespace {

// A valid date becomes noon UTC with its weekday worked out and its day padded to two digits, as
// in "Sat, 01 Jan 2000". A wrong shape, month or day gives an empty string.
TEST(DebianChangelog, DatesInTheFormDebianReads) {
  const struct {
    const char* iso;
    const char* expected;
  } cases[] = {
      {"2026-12-24", "Thu, 24 Dec 2026 12:00:00 +0000"},
      {"2024-02-29", "Thu, 29 Feb 2024 12:00:00 +0000"},
      {"2000-01-01", "Sat, 01 Jan 2000 12:00:00 +0000"},
      {"2023-02-29", ""},  // not a leap year
      {"2026-13-01", ""},
      {"2026-00-10", ""},
      {"26-12-24", ""},
      {"2026-12-2x", ""},
      {"2026/12/24", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangelogDate(c.iso), c.expected) << c.iso;
}

TEST(DebianChangelog, DpkgReadsVersionDateAndMaintainer) {
  // command -v exits with a non-zero status when the tool is not installed, and the test is then
  // skipped instead of failing.
  if (std::system("command -v dpkg-parsechangelog >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs dpkg-dev";
  const std::string path = testing::TempPath("changelog");
  {
    // The stream lives in its own block so that it is closed, and its text written out, before
    // dpkg-parsechangelog opens the file.
    std::ofstream out(path);
    out << DebianChangelog("1.2.3", "2026-12-24", "A Maintainer <a@example.org>");
  }
  const std::string fields = testing::RunCommand("dpkg-parsechangelog -l '" + path + "'").output;
  // The output is already held in fields, so the file can go before the checks, whether they pass
  // or not.
  std::remove(path.c_str());
  EXPECT_NE(fields.find("Source: valence\n"), std::string::npos) << fields;
  EXPECT_NE(fields.find("Version: 1.2.3\n"), std::string::npos) << fields;
  EXPECT_NE(fields.find("Maintainer: A Maintainer <a@example.org>\n"), std::string::npos) << fields;
  EXPECT_NE(fields.find("Date: Thu, 24 Dec 2026 12:00:00 +0000\n"), std::string::npos) << fields;
  EXPECT_EQ(fields.find("warning"), std::string::npos) << fields;
}

// February has no 30th, so the whole entry is empty, not an entry with a blank date.
TEST(DebianChangelog, NoEntryForAnInvalidDate) { EXPECT_EQ(DebianChangelog("1.2.3", "2026-02-30", "M <m@x.org>"), ""); }

}  // namespace
}  // namespace valence::packaging
