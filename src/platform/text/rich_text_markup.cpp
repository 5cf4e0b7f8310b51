// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/rich_text_markup.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

namespace valence::platform {
namespace {

// Turns a label's tagged text into Pango markup, plus lists of what that markup does not carry:
// sprites, stroked byte ranges and a margin. One pass walks the input; a recognised tag changes
// the current state and emits no span itself, and the next text emitted opens a span built from
// that state. Text that is not a recognised tag is shown as typed. Offsets in the result count
// bytes of the displayed text, not of the markup, so each path that emits text must advance the
// same counter. A converter serves one run, since the result is moved out at its end.
constexpr std::size_t kMaxTagLength = 128;
constexpr std::size_t kMaxStackDepth = 64;
constexpr float kMinSizeScale = 0.1f;
constexpr float kMaxSizeScale = 3.0f;
constexpr float kMaxRiseEm = 2.0f;
constexpr float kMaxMarginEm = 10.0f;
constexpr std::string_view kOverride = "\u202D";
constexpr std::string_view kPop = "\u202C";
constexpr std::string_view kObjectReplacement = "\uFFFC";
constexpr std::string_view kReplacement = "\uFFFD";
constexpr std::string_view kNoParseEnd = "</noparse>";

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Changes A to Z only, whatever the C locale, so the bytes of UTF-8 characters pass through
// unchanged.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
  return out;
}

std::string_view TrimAscii(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string_view Unquote(std::string_view s) {
  s = TrimAscii(s);
  // Both ends must hold the same quote, and the length test keeps a lone quote from matching
  // itself. Spaces inside the quotes stay.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    return s.substr(1, s.size() - 2);
  }
  return s;
}

std::optional<float> ParseNumber(std::string_view s) {
  // Sixteen characters at most keep the value below 1e16, well within a float's range.
  if (s.empty() || s.size() > 16) return std::nullopt;
  // Only [+-]digits[.digits]: exponents, "inf" and "nan" are not tag values.
  std::size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') {
    negative = s[i] == '-';
    ++i;
  }
  double value = 0;
  bool anyDigit = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    value = value * 10 + (s[i] - '0');
    anyDigit = true;
    ++i;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      value += (s[i] - '0') * scale;
      scale /= 10;
      anyDigit = true;
      ++i;
    }
  }
  // A digit on either side of the point is enough, so ".5" and "5." pass while "." does not.
  // Leftover characters refuse the whole value rather than being ignored.
  if (!anyDigit || i != s.size()) return std::nullopt;
  return static_cast<float>(negative ? -value : value);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color> ParseHexColor(std::string_view s) {
  if (s.empty() || s.front() != '#') return std::nullopt;
  s.remove_prefix(1);
  std::array<int, 8> d{};
  // Checked before the loop, because the digit array holds eight entries.
  if (s.size() != 3 && s.size() != 4 && s.size() != 6 && s.size() != 8) return std::nullopt;
  for (std::size_t i = 0; i < s.size(); ++i) {
    d[i] = HexDigit(s[i]);
    if (d[i] < 0) return std::nullopt;
  }
  auto channel = [&](std::size_t index) -> float {
    // A short form repeats its digit: F gives 15 * 17 = 255 and 8 gives 136, the same as 88 in the
    // long form (8 * 16 + 8).
    if (s.size() <= 4) return static_cast<float>(d[index] * 17) / 255.0f;
    return static_cast<float>(d[index * 2] * 16 + d[index * 2 + 1]) / 255.0f;
  };
  const bool hasAlpha = s.size() == 4 || s.size() == 8;
  return Color{channel(0), channel(1), channel(2), hasAlpha ? channel(3) : 1.0f};
}

