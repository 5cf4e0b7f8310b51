// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/line_breaks.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <climits>
#include <map>

#include "platform/text/text_services.h"

namespace valence::platform {
namespace {

struct UTextCloser {
  void operator()(UText* t) const { utext_close(t); }
};

}  // namespace

struct LineBreaker::Impl {
  std::map<std::string, std::unique_ptr<icu::BreakIterator>, std::less<>> iterators;
  const icu::UnicodeString nothing;  // what an iterator points at between calls

  // Null when ICU has no line rules at all (its data missing): then nothing breaks but line feeds.
  icu::BreakIterator* For(std::string_view languageName) {
    const std::string locale = LineBreakLocale(languageName);
    if (const auto it = iterators.find(locale); it != iterators.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createLineInstance(icu::Locale(locale.c_str()), status));
    if (U_FAILURE(status)) made.reset();
    return iterators.emplace(locale, std::move(made)).first->second.get();
  }
};

LineBreaker::LineBreaker() : impl_(std::make_unique<Impl>()) {}
LineBreaker::~LineBreaker() = default;

std::vector<std::size_t> LineBreaker::Opportunities(std::string_view utf8, std::string_view languageName) {
  std::vector<std::size_t> out;
  if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX)) return out;
  icu::BreakIterator* lines = impl_->For(languageName);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UText, UTextCloser> text(utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status));
  if (lines != nullptr && U_SUCCESS(status)) lines->setText(text.get(), status);
  if (lines == nullptr || U_FAILURE(status)) {
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
      if (utf8[i] == '\n') out.push_back(i + 1);
    }
    return out;
  }
  for (int32_t at = lines->next(); at != icu::BreakIterator::DONE; at = lines->next()) {
    if (at > 0 && static_cast<std::size_t>(at) < utf8.size()) out.push_back(static_cast<std::size_t>(at));
  }
  // The iterator keeps no pointer into a text that is about to go.
  lines->setText(impl_->nothing);
  return out;
}

std::vector<std::size_t> LineBreakOpportunities(std::string_view utf8, std::string_view languageName) {
  return LineBreaker().Opportunities(utf8, languageName);
}

std::string LineBreakLocale(std::string_view languageName) {
  // Strict everywhere: only Japanese and Chinese have rules that differ, and strict is the one under which
  // no line starts with a small kana or ー, as Japanese is usually set.
  return IcuLocaleForLanguage(languageName) + "@lb=strict";
}

}  // namespace valence::platform
