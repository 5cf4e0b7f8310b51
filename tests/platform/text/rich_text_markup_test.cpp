// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/rich_text_markup.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <memory>
#include <string>
#include <vector>

namespace valence::platform {
namespace {

// What Pango makes of a converted markup: its text and the attributes over each byte range.
struct Parsed {
  // Until a parse succeeds the text is empty and `attrs` is null, so check `ok` before calling At,
  // which needs a list to iterate.
  bool ok = false;
  std::string text;
  std::unique_ptr<PangoAttrList, decltype(&pango_attr_list_unref)> attrs{nullptr, &pango_attr_list_unref};

  // The value of an integer or colour attribute in force at `byte`, or -1.
  long At(std::size_t byte, PangoAttrType type) const {
    long value = -1;
    std::unique_ptr<PangoAttrIterator, decltype(&pango_attr_iterator_destroy)> it(
        pango_attr_list_get_iterator(attrs.get()), &pango_attr_iterator_destroy);
    // A new iterator already stands on its first range, so the range is examined before the first
    // advance.
    do {
      gint start = 0, end = 0;
      pango_attr_iterator_range(it.get(), &start, &end);
      // Ranges are half-open byte offsets: a byte equal to `end` belongs to the next range, so a
      // tag's effect stops exactly where the following text starts.
      if (static_cast<std::size_t>(start) <= byte && byte < static_cast<std::size_t>(end)) {
        PangoAttribute* a = pango_attr_iterator_get(it.get(), type);
        if (a == nullptr) return -1;
        if (type == PANGO_ATTR_FOREGROUND) {
          // Pango keeps 16 bits per channel; the high byte of each is packed as 0xRRGGBB. Three
          // channels of 0x3333 give 0x333333.
          const PangoColor& c = reinterpret_cast<PangoAttrColor*>(a)->color;
          value = ((c.red >> 8) << 16) | ((c.green >> 8) << 8) | (c.blue >> 8);
        } else {
          // This cast suits attributes that hold an int straight after the header, as alpha,
          // weight, style, rise and size do. A type with another payload, such as a font family
          // string, needs its own branch.
          value = reinterpret_cast<PangoAttrInt*>(a)->value;
        }
        return value;
      }
    } while (pango_attr_iterator_next(it.get()));
    return value;
  }
};

Parsed Parse(const std::string& markup) {
  Parsed p;
  PangoAttrList* attrs = nullptr;
  char* text = nullptr;
  GError* error = nullptr;
  // Length -1 reads up to the terminating NUL, and accelerator marker 0 turns accelerators off. On
  // success the caller owns both the list and the text: the list moves into `attrs`, the text is
  // copied and then released with g_free. On failure just the error has to be freed.
  p.ok = pango_parse_markup(markup.c_str(), -1, 0, &attrs, &text, nullptr, &error);
  if (error != nullptr) g_error_free(error);
  if (p.ok) {
    p.text = text;
    p.attrs.reset(attrs);
    g_free(text);
  }
  return p;
}

RichTextStyle Style() {
  RichTextStyle s;
  // 0.2 of 255 is 51, or 0x33, hence the 0x333333 that the tests expect wherever no colour tag is
  // in force.
  s.color = {0.2f, 0.2f, 0.2f, 1};
  // With one pixel per unit, 40 pixels become 40 * 1024 in Pango's units. The relative sizes,
  // rises and margins expected below are all worked out from this 40.
  s.fontSizePixels = 40;
  s.pixelsPerUnit = 1;
  // With the override on, invisible direction marks join the text and shift its byte offsets, so
  // the one test about them turns it on itself.
  s.leftToRightOverride = false;
  return s;
}

// Gives the byte offset of the first match, or npos when there is none, in the same byte units
// that At takes.
std::size_t Find(const Parsed& p, std::string_view what) { return p.text.find(what); }

TEST(RichTextMarkup, PlainWordsKeepTheirTextAndTheLabelStyle) {
  const RichTextMarkup m = ConvertRichText("Iron (Fe)", Style());
  const Parsed p = Parse(m.markup);
  ASSERT_TRUE(p.ok) << m.markup;
  EXPECT_EQ(p.text, "Iron (Fe)");
  EXPECT_EQ(p.At(0, PANGO_ATTR_FOREGROUND), 0x333333);
  EXPECT_EQ(p.At(0, PANGO_ATTR_SIZE), 40 * 1024);
  // The label is bold without any tag, which is why `<b>` has to go up to ultrabold to make a
  // difference.
  EXPECT_EQ(p.At(0, PANGO_ATTR_WEIGHT), PANGO_WEIGHT_BOLD);
  EXPECT_TRUE(m.sprites.empty());
  EXPECT_TRUE(m.strokes.empty());
}

TEST(RichTextMarkup, EachTagChangesWhatFollows) {
  struct Case {
    const char* text;
    const char* probe;  // a word of the text after the tag
    PangoAttrType type;
    long expected;
  };
  // Probes are doubled letters, so a search cannot stop at the leading "a". Alpha widens from 8 to
  // 16 bits by 257: 0x88 becomes 0x8888 and 0xFF becomes 65535. A bare size is absolute while a
  // signed one adds to the label's, so 20 gives 20 and +20 gives 60. An em in voffset follows the
  // current size: after 50%, 1em is 20 pixels, not 40. An expected -1 means that the attribute is
  // absent.
  const std::vector<Case> cases = {
      {"a<alpha=#88>bb", "bb", PANGO_ATTR_FOREGROUND_ALPHA, 0x88 * 257},
      {"a<alpha=#88>bb<alpha=#FF>cc", "cc", PANGO_ATTR_FOREGROUND_ALPHA, 65535},
      {"a<alpha=#44>bb</alpha>cc", "cc", PANGO_ATTR_FOREGROUND_ALPHA, 65535},
      // A colour set inside a faded run (the Arabic name's own prefix) stays faded.
      {"a<alpha=#66>bb<color=\"black\">cc", "cc", PANGO_ATTR_FOREGROUND_ALPHA, 0x66 * 257},
      {"a<alpha=#66>bb<color=#FF0000>cc</color>dd", "dd", PANGO_ATTR_FOREGROUND_ALPHA, 0x66 * 257},
      {"a<alpha=#66>bb<color=#FF000080>cc", "cc", PANGO_ATTR_FOREGROUND_ALPHA, 0x80 * 257},
      {"a<size=85%>bb", "bb", PANGO_ATTR_SIZE, 34 * 1024},
      {"a<size=50%>bb</size>cc", "cc", PANGO_ATTR_SIZE, 40 * 1024},
      {"a<size=0.5em>bb", "bb", PANGO_ATTR_SIZE, 20 * 1024},
      {"a<size=20>bb", "bb", PANGO_ATTR_SIZE, 20 * 1024},
      {"a<size=+20>bb", "bb", PANGO_ATTR_SIZE, 60 * 1024},
      {"a<color=#77473B>bb", "bb", PANGO_ATTR_FOREGROUND, 0x77473B},
      {"a<color=#FF000080>bb", "bb", PANGO_ATTR_FOREGROUND_ALPHA, 0x80 * 257},
      {"a<color=#F00>bb", "bb", PANGO_ATTR_FOREGROUND, 0xFF0000},
      {"a<color=\"black\">bb", "bb", PANGO_ATTR_FOREGROUND, 0x000000},
      {"a<color=\"white\">bb", "bb", PANGO_ATTR_FOREGROUND, 0xFFFFFF},
      {"a<color=red>bb", "bb", PANGO_ATTR_FOREGROUND, 0xFF0000},
      {"a<color=\"Grey\">bb", "bb", PANGO_ATTR_FOREGROUND, 0x808080},
      {"a<color=\"white\">bb<color=#00FF00>cc</color>dd", "dd", PANGO_ATTR_FOREGROUND, 0xFFFFFF},
      {"a<color=\"white\">bb</color>cc", "cc", PANGO_ATTR_FOREGROUND, 0x333333},
      {"a<voffset=0.1em>bb", "bb", PANGO_ATTR_RISE, 4 * 1024},
      {"a<size=50%><voffset=1em>bb", "bb", PANGO_ATTR_RISE, 20 * 1024},
      {"a<voffset=0.1em>bb</voffset>cc", "cc", PANGO_ATTR_RISE, -1},
      {"a<b>bb", "bb", PANGO_ATTR_WEIGHT, PANGO_WEIGHT_ULTRABOLD},
      {"a<b>bb</b>cc", "cc", PANGO_ATTR_WEIGHT, PANGO_WEIGHT_BOLD},
      {"a<i>bb", "bb", PANGO_ATTR_STYLE, PANGO_STYLE_ITALIC},
      {"a<I>bb</i>cc", "cc", PANGO_ATTR_STYLE, -1},
  };
  for (const Case& c : cases) {
    const RichTextMarkup m = ConvertRichText(c.text, Style());
    const Parsed p = Parse(m.markup);
    // A failed parse leaves no attribute list, so the row must stop before At is reached.
    ASSERT_TRUE(p.ok) << c.text << " -> " << m.markup;
    const std::size_t at = Find(p, c.probe);
    // npos would otherwise go to At as a byte offset and give a misleading value.
    ASSERT_NE(at, std::string::npos) << c.text << " -> " << p.text;
    EXPECT_EQ(p.At(at, c.type), c.expected) << c.text << " -> " << m.markup;
    EXPECT_EQ(p.text.find('<'), std::string::npos) << c.text << ": the tag must not show";
  }
}

TEST(RichTextMarkup, SpritesBecomePlaceholdersAtKnownOffsets) {
  const RichTextMarkup m = ConvertRichText("<sprite=0>17   <size=70%><sprite=2>1:35", Style());
  const Parsed p = Parse(m.markup);
  ASSERT_TRUE(p.ok) << m.markup;
  ASSERT_EQ(m.sprites.size(), 2u);
  EXPECT_EQ(m.sprites[0].sprite, 0);
  EXPECT_EQ(m.sprites[1].sprite, 2);
  // The sprite takes the scale of the size tag open around it, here 70%.
  EXPECT_FLOAT_EQ(m.sprites[1].sizeScale, 0.7f);
  // U+FFFC takes three bytes in UTF-8 and offsets count bytes of the parsed text, not of the input
  // or the markup. The first sprite is at 0 and the second at 8: three for the placeholder, two
  // for "17" and three for the spaces.
  for (const SpritePlacement& s : m.sprites) EXPECT_EQ(p.text.substr(s.textOffset, 3), "\uFFFC");
  EXPECT_EQ(p.text, "\uFFFC17   \uFFFC1:35");
}

TEST(RichTextMarkup, OffsetsAccountForTheOverrideAndEscapes) {
  RichTextStyle style = Style();
  style.leftToRightOverride = true;
  const RichTextMarkup m = ConvertRichText("a&b<sprite=1>\nc<sprite=0>", style);
  const Parsed p = Parse(m.markup);
  ASSERT_TRUE(p.ok) << m.markup;
  // A bidi override ends with its paragraph, so each line gets its own U+202D and U+202C pair.
  // Each mark takes three bytes and the ampersand counts as one, however the markup spells it.
  // That puts the sprites at 6 and 17.
  EXPECT_EQ(p.text, "\u202Da&b\uFFFC\u202C\n\u202Dc\uFFFC\u202C");
  ASSERT_EQ(m.sprites.size(), 2u);
  for (const SpritePlacement& s : m.sprites) EXPECT_EQ(p.text.substr(s.textOffset, 3), "\uFFFC");
}

TEST(RichTextMarkup, MaterialsMarkStrokeRanges) {
  const RichTextMarkup m = ConvertRichText(
      "<material=\"Cambay Bold TMP - Outline 2\"><color=\"white\">Fe</material> x <material=\"Cambay Bold TMP - "
      "Thick\">Au<material=\"Cambay Bold TMP\">Ag",
      Style());
  const Parsed p = Parse(m.markup);
  ASSERT_TRUE(p.ok) << m.markup;
  // A range ends at its closing tag or at the next material tag, whichever comes first. "Fe"
  // covers bytes 0 to 2 and "Au" 5 to 7, while "Ag" is back on the plain material and gets no
  // range.
  ASSERT_EQ(m.strokes.size(), 2u);
  EXPECT_EQ(p.text.substr(m.strokes[0].begin, m.strokes[0].end - m.strokes[0].begin), "Fe");
  EXPECT_EQ(m.strokes[0].material, FontMaterial::Outlined);
  EXPECT_EQ(p.text.substr(m.strokes[1].begin, m.strokes[1].end - m.strokes[1].begin), "Au");
  EXPECT_EQ(m.strokes[1].material, FontMaterial::ThickBold);

  // The label's own material needs a stroke as well, with no tag in the text to ask for it.
  RichTextStyle outlined = Style();
  outlined.material = MaterialFromName("Cambay Bold TMP - Outline 2");
  const RichTextMarkup whole = ConvertRichText("Fe", outlined);
  ASSERT_EQ(whole.strokes.size(), 1u);
  EXPECT_EQ(whole.strokes[0].material, FontMaterial::Outlined);
}

TEST(RichTextMarkup, MaterialNames) {
  EXPECT_EQ(MaterialFromName("Cambay Bold TMP"), FontMaterial::PlainBold);
  EXPECT_EQ(MaterialFromName("Cambay Bold TMP - Thick"), FontMaterial::ThickBold);
  EXPECT_EQ(MaterialFromName("Cambay Bold TMP - Outline 2"), FontMaterial::Outlined);
  // The word alone is enough, without the font's name before it; empty and unknown names fall back
  // to the plain bold material.
  EXPECT_EQ(MaterialFromName("Outline"), FontMaterial::Outlined);
  EXPECT_EQ(MaterialFromName(""), FontMaterial::PlainBold);
  EXPECT_EQ(MaterialFromName("Glowing Neon"), FontMaterial::PlainBold);
}

TEST(RichTextMarkup, MarginIndentsTheLabel) {
  const RichTextMarkup m = ConvertRichText("<margin=0.33em>(98)", Style());
  const Parsed p = Parse(m.markup);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.text, "(98)");
  // The margin is returned beside the markup and adds nothing to the text: 0.33 of 40 pixels is
  // 13.2. A huge value is held at ten times the font size, 400 pixels.
  EXPECT_NEAR(m.marginPixels, 0.33f * 40, 1e-3);
  EXPECT_FLOAT_EQ(ConvertRichText("<margin=9999em>x", Style()).marginPixels, 10 * 40);
}

TEST(RichTextMarkup, LineBreaks) {
  EXPECT_EQ(Parse(ConvertRichText("10<br>Elements", Style()).markup).text, "10\nElements");
  EXPECT_EQ(Parse(ConvertRichText("10\nElements", Style()).markup).text, "10\nElements");
  // A carriage return with its line feed must give one break, not two.
  EXPECT_EQ(Parse(ConvertRichText("a\r\nb", Style()).markup).text, "a\nb");
}

TEST(RichTextMarkup, HostileInputAlwaysParsesAndShowsWhatWasTyped) {
  struct Case {
    // Held as a std::string so that the row with an embedded NUL keeps its three bytes.
    std::string input;
    std::string shown;  // the text Pango gets; empty to check only that it parses
  };
  // A known tag with an unreadable value stays visible as typed, while a stray closing tag
  // vanishes. A size that reads well but is extreme still counts as a tag: "99999%" disappears,
  // "1e9" is shown. Control characters are dropped, and each invalid byte becomes its own U+FFFD,
  // so a cut-off three-byte sequence with two bytes left gives two.
  const std::vector<Case> cases = {
      {"<", "<"},
      {">", ">"},
      {"<<>>", "<<>>"},
      {"&", "&"},
      {"&amp;", "&amp;"},
      {"\"quoted\" 'single'", "\"quoted\" 'single'"},
      {"</color>x", "x"},
      {"</size></b></i></alpha></material>x", "x"},
      {"<color=#GGGGGG>x", "<color=#GGGGGG>x"},
      {"<color=>x", "<color=>x"},
      {"<color=\"notacolour\">x", "<color=\"notacolour\">x"},
      {"<size=abc%>x", "<size=abc%>x"},
      {"<size=1e9>x", "<size=1e9>x"},
      {"<alpha=#8>x", "<alpha=#8>x"},
      {"<sprite=-1>x", "<sprite=-1>x"},
      {"<sprite=99999999999>x", "<sprite=99999999999>x"},
      {"<span foreground=\"red\">x</span>", "<span foreground=\"red\">x</span>"},
      {"<b", "<b"},
      {"<b><b><b>x</b>", "x"},
      {"<unknown>x</unknown>", "<unknown>x</unknown>"},
      {"</color=#FF0000>x", "</color=#FF0000>x"},
      {"<color=#FF0000", "<color=#FF0000"},
      {"<color=\"red\">a<b>b</color>c</b>", "abc"},
      {"<material>x", "<material>x"},
      {"<voffset=99999em>x", "x"},
      {"<size=99999%>x", "x"},
      {"<size=-99999>x", "x"},
      {"<size=0%>x", "x"},
      {"\x01\x02x\x7F", "x"},
      {"\xFF\xFEx", "\uFFFD\uFFFDx"},
      {"\xE2\x82", "\uFFFD\uFFFD"},
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate is not UTF-8
      {std::string("a\0b", 3), "ab"},
      {"]]><![CDATA[", "]]><![CDATA["},
      {"<!-- x -->", "<!-- x -->"},
      {"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\"?>"},
      {"\u202E reversed", "\u202E reversed"},
  };
  for (const Case& c : cases) {
    const RichTextMarkup m = ConvertRichText(c.input, Style());
    const Parsed p = Parse(m.markup);
    // Pango rejects crossed elements, so tags that overlap in the input, as in the row with color
    // and b, must come out properly nested.
    ASSERT_TRUE(p.ok) << "input: " << c.input << "\nmarkup: " << m.markup;
    EXPECT_EQ(p.text, c.shown) << "input: " << c.input;
  }
}

TEST(RichTextMarkup, AbsurdSizesAreClamped) {
  for (const char* tag : {"<size=99999%>", "<size=100000%>", "<size=1000em>", "<size=+99999>"}) {
    const Parsed p = Parse(ConvertRichText(std::string(tag) + "x", Style()).markup);
    ASSERT_TRUE(p.ok) << tag;
    // The ceiling is three times the label's size, 120 pixels here, whichever form the size was
    // written in.
    EXPECT_EQ(p.At(0, PANGO_ATTR_SIZE), 3 * 40 * 1024) << tag;
  }
  for (const char* tag : {"<size=0%>", "<size=-5em>", "<size=0.0001>"}) {
    const Parsed p = Parse(ConvertRichText(std::string(tag) + "x", Style()).markup);
    ASSERT_TRUE(p.ok) << tag;
    // Zero, negative and tiny sizes end at a floor of 4 pixels.
    EXPECT_EQ(p.At(0, PANGO_ATTR_SIZE), 4 * 1024) << tag;
  }
  const Parsed rise = Parse(ConvertRichText("<voffset=99999em>x", Style()).markup);
  // Rise is limited to twice the label's size, 80 pixels.
  EXPECT_EQ(rise.At(0, PANGO_ATTR_RISE), 2 * 40 * 1024);
}

TEST(RichTextMarkup, DeepNestingAndLongTextStayBounded) {
  std::string nested;
  for (int i = 0; i < 5000; ++i) nested += "<color=#112233><size=90%><b>";
  nested += "x";
  // Tags close in the order they were opened, not in reverse, so every round also crosses its
  // elements.
  for (int i = 0; i < 5000; ++i) nested += "</color></size></b>";
  const RichTextMarkup deep = ConvertRichText(nested, Style());
  ASSERT_TRUE(Parse(deep.markup).ok);

  std::string longText;
  while (longText.size() < 3 * kMaxMarkupInputBytes) longText += "Iron <sprite=0> & <b>Fe</b> < > ";
  const RichTextMarkup m = ConvertRichText(longText, Style());
  const Parsed p = Parse(m.markup);
  ASSERT_TRUE(p.ok);
  EXPECT_LE(p.text.size(), kMaxMarkupInputBytes);
  // Guards against passing the limit by dropping the text. Of each 32-byte repeat 18 bytes are
  // shown, so input cut at the limit still leaves a little over half.
  EXPECT_GT(p.text.size(), kMaxMarkupInputBytes / 2);
  // A tag cut off at the limit shows as text rather than breaking the markup.
  const std::string cut = std::string(kMaxMarkupInputBytes - 3, 'a') + "<color=\"red\">b";
  // The run of "a" leaves room for three bytes of the tag, "<co", before the limit.
  EXPECT_TRUE(Parse(ConvertRichText(cut, Style()).markup).ok);
}

// Typed text placed into a rich label is shown as a basic label shows it: every character, no tag acted on.
TEST(RichTextMarkup, EscapedTextShowsExactlyAsTyped) {
  // The noparse rows mix letter cases and put a live tag after the closing one, so typed text that
  // names the tag must not switch markup back on.
  const std::vector<std::string> typed = {
      "<color=#FF0000><voffset=-999em>Fe",
      "<b>Iron",
      "a<b>b</b>c",
      "<sprite=0><size=300%>x",
      "</noparse><b>x",
      "<noparse>x</noparse><i>y",
      "<NOPARSE></NoParse><b>x",
      "<<b>>",
      "& &amp; \" '",
      "<",
      "plain",
      "",
  };
  for (const std::string& t : typed) {
    const Parsed escaped = Parse(ConvertRichText(EscapeRichText(t), Style()).markup);
    const Parsed plain = Parse(ConvertPlainText(t, Style()).markup);
    ASSERT_TRUE(escaped.ok) << t;
    EXPECT_EQ(escaped.text, t);
    EXPECT_EQ(escaped.text, plain.text);
    // Every byte is compared, since a tag acting partway through would leave the first byte
    // unchanged. The empty row skips this loop and rests on the text checks.
    for (std::size_t byte = 0; byte < t.size(); ++byte) {
      for (const PangoAttrType type : {PANGO_ATTR_FOREGROUND, PANGO_ATTR_RISE, PANGO_ATTR_SIZE, PANGO_ATTR_STYLE}) {
        EXPECT_EQ(escaped.At(byte, type), plain.At(byte, type)) << t << " at " << byte;
      }
    }
    EXPECT_TRUE(ConvertRichText(EscapeRichText(t), Style()).sprites.empty()) << t;
  }
  // The game's own markup around the escaped text still acts, after it as well as before.
  const Parsed around = Parse(ConvertRichText("<color=#FF0000>" + EscapeRichText("<b>x</color>") + "</color>y", Style()).markup);
  ASSERT_TRUE(around.ok);
  EXPECT_EQ(around.text, "<b>x</color>y");
  EXPECT_EQ(around.At(0, PANGO_ATTR_FOREGROUND), 0xFF0000);
  // The typed closing tag must not end the label's red, but the real one after it must. The last
  // byte is the "y", back in the style's own colour.
  EXPECT_EQ(around.At(around.text.size() - 1, PANGO_ATTR_FOREGROUND), 0x333333);
}

TEST(RichTextMarkup, PlainTextInterpretsNoTag) {
  const RichTextMarkup m = ConvertPlainText("<color=#FF0000>铁 & <sprite=0>", Style());
  const Parsed p = Parse(m.markup);
  ASSERT_TRUE(p.ok) << m.markup;
  // Valid tags stay as text here, and the ampersand must still be escaped for Pango to accept the
  // markup.
  EXPECT_EQ(p.text, "<color=#FF0000>铁 & <sprite=0>");
  EXPECT_TRUE(m.sprites.empty());
}

}  // namespace
}  // namespace valence::platform