std::optional<Color> NamedColor(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, Color>, 11> kNames{{
      {"black", {0, 0, 0, 1}},
      {"white", {1, 1, 1, 1}},
      {"red", {1, 0, 0, 1}},
      {"green", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.5f, 0, 1}},
      {"purple", {0.63f, 0.125f, 0.94f, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"lightblue", {0.68f, 0.85f, 0.9f, 1}},
  }};
  const std::string lower = Lower(name);
  for (const auto& [n, c] : kNames) {
    if (n == lower) return c;
  }
  return std::nullopt;
}

// Decodes one UTF-8 sequence at `i`; returns its length, or 0 when the bytes there are not valid UTF-8.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t cp = 0;
  // C0 and C1 could only start overlong two-byte forms, so they are left out here and the overlong
  // test below needs to cover three and four bytes only.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    cp = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    cp = b0 & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid, which also keeps the loop below within
  // bounds.
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0u) != 0x80u) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3Fu);
  }
  const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  if (overlong || surrogate || cp > 0x10FFFF) return 0;
  return length;
}

// Holds the style by reference, so the style must outlive the run. Spans are opened lazily and
// never nested: each carries the complete style, and a change closes the old one and opens
// another.
class Converter {
 public:
  Converter(const RichTextStyle& style, bool interpretTags) : style_(style), interpretTags_(interpretTags) {
    state_.color = style.color;
    state_.material = style.material;
  }

