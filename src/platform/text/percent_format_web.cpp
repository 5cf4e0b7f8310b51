// SPDX-License-Identifier: GPL-3.0-or-later
// The locale's percent format in the page, from the browser's Intl.NumberFormat (its locale data is the
// same CLDR data ICU formats with on the desktop).

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdlib>

#include "platform/text/text_services.h"

// clang-format off
EM_JS(char*, vp_format, (double fraction, const char* locale), {
  return valenceNewString(ValenceBrowser.percent(fraction, UTF8ToString(locale)));
});
// clang-format on

namespace valence::platform {

std::string FormatPercentWholeDevice(double fraction, std::string_view localeName) {
  if (!std::isfinite(fraction)) return {};
  char* raw = vp_format(fraction, IcuLocaleForLanguage(localeName).c_str());
  std::string out = raw ? raw : "";
  std::free(raw);
  return out;
}

}  // namespace valence::platform
