// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the game may know about the device it runs on. The front end fills it from the command line and
// the system; game code only reads it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace valence::platform {

// Screen pixels along each edge that the system keeps for itself: a camera cutout, rounded corners, a
// gesture bar. A window has none.
struct ScreenInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const ScreenInsets&, const ScreenInsets&) = default;
};

enum class PlatformKind { Desktop, Android };

struct DeviceInfo {
  int systemMemoryMb = kUnknownSystemMemoryMb;
  int screenWidth = 1920;
  int screenHeight = 1080;
  ScreenInsets safeInsets;
  std::string systemLanguage = "Unknown";  // an English language name, for example "German"
  PlatformKind platform = PlatformKind::Desktop;

  // Reported when the system will not say: enough for the full title animation.
  static constexpr int kUnknownSystemMemoryMb = 4096;

  // Total memory from /proc/meminfo, else sysconf, else kUnknownSystemMemoryMb.
  static int ReadSystemMemoryMb();
  // The MemTotal line of a /proc/meminfo text, in whole megabytes; nullopt when absent or malformed.
  static std::optional<int> ParseMemTotalMb(std::string_view meminfo);

  // The first set, non-empty one of LANGUAGE (its first list entry), LC_ALL, LC_MESSAGES and LANG that is
  // not the C or POSIX locale, as an English language name; "Unknown" when none is set or the language
  // is not known.
  static std::string SystemLanguageFromEnvironment(const std::function<const char*(const char*)>& getenv);
  // One locale name such as "de_DE.UTF-8@euro", "pt-BR" or "zh_Hant_TW" as an English language name.
  static std::string LanguageNameFromLocale(std::string_view locale);
  // Whether `name` is one the two functions above can give (including "Unknown").
  static bool IsSystemLanguageName(std::string_view name);
};

}  // namespace valence::platform