  RichTextMarkup Run(std::string_view text) {
    // The cut may fall inside a character; its remaining bytes then fail the UTF-8 check and each
    // becomes a replacement character.
    if (text.size() > kMaxMarkupInputBytes) text = text.substr(0, kMaxMarkupInputBytes);
    if (style_.leftToRightOverride) EmitTextRaw(kOverride);
    std::size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '<' && interpretTags_ && noParse_) {
        // Near the end of the text the substring is shorter and simply does not match. Any other
        // "<" in this mode falls through and is shown.
        if (Lower(text.substr(i, kNoParseEnd.size())) == kNoParseEnd) {
          noParse_ = false;
          i += kNoParseEnd.size();
          continue;
        }
      } else if (c == '<' && interpretTags_) {
        // Zero means no tag was applied: the "<" is then emitted as a character and the scan goes
        // on right after it, so the rest of an unknown tag shows too.
        if (const std::size_t consumed = TryTag(text, i)) {
          i += consumed;
          continue;
        }
      }
      if (c == '\n') {
        LineBreak();
        ++i;
        continue;
      }
      const std::size_t length = Utf8SequenceLength(text, i);
      if (length == 0) {
        EmitTextRaw(kReplacement);
        ++i;
        continue;
      }
      const auto byte = static_cast<unsigned char>(c);
      // The carriage return of a CR LF pair is dropped here, leaving one line break; a tab passes.
      if (length == 1 && ((byte < 0x20 && c != '\t') || byte == 0x7F)) {
        ++i;  // control characters have no business in a label
        continue;
      }
      EmitText(text.substr(i, length));
      i += length;
    }
    // The pop counts as text and may still open a span or extend a stroke, so it comes before both
    // are closed. The stroke ends at the final byte count.
    if (style_.leftToRightOverride) EmitTextRaw(kPop);
    CloseSpan();
    CloseStroke();
    result_.marginPixels = marginPixels_;
    return std::move(result_);
  }

 private:
  struct State {
    Color color;
    float sizeScale = 1;
    float riseEm = 0;
    FontMaterial material = FontMaterial::PlainBold;
    // Bold and italic are depths, not flags: after two opening tags and one closing tag the text
    // is still bold.
    int bold = 0;
    int italic = 0;
  };

  // Returns the bytes consumed by a tag at `start`, or 0 when the text there is not a tag we know.
  std::size_t TryTag(std::string_view text, std::size_t start) {
    // A tag takes at most 128 bytes with its brackets, which bounds the scan for each "<". The
    // scan also stops at a second "<" or a line feed, so in "a < b <i>" the first "<" stays text
    // and the second gets its own try.
    const std::size_t limit = std::min(text.size(), start + kMaxTagLength);
    std::size_t end = start + 1;
    while (end < limit && text[end] != '>' && text[end] != '<' && text[end] != '\n') ++end;
    if (end >= limit || text[end] != '>') return 0;
    const std::string_view body = text.substr(start + 1, end - start - 1);
    return ApplyTag(body) ? end - start + 1 : 0;
  }

  // Returns true when the tag is consumed, even if it changes nothing visible, and false when it
  // must be shown as text. A false return leaves the state as it was.
  bool ApplyTag(std::string_view body) {
    const bool closing = !body.empty() && body.front() == '/';
    if (closing) body.remove_prefix(1);
    const std::size_t eq = body.find('=');
    const std::string name = Lower(TrimAscii(body.substr(0, eq)));
    const bool hasValue = eq != std::string_view::npos;
    const std::string_view value = hasValue ? Unquote(body.substr(eq + 1)) : std::string_view{};
    // A closing tag with a value is refused and so shown as typed.
    if (closing) return hasValue ? false : ApplyClosing(name);
    if (!hasValue) {
      if (name == "b") return Change([&] { state_.bold = std::min(state_.bold + 1, 64); });
      if (name == "i") return Change([&] { state_.italic = std::min(state_.italic + 1, 64); });
      if (name == "br") {
        LineBreak();
        return true;
      }
      if (name == "noparse") {
        noParse_ = true;
        return true;
      }
      return false;
    }
    if (name == "sprite") return Sprite(value);
    if (name == "alpha") return Alpha(value);
    if (name == "size") return Size(value);
    if (name == "color" || name == "colour") return ColorTag(value);
    if (name == "material") {
      // An unknown material name gives PlainBold, so this tag is consumed whatever its value.
      const FontMaterial material = MaterialFromName(value);
      return Change([&] {
        PushLimited(materialStack_, state_.material);
        state_.material = material;
      });
    }
    if (name == "margin") return Margin(value);
    if (name == "voffset") return VOffset(value);
    return false;
  }

  bool ApplyClosing(const std::string& name) {
    // The floor at zero keeps a stray closing tag from cancelling a later opening one.
    if (name == "b") return Change([&] { state_.bold = std::max(state_.bold - 1, 0); });
    if (name == "i") return Change([&] { state_.italic = std::max(state_.italic - 1, 0); });
    if (name == "color" || name == "colour") {
      // With nothing on the stack, a closing tag goes back to the label's own style. The same
      // holds for size and material.
      return Change([&] { state_.color = PopOr(colorStack_, style_.color); });
    }
    if (name == "size") return Change([&] { state_.sizeScale = PopOr(sizeStack_, 1.0f); });
    // Alpha has no stack: closing it returns to the label's alpha, not to that of an enclosing
    // alpha tag.
    if (name == "alpha") return Change([&] { state_.color.a = style_.color.a; });
    if (name == "material") return Change([&] { state_.material = PopOr(materialStack_, style_.material); });
    if (name == "voffset") return Change([&] { state_.riseEm = 0; });
    // Consumed without effect, since a margin applies to the whole label and not to a run.
    if (name == "margin") return true;
    return false;
  }

  // Beyond 64 saved values the new one is applied by the caller but the old one is not saved, so
  // nesting in the input cannot grow the stack without limit.
  template <typename T>
  static void PushLimited(std::vector<T>& stack, const T& value) {
    if (stack.size() < kMaxStackDepth) stack.push_back(value);
  }

  template <typename T>
  static T PopOr(std::vector<T>& stack, const T& fallback) {
    if (stack.empty()) return fallback;
    T value = stack.back();
    stack.pop_back();
    return value;
  }

  // Only marks the state as changed. Several tags in a row therefore produce one span, opened when
  // the next text arrives, and tags with no text after them produce none.
  template <typename F>
  bool Change(F&& change) {
    change();
    dirty_ = true;
    return true;
  }

  bool Sprite(std::string_view value) {
    int index = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
    // The whole value must be a number from 0 to 999; a trailing character refuses the tag.
    if (ec != std::errc{} || ptr != value.data() + value.size() || index < 0 || index > 999) return false;
    OpenSpanIfNeeded();
    // Recorded before the placeholder is emitted, so the offset is that of the placeholder's first
    // byte. The scale is the one in force here, as later size tags must not affect it.
    result_.sprites.push_back({index, textBytes_, state_.sizeScale});
    EmitTextRaw(kObjectReplacement);
    return true;
  }

  bool Alpha(std::string_view value) {
    if (value.size() != 3 || value.front() != '#') return false;
    const int hi = HexDigit(value[1]);
    const int lo = HexDigit(value[2]);
    if (hi < 0 || lo < 0) return false;
    // Relative to the label's alpha: "#80" is 128 / 255, about 0.5, and in a label at 0.5 gives
    // about 0.25.
    return Change([&] { state_.color.a = static_cast<float>(hi * 16 + lo) / 255.0f * style_.color.a; });
  }

  bool ColorTag(std::string_view value) {
    std::optional<Color> color = value.starts_with('#') ? ParseHexColor(value) : NamedColor(value);
    if (!color) return false;
    // A colour without an alpha digit keeps the current opacity, so a faded run may change colour.
    const bool ownAlpha = value.starts_with('#') && (value.size() == 5 || value.size() == 9);
    color->a = ownAlpha ? color->a * style_.color.a : state_.color.a;
    return Change([&] {
      // The saved colour includes its alpha, so the closing color tag also undoes an alpha tag
      // placed inside the run.
      PushLimited(colorStack_, state_.color);
      state_.color = *color;
    });
  }

  // A length in em, percent of the label size, or reference units; returned in em of the label's size.
  std::optional<float> LengthEm(std::string_view value) const {
    const std::string lower = Lower(value);
    std::string_view v = lower;
    float unit = 0;
    if (v.ends_with("em")) {
      v.remove_suffix(2);
      unit = 1;
    } else if (v.ends_with("%")) {
      v.remove_suffix(1);
      unit = 0.01f;
    } else if (v.ends_with("px")) {
      v.remove_suffix(2);
      // With 2 pixels per unit and a 40 pixel font, "10px" is 10 * 2 / 40 = 0.5 em. The floor of 1
      // avoids dividing by zero.
      unit = style_.pixelsPerUnit / std::max(style_.fontSizePixels, 1.0f);
    } else {
      unit = style_.pixelsPerUnit / std::max(style_.fontSizePixels, 1.0f);
    }
    const auto number = ParseNumber(TrimAscii(v));
    if (!number || !std::isfinite(*number * unit)) return std::nullopt;
    return *number * unit;
  }

  bool Size(std::string_view value) {
    const bool relative = value.starts_with('+') || value.starts_with('-');
    const auto em = LengthEm(value);
    if (!em) return false;
    // A signed value is added to the label's size, not to that of the enclosing tag: "+20%" gives
    // 1.2, "-20%" gives 0.8, and "150%" without a sign gives 1.5.
    float scale = relative ? 1 + *em : *em;
    scale = std::clamp(scale, kMinSizeScale, kMaxSizeScale);
    return Change([&] {
      PushLimited(sizeStack_, state_.sizeScale);
      state_.sizeScale = scale;
    });
  }

  bool Margin(std::string_view value) {
    const auto em = LengthEm(value);
    if (!em) return false;
    // The widest margin in the text wins, wherever its tag stands: 10% and then 1em at 40 pixels
    // give 4, then 40. Negative values count as zero.
    marginPixels_ = std::max(marginPixels_, std::clamp(*em, 0.0f, kMaxMarginEm) * style_.fontSizePixels);
    return true;
  }

  bool VOffset(std::string_view value) {
    const auto em = LengthEm(value);
    if (!em) return false;
    return Change([&] { state_.riseEm = std::clamp(*em, -kMaxRiseEm, kMaxRiseEm); });
  }

  void LineBreak() {
    // Unicode's bidirectional algorithm ends an override at a paragraph break, so each line gets
    // its own pair. A break then adds seven bytes of text: pop, line feed and override.
    if (style_.leftToRightOverride) EmitTextRaw(kPop);
    EmitTextRaw("\n");
    if (style_.leftToRightOverride) EmitTextRaw(kOverride);
  }

  void EmitText(std::string_view character) {
    OpenSpanIfNeeded();
    // Must run before the byte count grows, since a stroke that starts here begins at this
    // character's offset.
    TrackStroke(IsIdeographicOrSyllabic(character));
    if (character == "&") {
      // Pango's markup parser would take a bare "&" or "<" as syntax and reject or misread the
      // string.
      result_.markup += "&amp;";
    } else if (character == "<") {
      result_.markup += "&lt;";
    } else if (character == ">") {
      result_.markup += "&gt;";
    } else if (character == "\"") {
      result_.markup += "&quot;";
    } else if (character == "'") {
      result_.markup += "&apos;";
    } else {
      result_.markup += character;
    }
    // Counts the character, not its escape: "&" adds five bytes to the markup but one to the text.
    textBytes_ += character.size();
  }

  // Text that needs no escaping (controls, placeholders, line breaks).
  void EmitTextRaw(std::string_view characters) {
    OpenSpanIfNeeded();
    // Breaks, controls and sprite placeholders do not interrupt a stroke, so a thick run may
    // continue across lines.
    TrackStroke();
    result_.markup += characters;
    textBytes_ += characters.size();
  }

  FontMaterial EffectiveMaterial() const {
    // Bold thickens only the plain material; outlined text keeps its outline and gets just the
    // heavier weight.
    if (state_.material == FontMaterial::PlainBold && state_.bold > 0) return FontMaterial::ThickBold;
    return state_.material;
  }

  // Han, kana and Hangul glyphs are dense: the thick stroke fills their counters, so they keep the
  // face's own bold weight instead.
  static bool IsIdeographicOrSyllabic(std::string_view character) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(character[i])); };
    char32_t cp = 0;
    if (character.size() == 3) {
      // Relies on the bytes having passed the UTF-8 check: E3 81 82 gives 0x3000 + 0x40 + 0x2 =
      // 0x3042, inside the second range.
      cp = ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
    } else if (character.size() == 4) {
      cp = ((byte(0) & 0x07u) << 18) | ((byte(1) & 0x3Fu) << 12) | ((byte(2) & 0x3Fu) << 6) | (byte(3) & 0x3Fu);
    } else {
      // One and two bytes reach only U+07FF, below the first range.
      return false;
    }
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
  }

  void TrackStroke(bool ownBoldOnly = false) {
    // Only the thick stroke is withheld from dense scripts; an outline still covers them. For bold
    // text "a元b" with no override the ranges are 0 to 1 and 4 to 5, skipping the three bytes
    // between.
    if (ownBoldOnly && EffectiveMaterial() == FontMaterial::ThickBold) {
      CloseStroke();
      return;
    }
    const FontMaterial material = EffectiveMaterial();
    // The same material extends the open range, so neighbouring characters share one entry even
    // when a colour or size change starts a new span between them.
    if (strokeOpen_ && material == strokeMaterial_) return;
    CloseStroke();
    if (material == FontMaterial::PlainBold) return;
    strokeOpen_ = true;
    strokeMaterial_ = material;
    strokeBegin_ = textBytes_;
  }

  void CloseStroke() {
    if (!strokeOpen_) return;
    if (textBytes_ > strokeBegin_) result_.strokes.push_back({strokeBegin_, textBytes_, strokeMaterial_});
    strokeOpen_ = false;
  }

  void OpenSpanIfNeeded() {
    if (spanOpen_ && !dirty_) return;
    CloseSpan();
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string color = "#";
    for (const float v : {state_.color.r, state_.color.g, state_.color.b}) {
      const int b = byte(v);
      color += kHex[b / 16];
      color += kHex[b % 16];
    }
    // The attribute takes no zero, so a fully transparent colour becomes 1 of 65535.
    const long alpha = std::clamp(std::lround(std::clamp(state_.color.a, 0.0f, 1.0f) * 65535.0f), 1L, 65535L);
    const float sizePixels = std::clamp(style_.fontSizePixels * state_.sizeScale, 1.0f, 4096.0f);
    // Pango measures size and rise in 1024ths: a 20 pixel label at scale 1.5 gives 30 * 1024 =
    // 30720. Rise uses the scaled size, so the same offset in em lifts larger text further.
    const long size = std::max(1L, std::lround(sizePixels * 1024.0f));
    const long rise = std::lround(state_.riseEm * sizePixels * 1024.0f);
    // The attributes are built from numbers and fixed words; no text from a tag is copied into
    // them.
    result_.markup += "<span foreground=\"" + color + "\" fgalpha=\"" + std::to_string(alpha) + "\" size=\"" +
                      std::to_string(size) + "\" weight=\"" + (state_.bold > 0 ? "ultrabold" : "bold") + "\"";
    if (state_.italic > 0) result_.markup += " style=\"italic\"";
    if (rise != 0) result_.markup += " rise=\"" + std::to_string(rise) + "\"";
    result_.markup += ">";
    spanOpen_ = true;
    dirty_ = false;
  }

  void CloseSpan() {
    if (!spanOpen_) return;
    result_.markup += "</span>";
    spanOpen_ = false;
  }

  const RichTextStyle& style_;
  bool interpretTags_;
  bool noParse_ = false;  // inside <noparse>: only its closing tag is one
  State state_;
  std::vector<Color> colorStack_;
  std::vector<float> sizeStack_;
  std::vector<FontMaterial> materialStack_;
  RichTextMarkup result_;
  // Bytes of displayed text so far, the base of sprite and stroke offsets. It must grow with each
  // append of text and stay still for span tags.
  std::size_t textBytes_ = 0;
  float marginPixels_ = 0;
  bool spanOpen_ = false;
  bool dirty_ = true;
  bool strokeOpen_ = false;
  FontMaterial strokeMaterial_ = FontMaterial::PlainBold;
  std::size_t strokeBegin_ = 0;
};

}  // namespace

