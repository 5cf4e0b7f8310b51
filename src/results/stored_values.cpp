// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/stored_values.h"

#include <charconv>
#include <system_error>

namespace valence {

// Turns stored result texts back into numbers and checks their form. ReadBestScore and
// IsHistoryInForm both cut their text here first, then judge the pieces one by one through
// ParseCount or IsHistoryEntry. The pieces are views into the caller's text, so that text must
// outlive them. There is at least one piece: an empty text gives one empty piece.
std::vector<std::string_view> SplitAtColons(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(':', start);
    pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

std::optional<int> ParseCount(std::string_view piece) {
  if (piece.empty()) return std::nullopt;
  // from_chars would accept a leading minus, so "-5" has to be turned away here.
  for (const char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int value = 0;
  const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // A number too large for int arrives here as an error code and is refused.
  if (ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

BestScoreReading ReadBestScore(std::string_view stored) {
  const std::vector<std::string_view> pieces = SplitAtColons(stored);
  BestScoreReading reading;
  if (pieces.size() < reading.best.size()) return reading;
  for (std::size_t i = 0; i < reading.best.size(); ++i) {
    const std::optional<int> value = ParseCount(pieces[i]);
    // One bad piece spoils the whole score: a part of it would compare runs against nonsense.
    if (!value) return BestScoreReading{};
    reading.best[i] = *value;
  }
  // "1:2:3:4" still yields 1, 2, 3 but is not in form.
  reading.inForm = pieces.size() == reading.best.size();
  return reading;
}

bool IsHistoryEntry(std::string_view piece) { return piece == "1" || piece == "0"; }

// An empty text passes as a history of no entries. "1:0:" splits into "1", "0" and "", and passes;
// "1:0" fails because its last piece is "0".
bool IsHistoryInForm(std::string_view stored) {
  const std::vector<std::string_view> pieces = SplitAtColons(stored);
  // Entries end with a colon, so the last piece is always empty.
  if (pieces.back() != "" || pieces.size() - 1 > 10) return false;
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    if (!IsHistoryEntry(pieces[i])) return false;
  }
  return true;
}

}  // namespace valence
