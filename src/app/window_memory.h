// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desktop window's size, position and fullscreen state, kept in the preferences store between runs
// under keys of its own (all starting "DesktopWindow", a prefix the game's keys never use).

#include <optional>

#include "platform/store/preferences_store.h"

namespace valence::app {

struct WindowGeometry {
  int width = 0;  // the windowed size in screen points, also while fullscreen
  int height = 0;
  std::optional<int> x, y;  // the windowed position; none lets the system place the window
  bool fullscreen = false;
  friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

// What the store holds, or none when it holds no usable size (absent, damaged or absurd values).
std::optional<WindowGeometry> LoadWindowGeometry(const platform::PreferencesStore& store);
// Writes only the values that differ from what is stored.
void SaveWindowGeometry(platform::PreferencesStore& store, const WindowGeometry& geometry);

}  // namespace valence::app
