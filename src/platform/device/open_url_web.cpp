// SPDX-License-Identifier: GPL-3.0-or-later
// Opening an address from the page: a new tab, never this one (the game keeps running).

#include <emscripten/emscripten.h>

#include <algorithm>

#include "platform/device/open_url.h"

// clang-format off
EM_JS(int, vo_open, (const char* url), { return ValenceBrowser.openUrl(UTF8ToString(url)) ? 1 : 0; });
// clang-format on

namespace valence::platform {

bool OpenUrl(const std::string& url, const LogCallback& log) {
  const bool wellFormed = !url.empty() && std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
  });
  if (!wellFormed || !vo_open(url.c_str())) {
    if (log) log("Could not open the address \"" + url + "\": not a web address");
    return false;
  }
  return true;
}

}  // namespace valence::platform
