// SPDX-License-Identifier: GPL-3.0-or-later
// The report the browser build's test compares with the page's own (scripts/web-test.sh writes it to
// the file named by VALENCE_TEXT_REPORT).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/shown_texts.h"
#include "tools/text_services_report.h"

namespace valence {
namespace {

// Builds the report once and checks it three ways: by how many rows of each kind it holds, by a
// few rows spelled out in full, and, if an environment variable names a file, by leaving a copy
// there. A row counts towards a kind when that word stands between two tabs.
TEST(TextServicesReport, CoversEveryListAndIsWrittenWhenAsked) {
  const std::string report = TextServicesReport();
  std::istringstream in(report);
  int lower = 0, shaped = 0, percent = 0, lineBreaks = 0;
  for (std::string row; std::getline(in, row);) {
    if (row.find("\tlower\t") != std::string::npos) ++lower;
    if (row.find("\tshaped\t") != std::string::npos) ++shaped;
    if (row.find("\tpercent\t") != std::string::npos) ++percent;
    if (row.find("\tlineBreaks\t") != std::string::npos) ++lineBreaks;
  }
  EXPECT_EQ(lower, 14 * 118);
  EXPECT_EQ(shaped, 118);
  EXPECT_EQ(percent, 14 * 8);
  EXPECT_EQ(lineBreaks, static_cast<int>(ShownTexts().size()));
  // The check above compares the report with the list it should cover, so a shortened list could
  // still pass; this one sets a floor of 1652 rows.
  EXPECT_GT(lineBreaks, 14 * 118);
  EXPECT_NE(report.find("German\tlower\t26\teisen\n"), std::string::npos);
  EXPECT_NE(report.find("French\tpercent\t0.125000\t13\u00A0%\n"), std::string::npos);
  EXPECT_NE(report.find("\t정|답 |수 |(최|근 |30|일)\n"), std::string::npos);
  if (const char* path = std::getenv("VALENCE_TEXT_REPORT")) {
    // Binary mode keeps each newline a single byte on every platform.
    std::ofstream(path, std::ios::binary) << report;
  }
}

}  // namespace
}  // namespace valence
