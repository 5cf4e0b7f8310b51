// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of review mode: the Review page of the level menu and the map of what the player knows.
// "{n}" stands for a number, written by the caller in the language's digits. Texts in logical order;
// Arabic still needs the shaping step.

#include <string>
#include <string_view>

namespace valence {

struct ReviewStrings {
  std::string_view review;            // the page's title
  std::string_view dueForReview;      // under the number of elements due
  std::string_view nothingDue;
  std::string_view hoursUntilNext;    // {n} whole hours
  std::string_view daysUntilNext;     // {n} whole days
  std::string_view weakestOffered;    // what Start does when nothing is due
  std::string_view mostOverdueAsked;  // what Start does when more than a quiz's worth is due
  std::string_view mapButton;         // the title screen's button to the map
  std::string_view mapTitle;
  std::string_view dueToday;
  std::string_view rightPerDay;       // the chart's caption
  std::string_view today;             // under the chart's newest day
  std::string_view lessKnown;         // the ends of the colour key
  std::string_view wellKnown;
  std::string_view notAnswered;
};

// The texts for a language by its `name`; English for a name that is none of the fourteen.
const ReviewStrings& ReviewStringsFor(std::string_view languageName);

// `text` with its first "{n}" replaced by `number`.
std::string WithNumber(std::string_view text, std::string_view number);

}  // namespace valence
