// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What --help and the manual page say beside the options: the keys, the environment variables and the
// files, each a term with its meaning. Both are written from these tables, so they never disagree.

#include <span>
#include <string_view>

namespace valence::app {

struct HelpTopic {
  std::string_view term;
  std::string_view meaning;
};

std::span<const HelpTopic> KeyHelps();
std::span<const HelpTopic> EnvironmentHelps();
std::span<const HelpTopic> FileHelps();

}  // namespace valence::app
