// SPDX-License-Identifier: GPL-3.0-or-later
// The rich-text markup parser: any label text gives Pango markup that parses, with sprite and stroke
// positions inside the parsed text.

#include <pango/pango.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/rich_text_markup.h"

namespace {

// The text the markup parses to, or abort: the converter promises markup that always parses.
std::size_t ParsedLength(const std::string& markup) {
  char* text = nullptr;
  GError* error = nullptr;
  if (!pango_parse_markup(markup.c_str(), -1, 0, nullptr, &text, nullptr, &error)) std::abort();
  const std::size_t length = std::string_view(text).size();
  g_free(text);
  return length;
}

void Check(const valence::platform::RichTextMarkup& result) {
  const std::size_t length = ParsedLength(result.markup);
  for (const auto& sprite : result.sprites) {
    if (sprite.textOffset >= length) std::abort();
  }
  for (const auto& stroke : result.strokes) {
    if (stroke.begin > stroke.end || stroke.end > length) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  valence::platform::RichTextStyle style;
  style.leftToRightOverride = size % 2 == 0;
  Check(valence::platform::ConvertRichText(text, style));
  Check(valence::platform::ConvertPlainText(text, style));
  return 0;
}
