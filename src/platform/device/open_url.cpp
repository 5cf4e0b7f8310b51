// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/device/open_url.h"

#include <SDL.h>

#include <algorithm>

namespace valence::platform {

// Checks the address byte by byte before handing it to SDL; `log` may be empty, and then only the
// result tells of a failure.
bool OpenUrl(const std::string& url, const LogCallback& log) {
  const bool wellFormed = !url.empty() && std::none_of(url.begin(), url.end(), [](char c) {
    // In a signed char, UTF-8 bytes such as 0xC3 are negative and would count as blanks.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
  });
  if (!wellFormed) {
    if (log) log("Could not open the address \"" + url + "\": not a valid address");
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    if (log) log("Could not open the address \"" + url + "\": " + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace valence::platform
