// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

namespace valence::app {

// The authored screens, compiled in: one XML text per canvas, by file name.
struct SceneFile {
  std::string_view name;
  std::string_view xml;
};
const std::vector<SceneFile>& SceneFiles();

}  // namespace valence::app
