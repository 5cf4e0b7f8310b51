// SPDX-License-Identifier: GPL-3.0-or-later
// A probe for the browser's tests: the lines the page's text renderer makes of a text at a width
// (tests/web/line_break_check.mjs asks it through window.valence.wrapLines).

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text/text_renderer.h"

extern "C" {

// `languageAndText` is a game language name, a line feed and the text, set as a basic left-aligned label
// of 40 px in a box `width` pixels wide and as tall as it needs. Returns the lines, each ended by a line
// feed (the caller frees it), or null without memory.
EMSCRIPTEN_KEEPALIVE char* valence_wrap_lines(const char* languageAndText, double width) {
  const std::string_view both = languageAndText ? languageAndText : "";
  const auto split = std::min(both.find('\n'), both.size());
  valence::platform::TextLabel label;
  label.kind = valence::platform::LabelKind::Basic;
  label.language = std::string(both.substr(0, split));
  label.text = std::string(both.substr(std::min(both.size(), split + 1)));
  label.fontSize = 40;
  label.alignment = valence::platform::TextAlignment::TopLeft;
  std::string out;
  valence::platform::TextRenderer renderer;
  for (const std::string& line : renderer.Lines(label, {static_cast<float>(width), 100000}, 1)) out += line + "\n";
  char* copy = static_cast<char*>(std::malloc(out.size() + 1));
  if (copy) std::memcpy(copy, out.c_str(), out.size() + 1);
  return copy;
}

}  // extern "C"
