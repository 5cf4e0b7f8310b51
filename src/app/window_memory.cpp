// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_memory.h"

namespace valence::app {

namespace {

constexpr const char* kWidth = "DesktopWindowWidth";
constexpr const char* kHeight = "DesktopWindowHeight";
constexpr const char* kX = "DesktopWindowX";
constexpr const char* kY = "DesktopWindowY";
constexpr const char* kFullscreen = "DesktopWindowFullscreen";

// Sizes past this are a damaged store, not a window.
constexpr int kMaxSide = 16384;

void Put(platform::PreferencesStore& store, const char* key, int value) {
  if (!store.HasKey(key) || store.GetInt(key, value + 1) != value) store.SetInt(key, value);
}

}  // namespace

std::optional<WindowGeometry> LoadWindowGeometry(const platform::PreferencesStore& store) {
  WindowGeometry g;
  g.width = store.GetInt(kWidth, 0);
  g.height = store.GetInt(kHeight, 0);
  if (g.width < 64 || g.height < 64 || g.width > kMaxSide || g.height > kMaxSide) return std::nullopt;
  if (store.HasKey(kX) && store.HasKey(kY)) {
    // A value that is no number reads as this, which no screen has.
    constexpr int kNoNumber = -2 * kMaxSide;
    const int x = store.GetInt(kX, kNoNumber), y = store.GetInt(kY, kNoNumber);
    // A position far off every screen would hide the window.
    if (x > -kMaxSide && x < kMaxSide && y > -kMaxSide && y < kMaxSide) {
      g.x = x;
      g.y = y;
    }
  }
  g.fullscreen = store.GetInt(kFullscreen, 0) == 1;
  return g;
}

void SaveWindowGeometry(platform::PreferencesStore& store, const WindowGeometry& g) {
  if (g.width < 64 || g.height < 64) return;
  Put(store, kWidth, g.width);
  Put(store, kHeight, g.height);
  if (g.x && g.y) {
    Put(store, kX, *g.x);
    Put(store, kY, *g.y);
  }
  Put(store, kFullscreen, g.fullscreen ? 1 : 0);
}

}  // namespace valence::app
