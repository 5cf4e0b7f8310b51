// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The forms the game writes its results in, and how each is read back. A best score is
// "correct:incorrect:seconds" in decimal digits; a history is up to ten answers newest first, each "1:" (right)
// or "0:" (wrong). Reading is lenient where the meaning is still plain and says whether the text was in form,
// so the caller can report what it mends.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace valence {

// Splits at every colon; "a:" gives {"a", ""}.
std::vector<std::string_view> SplitAtColons(std::string_view text);

// A count as the game writes it: decimal digits only, within int. No sign, blank or other character.
std::optional<int> ParseCount(std::string_view piece);

struct BestScoreReading {
  std::array<int, 3> best{};  // [0, 0, 0] when the first three pieces are not all counts
  bool inForm = false;        // exactly three counts
};
BestScoreReading ReadBestScore(std::string_view stored);

// A history entry is "1" or "0"; any other piece is not an answer.
bool IsHistoryEntry(std::string_view piece);
// Up to ten entries, each followed by its colon.
bool IsHistoryInForm(std::string_view stored);

}  // namespace valence