FontMaterial MaterialFromName(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, FontMaterial>, 6> kMaterials{{
      {"cambay bold tmp", FontMaterial::PlainBold},
      {"cambay bold tmp - thick", FontMaterial::ThickBold},
      {"cambay bold tmp - outline 2", FontMaterial::Outlined},
      {"bold", FontMaterial::PlainBold},
      {"thick", FontMaterial::ThickBold},
      {"outline", FontMaterial::Outlined},
  }};
  // Letter case and outer spaces do not matter; a name outside the table falls back to PlainBold.
  const std::string lower = Lower(TrimAscii(name));
  for (const auto& [n, m] : kMaterials) {
    if (n == lower) return m;
  }
  return FontMaterial::PlainBold;
}

RichTextMarkup ConvertRichText(std::string_view text, const RichTextStyle& style) {
  return Converter(style, true).Run(text);
}

RichTextMarkup ConvertPlainText(std::string_view text, const RichTextStyle& style) {
  // Tags are shown as typed, but line breaks, control characters, invalid bytes and the override
  // are handled as in rich text.
  return Converter(style, false).Run(text);
}

std::string EscapeRichText(std::string_view text) {
  // Only "<" can start a tag; each one is shown on its own, so no closing tag typed can end the escape.
  constexpr std::string_view kLiteralLess = "<noparse><</noparse>";
  std::string out;
  // Enough when the text has no "<"; each one grows from 1 byte to 20, and that longer text is
  // what counts against the converter's input limit.
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '<') {
      out += kLiteralLess;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace valence::platform
