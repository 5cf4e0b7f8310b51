// SPDX-License-Identifier: GPL-3.0-or-later
// The label text renderer of the page: the rich-text converter's runs laid out into lines here, each run
// shaped and drawn by the browser's canvas text with its fonts (Noto where the device has them).

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/font/cjk_face.h"
#include "platform/text/inline_icons.h"
#include "platform/text/line_breaks.h"
#include "platform/text/rich_text_markup.h"
#include "platform/text/text_renderer.h"
#include "platform/web/canvas_text.h"

namespace valence::platform {
namespace {

using web::TextExtent;

// Upper clamp for the label's font sizes, in reference units, applied in LayFitted before anything
// is measured.
constexpr float kMaxFontSize = 1000;
// Each step halves the interval between a size that fits and one that doesn't: 18 to 72 ends
// within 54 / 1024, about 0.05 units.
constexpr int kAutoSizeSteps = 10;
// Browser widths are fractional, so a line may exceed its limit by half a pixel before it wraps or
// counts as overflowing.
constexpr double kFitSlackPixels = 0.5;
// Share of an icon's square above the baseline: a 40 px icon has 32 px above and 8 px below.
constexpr double kSpriteAscent = 0.8;
// Stroke widths are full line widths in em, centred on the glyph edge, so half shows outside:
// thick text at 50 px gets a 3 px line, 1.5 px of it outside.
constexpr double kThickStrokeEm = 0.06;
constexpr double kOutlineStrokeEm = 0.18;
constexpr std::size_t kMaxMeasured = 20000;

// A stretch of plain text in one style. The offsets count bytes, half open, and include the bidi
// controls that the pieces later leave out.
struct Run {
  std::size_t begin = 0, end = 0;  // bytes of the plain text
  double px = 36;
  bool heavy = false;
  bool italic = false;
  double rise = 0;  // pixels, up
  double rgba[4] = {0, 0, 0, 1};
  CjkFace cjk = CjkFace::SC;  // the label's, the same for every run
};

// Searches for name=" as a substring, so a name passed here must not be the ending of another
// attribute's name. A missing attribute and an empty value both return an empty string; a value
// with no closing quote runs to the end of the tag.
std::string Attribute(std::string_view tag, std::string_view name) {
  const std::string key = std::string(name) + "=\"";
  const auto at = tag.find(key);
  if (at == std::string_view::npos) return {};
  const auto from = at + key.size();
  const auto to = tag.find('"', from);
  return std::string(tag.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
}

// Accepts a leading number and ignores what follows it, so "12px" gives 12. The fallback applies
// only when no number can be read at all.
double Number(const std::string& s, double fallback) {
  if (s.empty()) return fallback;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  return end == s.c_str() ? fallback : v;
}

// Only the five predefined XML entities are known; another name, or a numeric reference, adds
// nothing to the text.
void AppendEntity(std::string_view entity, std::string& out) {
  if (entity == "amp") out += '&';
  else if (entity == "lt") out += '<';
  else if (entity == "gt") out += '>';
  else if (entity == "quot") out += '"';
  else if (entity == "apos") out += '\'';
}

// The converter's markup: flat spans of one style each, text escaped with entities.
void ParseMarkup(std::string_view markup, const Run& base, std::string& plain, std::vector<Run>& runs) {
  Run current = base;
  current.begin = 0;
  std::size_t i = 0;
  // Ends the current run at the text gathered so far, dropping it if empty. It stores the style
  // held at that moment, so it must be called before `current` takes the style of the next tag.
  auto close = [&] {
    current.end = plain.size();
    if (current.end > current.begin) runs.push_back(current);
    current.begin = plain.size();
  };
  while (i < markup.size()) {
    const char c = markup[i];
    if (c == '<') {
      const auto end = markup.find('>', i);
      // A tag that is never closed ends the parsing; the text before it is kept by the final
      // close().
      if (end == std::string_view::npos) break;
      const std::string_view tag = markup.substr(i + 1, end - i - 1);
      close();
      if (tag.starts_with("span")) {
        // Each span starts from the base style, not from the style before it, which is enough
        // because spans are flat. A closing tag goes back to the base in the same way.
        current = base;
        current.begin = plain.size();
        const std::string color = Attribute(tag, "foreground");
        // Only "#RRGGBB" is read, two hex digits per channel: "#FF8000" gives 1, 0.502 and 0.
        // Another form leaves the base colour in place.
        if (color.size() == 7 && color[0] == '#') {
          for (int k = 0; k < 3; ++k) {
            current.rgba[k] = std::strtol(color.substr(1 + 2 * static_cast<std::size_t>(k), 2).c_str(), nullptr, 16) / 255.0;
          }
        }
        // Pango's alpha runs to 65535, so 32768 gives about 0.5, and a span without the attribute
        // is opaque.
        current.rgba[3] = Number(Attribute(tag, "fgalpha"), 65535) / 65535.0;
        // Sizes and rises come in Pango units of 1/1024: a size of 36864 is 36 px. The fallback is
        // multiplied by 1024 first so that the division gives back the base size.
        current.px = Number(Attribute(tag, "size"), base.px * 1024) / 1024.0;
        current.heavy = Attribute(tag, "weight") == "ultrabold";
        current.italic = Attribute(tag, "style") == "italic";
        current.rise = Number(Attribute(tag, "rise"), 0) / 1024.0;
      } else {
        current = base;
        current.begin = plain.size();
      }
      i = end + 1;
    } else if (c == '&') {
      const auto end = markup.find(';', i);
      // An ampersand with no semicolon anywhere after it is kept as a literal character.
      if (end == std::string_view::npos) {
        plain += c;
        ++i;
        continue;
      }
      AppendEntity(markup.substr(i + 1, end - i - 1), plain);
      i = end + 1;
    } else {
      plain += c;
      ++i;
    }
  }
  close();
}

// Length of a UTF-8 sequence from its first byte. A stray continuation or invalid byte counts as
// 1, so loops that step by this value always move on.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// The caller must make sure that n bytes exist from i; the bytes are not validated. U+FFFC, stored
// as EF BF BC, gives 0xF000 | 0xFC0 | 0x3C.
char32_t DecodeAt(std::string_view s, std::size_t i, std::size_t n) {
  const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
  if (n == 1) return b(0);
  if (n == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  if (n == 3) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

// The override pair put around lines by the converter. Pieces drop both characters because Measure
// and Paint put a fresh pair around each piece.
bool IsBidiControl(char32_t c) { return c == 0x202D || c == 0x202C; }

// Fonts for Latin, Cyrillic and Arabic first; then the CJK face of the label's language.
std::string FamiliesFor(CjkFace face) {
  return std::string("\"Noto Sans\", \"Noto Sans Arabic\", \"") + CjkFamily(face) + "\", sans-serif";
}

}  // namespace

// Turns a label into positioned pieces and draws them. LayFitted picks the font size and calls
// Lay, which converts the markup, splits it with Pieces, wraps it with Break and computes the
// block's offset. MetricsOf and Paint then walk the same result through ForEachPiece, so the
// reported ink and the drawing share their positions. The measurement cache and the line breaker
// are kept between labels.
struct TextRenderer::Impl {
  // The unit of measuring and drawing. `run` and `stroke` point into the vectors of the Laid that
  // owns the piece: moving a Laid keeps them valid, but a copy would still point into the
  // original, and those vectors must not grow once pieces exist.
  struct Piece {
    std::string text;  // without bidi controls
    const Run* run = nullptr;
    const StrokeRange* stroke = nullptr;
    int sprite = -1;  // the <sprite=N> of a placeholder
    // Ascent and descent already include the run's rise, while `ink` does not.
    double width = 0, ascent = 0, descent = 0;
    TextExtent ink;  // the glyphs' own, unraised
    double x = 0;  // from the line's start
    // Made of spaces and tabs only: it takes up width but is not drawn, and its width is dropped
    // at a line's end.
    bool space = false;
    bool breakBefore = false;
    bool newline = false;
  };
  struct Line {
    std::vector<Piece> pieces;
    // The width leaves out spaces at the line's end.
    double width = 0, ascent = 0, descent = 0;
  };
  struct Laid {
    std::string plain;
    std::string language;  // the label's, whose line-break rules apply
    std::vector<Run> runs;
    RichTextMarkup markup;
    std::vector<Line> lines;
    // All in pixels. `width` is the widest line, `availW` the box without its margins.
    double fontPixels = 0, offsetX = 0, offsetY = 0, width = 0, height = 0, availW = 0;
    TextAlignment alignment = TextAlignment::Center;
    bool wrap = true;
    bool fits = true;
    bool cutInside = false;
    std::string cut;  // the first cut inside a word, "before|after"
    SpriteSet spriteSet = SpriteSet::AnswerIcons;
  };

  // Widths by font and text. Auto-size lays the same label out many times, and repeated layouts
  // find their pieces here. Measuring changes the map, so one renderer must not be used from two
  // threads at once.
  std::unordered_map<std::string, TextExtent> measured;
  LineBreaker lineBreaker;

  // Builds a CSS font shorthand such as "italic 800 36.000000px ..." followed by the families.
  // Normal text is already bold at 700.
  std::string Font(const Run& run, std::string_view) const {
    return std::string(run.italic ? "italic " : "") + (run.heavy ? "800 " : "700 ") + std::to_string(run.px) + "px " +
           FamiliesFor(run.cjk);
  }

  TextExtent Measure(const std::string& font, const std::string& text) {
    // The unit separator keeps the end of the font from running into the text, so two different
    // pairs don't share a key.
    const std::string key = font + '\x1f' + text;
    if (const auto it = measured.find(key); it != measured.end()) return it->second;
    // The whole cache is dropped once it is over the limit. Results are returned by value, so
    // clearing it leaves earlier ones intact.
    if (measured.size() > kMaxMeasured) measured.clear();
    // Already in display order: the override keeps the browser from reordering it again.
    const TextExtent e = web::MeasureCanvasText(font, "\u202D" + text + "\u202C");
    measured.emplace(key, e);
    return e;
  }

  // Takes a byte offset in the plain text, bidi controls included. If ranges overlap, the first in
  // the list wins.
  static const StrokeRange* StrokeAt(const RichTextMarkup& m, std::size_t byte) {
    for (const StrokeRange& r : m.strokes) {
      if (byte >= r.begin && byte < r.end) return &r;
    }
    return nullptr;
  }

  // Splits the text into pieces of one style between break opportunities (line_breaks.h): a piece that
  // starts at one is marked breakBefore.
  std::vector<Piece> Pieces(const Laid& laid) {
    std::vector<Piece> pieces;
    const std::string_view text = laid.plain;
    const std::vector<std::size_t> opportunities = lineBreaker.Opportunities(text, laid.language);
    std::size_t nextOpportunity = 0;
    std::size_t runIndex = 0;
    Piece current;
    auto flush = [&] {
      if (current.text.empty()) return;
      // Measured as a whole, so that kerning and joined letters within the piece count.
      const TextExtent e = Measure(Font(*current.run, laid.plain), current.text);
      current.width = e.width;
      current.ink = e;
      // A rise moves height from below the baseline to above it: ascent 20 and descent 6 with a
      // rise of 5 become 25 and 1.
      current.ascent = e.ascent + current.run->rise;
      current.descent = e.descent - current.run->rise;
      pieces.push_back(std::move(current));
      current = Piece{};
    };
    // An opportunity before a bidi control, which is not drawn, belongs to the character after it.
    bool breakHere = false;
    for (std::size_t i = 0; i < text.size();) {
      // The limit keeps a sequence truncated at the end of the text from being read past its end.
      const std::size_t n = std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
      const char32_t c = DecodeAt(text, i, n);
      // Relies on the opportunities being in ascending order. The flag stays set until a visible
      // character, icon or line feed takes it.
      for (; nextOpportunity < opportunities.size() && opportunities[nextOpportunity] <= i; ++nextOpportunity) {
        breakHere = true;
      }
      while (runIndex + 1 < laid.runs.size() && i >= laid.runs[runIndex].end) ++runIndex;
      if (laid.runs.empty()) break;
      const Run* run = &laid.runs[runIndex];
      const StrokeRange* stroke = StrokeAt(laid.markup, i);
      if (IsBidiControl(c)) {
        i += n;
        continue;
      }
      const SpritePlacement* sprite = nullptr;
      if (c == 0xFFFC) {
        // An icon is recognised by its byte offset, not by the character alone: a U+FFFC without a
        // placement is treated as ordinary text.
        for (const SpritePlacement& s : laid.markup.sprites) {
          if (s.textOffset == i) sprite = &s;
        }
      }
      const bool space = c == ' ' || c == '\t';
      // A piece ends wherever its style, stroke or kind changes or a break is allowed. "go to"
      // becomes "go", " " and "to", and the last one can start a line.
      if (c == '\n' || sprite || breakHere || space != current.space || run != current.run || stroke != current.stroke) {
        flush();
      }
      if (c == '\n') {
        // A line feed becomes an empty piece, which Break uses up to start a line and does not
        // store.
        Piece p;
        p.run = run;
        p.newline = true;
        pieces.push_back(p);
        breakHere = false;
        i += n;
        continue;
      }
      if (sprite) {
        Piece p;
        p.run = run;
        p.sprite = sprite->sprite;
        // The icon is sized from the label's font size and its own scale, not from the size of the
        // run around it.
        const double em = laid.fontPixels * sprite->sizeScale;
        p.width = em;
        p.ascent = em * kSpriteAscent;
        p.descent = em * (1 - kSpriteAscent);
        p.text = "\uFFFC";
        p.breakBefore = breakHere;
        pieces.push_back(std::move(p));
        breakHere = false;
        i += n;
        continue;
      }
      // The first character of a piece decides its style and whether a line may break before it.
      if (current.text.empty()) {
        current.run = run;
        current.stroke = stroke;
        current.space = space;
        current.breakBefore = breakHere;
      }
      current.text.append(text.substr(i, n));
      breakHere = false;
      i += n;
    }
    flush();
    return pieces;
  }

  // Lines of at most `width` pixels (no limit when width <= 0); words too wide are cut when cutWords.
  std::vector<Line> Break(std::vector<Piece> pieces, double width, bool cutWords, bool& cutInside, const Run& base) {
    std::vector<Line> lines(1);
    cutInside = false;
    // Width without the spaces at the end: pieces of 30, 5 (space), 20 and 5 (space) give 60 - 5 =
    // 55.
    auto lineWidthWithout = [](const Line& l) {
      double w = 0, trailing = 0;
      for (const Piece& p : l.pieces) {
        w += p.width;
        trailing = p.space ? trailing + p.width : 0;
      }
      return w - trailing;
    };
    std::size_t k = 0;
    while (k < pieces.size()) {
      Piece p = pieces[k];
      Line& line = lines.back();
      // A line feed at the very end therefore leaves an empty last line, which still takes up
      // height.
      if (p.newline) {
        lines.emplace_back();
        ++k;
        continue;
      }
      // Spaces are not wrapped; they hang past the edge, so the next line starts with its word.
      if (width > 0 && !p.space && !line.pieces.empty()) {
        // The word that starts here: pieces up to the next break opportunity.
        double wordWidth = 0;
        // A word can consist of several pieces when its style changes midway, so their widths are
        // added before deciding whether it fits.
        std::size_t j = k;
        do {
          wordWidth += pieces[j].width;
          ++j;
        } while (j < pieces.size() && !pieces[j].newline && !pieces[j].space && !pieces[j].breakBefore);
        // With a width of 100, a line of 70 plus a space of 5 and a word of 30 makes 105, over
        // 100.5, so the word moves down. The piece is tried again on the new line, which is empty,
        // so this test can't repeat forever.
        if (p.breakBefore && lineWidthWithout(line) + TrailingSpace(line) + wordWidth > width + kFitSlackPixels) {
          lines.emplace_back();
          continue;
        }
      }
      // Without cutWords a word that is too wide stays whole and overflows, which is how auto-size
      // learns that a size is too large. Icons are not cut.
      if (width > 0 && cutWords && !p.space && p.sprite < 0 && p.width > width && p.text.size() > 1) {
        // Cut the piece at the last character that still fits on this line.
        const double used = lineWidthWithout(line) + TrailingSpace(line);
        std::size_t cut = 0;
        for (std::size_t i = 0; i < p.text.size();) {
          const std::size_t n = Utf8Length(static_cast<unsigned char>(p.text[i]));
          // Measures the whole prefix each time, since the widths of single characters need not
          // add up to the shaped width. With prefixes of 40, 80 and 120 in a width of 100, the cut
          // falls after the second character.
          const double w = Measure(Font(*p.run, p.text), p.text.substr(0, i + n)).width;
          // The first character is accepted even if it doesn't fit, so each cut shortens the rest
          // and the loop ends.
          if (used + w > width + kFitSlackPixels && i > 0) break;
          cut = i + n;
          i += n;
        }
        // When the piece is over the width by no more than the slack, the cut reaches its end and
        // it is placed whole below.
        if (cut > 0 && cut < p.text.size()) {
          Piece head = p, tail = p;
          head.text = p.text.substr(0, cut);
          tail.text = p.text.substr(cut);
          const TextExtent he = Measure(Font(*p.run, head.text), head.text);
          const TextExtent te = Measure(Font(*p.run, tail.text), tail.text);
          head.width = he.width;
          tail.width = te.width;
          head.ink = he;
          tail.ink = te;
          // Lets Lay recognise the line that begins with this rest when it looks for the text of
          // the cut.
          tail.breakBefore = true;
          line.pieces.push_back(head);
          // The rest replaces the piece and k stays put, so a very long word is cut again over as
          // many lines as it needs.
          pieces[k] = tail;
          lines.emplace_back();
          cutInside = true;
          continue;
        }
      }
      line.pieces.push_back(p);
      ++k;
    }
    for (Line& line : lines) {
      double x = 0;
      line.ascent = 0;
      line.descent = 0;
      for (Piece& p : line.pieces) {
        p.x = x;
        x += p.width;
        line.ascent = std::max(line.ascent, p.ascent);
        line.descent = std::max(line.descent, p.descent);
      }
      line.width = lineWidthWithout(line);
      // A line without height of its own, such as one between two line feeds, takes the height of
      // the base font.
      if (line.pieces.empty() || line.ascent + line.descent <= 0) {
        const TextExtent e = Measure(Font(base, ""), "");
        line.ascent = std::max(line.ascent, e.ascent);
        line.descent = std::max(line.descent, e.descent);
      }
    }
    return lines;
  }

  static double TrailingSpace(const Line& l) {
    double trailing = 0;
    for (const Piece& p : l.pieces) trailing = p.space ? trailing + p.width : 0;
    return trailing;
  }

  // Alignments are numbered in rows of three: 5 gives 5 % 3 = 2, right, and 5 / 3 = 1, the middle
  // row. Reordering the enum would break both functions.
  static int Horizontal(TextAlignment a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
  static int Vertical(TextAlignment a) { return static_cast<int>(a) / 3; }

  // One layout at one given size. `cutWords` is false while LayFitted tries sizes and true for the
  // layout that is used.
  Laid Lay(const TextLabel& label, Vector2 box, float pixelsPerUnit, float fontSize, float opacity, bool cutWords) {
    Laid laid;
    laid.fontPixels = std::max(0.01, static_cast<double>(fontSize) * pixelsPerUnit);
    laid.alignment = label.alignment;
    laid.wrap = label.wrap;
    laid.language = label.language;
    laid.spriteSet = label.spriteSet;
    RichTextStyle style;
    style.color = label.color;
    // Opacity goes into the alpha before the conversion, so the base style passed on to the runs
    // already carries it.
    style.color.a = std::clamp(label.color.a * opacity, 0.0f, 1.0f);
    style.fontSizePixels = static_cast<float>(laid.fontPixels);
    style.pixelsPerUnit = pixelsPerUnit;
    style.material = MaterialFromName(label.material);
    laid.markup = label.IsRich() ? ConvertRichText(label.text, style) : ConvertPlainText(label.text, style);
    Run base;
    base.px = laid.fontPixels;
    base.cjk = CjkFaceFor(label.language, label.text);
    base.rgba[0] = style.color.r;
    base.rgba[1] = style.color.g;
    base.rgba[2] = style.color.b;
    base.rgba[3] = style.color.a;
    ParseMarkup(laid.markup.markup, base, laid.plain, laid.runs);
    // An empty label still needs one run, because its first run gives the height of empty lines.
    // This must happen before Pieces takes pointers into the vector.
    if (laid.runs.empty()) laid.runs.push_back(base);

    const double boxW = static_cast<double>(box.x) * pixelsPerUnit;
    const double boxH = static_cast<double>(box.y) * pixelsPerUnit;
    const double marginLeft = label.margin.left * pixelsPerUnit + laid.markup.marginPixels;
    const double marginRight = label.margin.right * pixelsPerUnit + laid.markup.marginPixels;
    const double marginTop = label.margin.top * pixelsPerUnit;
    const double marginBottom = label.margin.bottom * pixelsPerUnit;
    // At least one pixel, because Break reads a width of 0 or less as no limit: margins wider than
    // the box would otherwise switch wrapping off.
    const double availW = std::max(1.0, boxW - marginLeft - marginRight);
    const double availH = std::max(0.0, boxH - marginTop - marginBottom);
    laid.availW = availW;
    bool cutInside = false;
    laid.lines = Break(Pieces(laid), label.wrap ? availW : 0, cutWords, cutInside, laid.runs.front());
    laid.cutInside = cutInside;
    // Takes the first boundary where the next line starts with a breakBefore piece and neither
    // side is a space, and stores the two neighbouring pieces, as in "before|after".
    for (std::size_t l = 1; cutInside && laid.cut.empty() && l < laid.lines.size(); ++l) {
      const Line& before = laid.lines[l - 1];
      const Line& after = laid.lines[l];
      if (before.pieces.empty() || after.pieces.empty() || !after.pieces.front().breakBefore) continue;
      if (after.pieces.front().space || before.pieces.back().space) continue;
      laid.cut = before.pieces.back().text + "|" + after.pieces.front().text;
    }
    for (const Line& l : laid.lines) {
      laid.width = std::max(laid.width, l.width);
      laid.height += l.ascent + l.descent;
    }
    laid.fits = laid.width <= availW + kFitSlackPixels && laid.height <= availH + kFitSlackPixels && !cutInside;
    const int h = Horizontal(label.alignment);
    // Wrapped text fills the available width and its lines are aligned later in ForEachPiece.
    // Unwrapped text is a block as wide as its widest line, placed here: 120 in 200, centred,
    // starts 40 px after the margin.
    if (label.wrap) {
      laid.offsetX = marginLeft;
    } else {
      const double free = availW - laid.width;
      laid.offsetX = marginLeft + (h == 0 ? 0 : h == 1 ? free / 2 : free);
    }
    const int v = Vertical(label.alignment);
    // Negative when the text is too tall: centred text then spills over equally above and below,
    // and bottom-aligned text spills over the top.
    const double freeH = availH - laid.height;
    laid.offsetY = marginTop + (v == 0 ? 0 : v == 1 ? freeH / 2 : freeH);
    return laid;
  }

  // Auto-size needs at most thirteen layouts: the two limits, ten steps and the final one.
  Laid LayFitted(const TextLabel& label, Vector2 box, float pixelsPerUnit, float opacity) {
    const float fixed = std::clamp(label.fontSize, 0.01f, kMaxFontSize);
    if (!label.autoSize) return Lay(label, box, pixelsPerUnit, fixed, opacity, true);
    const float top = std::clamp(label.fontSizeMax, 0.01f, kMaxFontSize);
    // A minimum above the maximum is lowered to it, which keeps the range valid.
    const float bottom = std::clamp(label.fontSizeMin, 0.01f, top);
    auto fits = [&](float size) { return Lay(label, box, pixelsPerUnit, size, opacity, false).fits; };
    // Stays the result when even the minimum doesn't fit; the final layout may then cut words and
    // overflow.
    float best = bottom;
    if (fits(top)) {
      best = top;
    } else if (fits(bottom)) {
      // Throughout the loop `lo` is a size that fits and `hi` one that doesn't, so the result is a
      // size that was actually tested.
      float lo = bottom, hi = top;
      for (int step = 0; step < kAutoSizeSteps; ++step) {
        const float mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
      }
      best = lo;
    }
    return Lay(label, box, pixelsPerUnit, best, opacity, true);
  }

  static TextMetrics MetricsOf(const Laid& laid, float pixelsPerUnit) {
    TextMetrics m;
    // Guards the divisions below against a scale of zero or less.
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    m.fontSize = static_cast<float>(laid.fontPixels) / ppu;
    m.extent = {static_cast<float>(laid.width) / ppu, static_cast<float>(laid.height) / ppu};
    m.cutInsideWord = laid.cutInside;
    m.cut = laid.cut;
    for (const StrokeRange& r : laid.markup.strokes) m.outlined = m.outlined || r.material == FontMaterial::Outlined;
    // The ink as the fonts' boxes of the drawn pieces (the browser does not report glyph outlines here).
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    ForEachPiece(laid, [&](const Piece& p, double x, double baseline) {
      // Only the outer half of the stroke widens the ink: outlined text at 100 px has an 18 px
      // line and gains 9 px on each side.
      const double stroke = p.stroke ? p.run->px * (p.stroke->material == FontMaterial::Outlined ? kOutlineStrokeEm : kThickStrokeEm) / 2 : 0;
      double px0 = x - stroke, px1 = x + p.width + stroke;
      double py0 = baseline - p.ascent - stroke, py1 = baseline + p.descent + stroke;
      if (p.sprite < 0) {
        // The piece's ink is measured from its own baseline, which lies higher by the rise; y
        // grows downwards, hence the minus.
        const double b = baseline - p.run->rise;
        px0 = x - p.ink.inkLeft - stroke, px1 = x + p.ink.inkRight + stroke;
        py0 = b - p.ink.inkAscent - stroke, py1 = b + p.ink.inkDescent + stroke;
      }
      if (p.sprite >= 0) {
        m.sprites.push_back({static_cast<float>(x), static_cast<float>(baseline - p.ascent), static_cast<float>(p.width),
                             static_cast<float>(p.width)});
      }
      // The first piece sets the rectangle; starting from zeros would always pull the box's top
      // left corner into the ink.
      if (!any) {
        x0 = px0, y0 = py0, x1 = px1, y1 = py1;
        any = true;
      } else {
        x0 = std::min(x0, px0), y0 = std::min(y0, py0), x1 = std::max(x1, px1), y1 = std::max(y1, py1);
      }
    });
    if (any) m.ink = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
    return m;
  }

  // Every drawn piece with its left end and baseline in the box's pixels.
  template <typename Visit>
  static void ForEachPiece(const Laid& laid, Visit visit) {
    const double blockW = laid.wrap ? laid.availW : laid.width;
    const int h = Horizontal(laid.alignment);
    double y = laid.offsetY;
    for (const Line& line : laid.lines) {
      // Spaces at the line's end are not part of its width, so they don't shift centred or
      // right-aligned text.
      const double free = blockW - line.width;
      const double x0 = laid.offsetX + (h == 0 ? 0 : h == 1 ? free / 2 : free);
      for (const Piece& p : line.pieces) {
        // All pieces of a line share one baseline, below its tallest ascent; raised text is moved
        // up by the callers.
        if (!p.space && !p.text.empty()) visit(p, x0 + p.x, y + line.ascent);
      }
      y += line.ascent + line.descent;
    }
  }

  void Paint(cairo_t* cr, const Laid& laid) {
    // Strokes first, under every fill.
    for (int pass = 0; pass < 2; ++pass) {
      ForEachPiece(laid, [&](const Piece& p, double x, double baseline) {
        const Run& run = *p.run;
        if (p.sprite >= 0) {
          // Icons belong to the fill pass only, so they are drawn once and over all strokes. The
          // position given is the square's top left, not the baseline.
          if (pass == 1) DrawInlineIcon(cr, laid.spriteSet, p.sprite, x, baseline - p.ascent, p.width, run.rgba);
          return;
        }
        // Wrapped in the same override as in Measure, so the drawn text matches the width it was
        // laid out with.
        const std::string text = "\u202D" + p.text + "\u202C";
        const std::string font = Font(run, laid.plain);
        if (pass == 0 && p.stroke) {
          const bool outline = p.stroke->material == FontMaterial::Outlined;
          // The outline keeps the run's alpha, so it fades together with the text.
          const double dark[4] = {0.12, 0.12, 0.12, run.rgba[3]};
          web::CanvasText(cr, text, x, baseline - run.rise, font, run.px * (outline ? kOutlineStrokeEm : kThickStrokeEm),
                          outline ? dark : run.rgba);
        } else if (pass == 1) {
          web::CanvasText(cr, text, x, baseline - run.rise, font, 0, run.rgba);
        }
      });
    }
  }
};

TextRenderer::TextRenderer() : impl_(std::make_unique<Impl>()) {}
TextRenderer::~TextRenderer() = default;

TextMetrics TextRenderer::Measure(const TextLabel& label, Vector2 size, float pixelsPerUnit) {
  // Opacity changes only colours, so measuring with 1 gives the same geometry as drawing at
  // another opacity.
  return Impl::MetricsOf(impl_->LayFitted(label, size, pixelsPerUnit, 1), pixelsPerUnit);
}

std::vector<std::string> TextRenderer::Lines(const TextLabel& label, Vector2 size, float pixelsPerUnit) {
  const Impl::Laid laid = impl_->LayFitted(label, size, pixelsPerUnit, 1);
  std::vector<std::string> lines;
  for (const Impl::Line& line : laid.lines) {
    std::string shown;
    // Icons appear as U+FFFC because their piece carries that text, and line feeds are absent
    // because Break keeps them out of the lines.
    for (const Impl::Piece& p : line.pieces) shown += p.text;
    lines.push_back(std::move(shown));
  }
  return lines;
}

TextMetrics TextRenderer::Draw(cairo_t* cr, const TextLabel& label, Vector2 size, float pixelsPerUnit, float opacity) {
  // Without a canvas the label is only measured, and the caller still gets its metrics.
  if (cr == nullptr) return Measure(label, size, pixelsPerUnit);
  // Painting and metrics use this one layout, so the result describes exactly what was drawn.
  const Impl::Laid laid = impl_->LayFitted(label, size, pixelsPerUnit, opacity);
  impl_->Paint(cr, laid);
  return Impl::MetricsOf(laid, pixelsPerUnit);
}

}  // namespace valence::platform
