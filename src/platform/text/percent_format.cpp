// SPDX-License-Identifier: GPL-3.0-or-later
// The locale's percent format, kept apart from the other text services because it needs ICU's locale
// data; the page formats with the browser's own (platform/text/percent_format_web.cpp).

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

#include "platform/text/text_services.h"

namespace valence::platform {

std::string FormatPercentWholeDevice(double fraction, std::string_view localeName) {
  if (!std::isfinite(fraction)) return {};
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::createCanonical(IcuLocaleForLanguage(localeName).c_str());
  std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createPercentInstance(locale, status));
  if (U_FAILURE(status) || !format) {
    status = U_ZERO_ERROR;
    format.reset(icu::NumberFormat::createPercentInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !format) return {};
  }
  format->setRoundingMode(icu::NumberFormat::kRoundHalfUp);  // ICU's half-up is away from zero
  format->setMaximumFractionDigits(0);
  format->setMinimumFractionDigits(0);
  icu::UnicodeString out;
  format->format(fraction, out);
  std::string utf8;
  out.toUTF8String(utf8);
  return utf8;
}

}  // namespace valence::platform
