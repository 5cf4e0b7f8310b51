// SPDX-License-Identifier: GPL-3.0-or-later
#include "packaging/debian_changelog.h"

#include <array>
#include <charconv>
#include <chrono>

namespace valence::packaging {
namespace {

// Turns a YYYY-MM-DD date into a changelog date and builds a one-entry changelog around it.
// ChangelogDate checks the shape, reads the three parts with ParseField and lets the calendar
// types reject impossible days and find the weekday. ParseField succeeds only if the number uses
// up the whole text, so "1x" fails instead of giving 1. An empty string signals failure all the
// way up.
template <typename T>
bool ParseField(std::string_view text, T& value) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && ptr == text.data() + text.size();
}

}  // namespace

std::string ChangelogDate(std::string_view isoDate) {
  int year = 0;
  unsigned month = 0, day = 0;
  // The length test has to come first: it guards the indexing and the substr calls after it.
  if (isoDate.size() != 10 || isoDate[4] != '-' || isoDate[7] != '-' || !ParseField(isoDate.substr(0, 4), year) ||
      !ParseField(isoDate.substr(5, 2), month) || !ParseField(isoDate.substr(8, 2), day)) {
    return {};
  }
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
  // Catches dates that parse but don't exist, such as 2026-02-30, and keeps `month` within 1 to 12
  // for the table lookup below.
  if (!date.ok()) return {};
  // Starts with Sunday because c_encoding() counts from Sunday as 0: 2026-12-24 gives 4, "Thu".
  // Fixed English names keep the result independent of the locale.
  static constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::chrono::weekday weekday{std::chrono::sys_days{date}};
  return std::string(kDays[weekday.c_encoding()]) + ", " + std::string(isoDate.substr(8, 2)) + " " +
         std::string(kMonths[month - 1]) + " " + std::string(isoDate.substr(0, 4)) + " 12:00:00 +0000";
}

std::string DebianChangelog(std::string_view version, std::string_view isoDate, std::string_view maintainer) {
  const std::string date = ChangelogDate(isoDate);
  if (date.empty()) return {};
  // The spacing is part of the changelog format: two spaces before the change, one before the
  // dashes, and two between the maintainer and the date.
  return "valence (" + std::string(version) + ") unstable; urgency=medium\n\n  * Release " + std::string(version) +
         ".\n\n -- " + std::string(maintainer) + "  " + date + "\n";
}

}  // namespace valence::packaging
