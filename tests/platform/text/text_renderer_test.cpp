// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/text_renderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "catalogue/element_translations.h"
#include "platform/font/cjk_face.h"
#include "platform/text/inline_icons.h"
#include "platform/text/text_services.h"

namespace valence::platform {
namespace {

class TextRendererTest : public ::testing::Test {
 protected:
  static TextLabel Label(std::string text, LabelKind kind = LabelKind::Rich) {
    TextLabel label;
    label.kind = kind;
    label.text = std::move(text);
    label.fontSize = 40;
    return label;
  }

  struct Ink {
    int count = 0;
    int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
  };

  int InkPixels(const TextLabel& label, Vector2 box, TextMetrics* metrics = nullptr) {
    return InkOf(label, box, metrics).count;
  }

  // Draws into a fresh white surface and finds the pixels that are not white.
  Ink InkOf(const TextLabel& label, Vector2 box, TextMetrics* metrics = nullptr) {
    const int w = static_cast<int>(box.x), h = static_cast<int>(box.y);
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), &cairo_destroy);
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    const TextMetrics m = renderer.Draw(cr.get(), label, box, 1);
    if (metrics) *metrics = m;
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    Ink ink;
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      for (int x = 0; x < w; ++x) {
        if ((row[x] & 0xFFFFFFu) == 0xFFFFFFu) continue;
        ++ink.count;
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
      }
    }
    return ink;
  }

  // The pixels the label draws on white.
  std::vector<std::uint32_t> Pixels(const TextLabel& label, Vector2 box) {
    const int w = static_cast<int>(box.x), h = static_cast<int>(box.y);
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), &cairo_destroy);
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    renderer.Draw(cr.get(), label, box, 1);
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      pixels.insert(pixels.end(), row, row + w);
    }
    return pixels;
  }

  TextRenderer renderer;
};

TEST_F(TextRendererTest, EveryScriptRendersWithKnownGlyphs) {
  const std::vector<std::string> samples = {
      "Iron Hydrogen Ölçü Ñandú ça",         // Latin with accents
      "Железо Моско́вий Ёё",                  // Cyrillic with a stress mark
      ShapeArabic("حديد هيدروجين (Fe) 26", false, true),
      ShapeArabic("كَرْبُون", true, true),
      "铁 氢 鿔 鉨 镆 鿬",                      // Chinese, also the newest element characters
      "鐵 氫 鉨 鏌",
      "鉄 すいそ カーボン",                       // Japanese
      "철 수소 오가네손",                          // Hangul
      "\u0661\u066B\u0660\u0660\u0668 \u066A",  // Arabic-Indic digits and the separator and percent sign
  };
  for (const std::string& text : samples) {
    for (const LabelKind kind : {LabelKind::Rich, LabelKind::Basic}) {
      const TextMetrics m = renderer.Measure(Label(text, kind), {2000, 200}, 1);
      EXPECT_EQ(m.unknownGlyphs, 0) << text;
      EXPECT_GT(m.extent.x, 0) << text;
    }
  }
  // The count is real: a private-use character has no glyph in any font.
  EXPECT_GT(renderer.Measure(Label("\uE000\uE001"), {2000, 200}, 1).unknownGlyphs, 0);
}

TEST_F(TextRendererTest, ShapedArabicIsNotReorderedASecondTime) {
  // Shaped "iron 26" is visual: digits on the left, the word on the right. A layout that reordered it
  // again would move the (red) digits to the right of the (black) word.
  const std::string shaped = ShapeArabic("حديد 26", false, true);
  const std::size_t space = shaped.find(' ');
  ASSERT_NE(space, std::string::npos);
  TextLabel label = Label("<color=#FF0000>" + shaped.substr(0, space) + "</color><color=#000000>" +
                          shaped.substr(space) + "</color>");
  label.alignment = TextAlignment::Left;
  const Vector2 box{400, 80};
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 80), &cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), &cairo_destroy);
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  EXPECT_EQ(renderer.Draw(cr.get(), label, box, 1).unknownGlyphs, 0);
  cairo_surface_flush(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  int redMax = -1, blackMin = 1 << 20;
  for (int y = 0; y < 80; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface.get()));
    for (int x = 0; x < 400; ++x) {
      const unsigned r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, b = row[x] & 0xFF;
      if (r > 200 && g < 60 && b < 60) redMax = std::max(redMax, x);
      if (r < 60 && g < 60 && b < 60) blackMin = std::min(blackMin, x);
    }
  }
  ASSERT_GE(redMax, 0);
  EXPECT_LT(redMax, blackMin);
}

TEST_F(TextRendererTest, AutoSizeShrinksLongTextIntoASmallBox) {
  TextLabel label = Label("Name → Atomic Number, Atomic Symbol and Atomic Weight of every element");
  label.autoSize = true;
  label.fontSizeMax = 80;
  label.fontSizeMin = 10;
  const TextMetrics small = renderer.Measure(label, {300, 80}, 1);
  EXPECT_LT(small.fontSize, 40);
  EXPECT_GE(small.fontSize, 10);
  EXPECT_LE(small.extent.x, 300.5f);
  EXPECT_LE(small.extent.y, 80.5f);
  // Shrinking stops at the largest size that fits: a little larger no longer does.
  TextLabel larger = label;
  larger.autoSize = false;
  larger.fontSize = small.fontSize * 1.1f;
  EXPECT_GT(renderer.Measure(larger, {300, 80}, 1).extent.y, 80.0f);

  const TextMetrics roomy = renderer.Measure(label, {3000, 400}, 1);
  EXPECT_FLOAT_EQ(roomy.fontSize, 80);
}

TEST_F(TextRendererTest, AutoSizeShrinksAWordRatherThanBreakingIt) {
  TextLabel label = Label("Rutherfordium");
  label.autoSize = true;
  label.fontSizeMax = 60;
  label.fontSizeMin = 5;
  const TextMetrics m = renderer.Measure(label, {150, 200}, 1);
  EXPECT_LE(m.extent.x, 150.5f);
  EXPECT_LT(m.extent.y, m.fontSize * 2) << "one line";
}

// Names in boxes of every width around their fitting size, at the screen scales the game runs at: the
// size found by bisection lands right at the box's edge, where a layout could still cut the word.
TEST_F(TextRendererTest, AutoSizedNamesStayWholeAtEveryBoxWidth) {
  for (const char* name : {"Beryllium", "Бериллий", "ストロンチウム"}) {
    for (const float pixelsPerUnit : {1.0f, 1.2188f}) {
      for (float width = 100; width <= 190; width += 7.5f) {
        TextLabel label = Label(name);
        label.autoSize = true;
        label.fontSizeMax = 45;
        label.fontSizeMin = 12;
        const TextMetrics m = renderer.Measure(label, {width, 60}, pixelsPerUnit);
        ASSERT_LT(m.extent.y, m.fontSize * 1.9f) << name << " cut into lines in a box " << width << " wide at "
                                                 << pixelsPerUnit << " pixels a unit";
      }
    }
  }
  // Too narrow even at the smallest size: the word overflows whole rather than breaking.
  for (const char* name : {"Beryllium", "Бериллий"}) {
    TextLabel label = Label(name);
    label.autoSize = true;
    label.fontSizeMax = 45;
    label.fontSizeMin = 12;
    const TextMetrics m = renderer.Measure(label, {30, 60}, 1);
    EXPECT_LT(m.extent.y, m.fontSize * 1.9f) << name;
  }
}

// Fitting counts the ink as well as the advances: a name whose last letter reaches past its advance
// (Wasserstoff's f) shrinks until that letter is inside the box too.
TEST_F(TextRendererTest, AutoSizedNamesKeepTheirInkInsideTheBox) {
  using T = ElementTranslations;
  for (const T::NameList* list : {&T::elementsGerman, &T::elementsEnglish, &T::elementsRussian, &T::elementsFrench}) {
    // The past-results caption (one line) and the quiz's secondary name (wrapping), at the screen scales
    // of 1920x1080 and 2340x1080.
    for (const auto& [box, wrap, pixelsPerUnit] : {std::tuple{Vector2{196, 48}, false, 1.0f},
                                                   std::tuple{Vector2{196, 48}, false, 1.2188f},
                                                   std::tuple{Vector2{160, 56}, true, 1.0f},
                                                   std::tuple{Vector2{160, 56}, true, 1.0535f}}) {
      for (const std::string_view name : *list) {
        TextLabel label = Label(std::string(name));
        label.autoSize = true;
        label.fontSizeMax = wrap ? 37.5f : 34;
        label.fontSizeMin = wrap ? 12 : 16;
        label.wrap = wrap;
        const TextMetrics m = renderer.Measure(label, box, pixelsPerUnit);
        if (m.fontSize <= label.fontSizeMin) continue;  // at the minimum a name may overflow
        const float boxPixels = box.x * pixelsPerUnit;
        EXPECT_GE(m.ink.x, -0.5f) << name << " at " << pixelsPerUnit << (wrap ? ", wrapping" : "");
        EXPECT_LE(m.ink.x + m.ink.width, boxPixels + 0.5f) << name << " at " << pixelsPerUnit << (wrap ? ", wrapping" : "");
      }
    }
  }
}

TEST_F(TextRendererTest, AutoSizeStopsAtTheMinimum) {
  TextLabel label = Label(std::string(400, 'W'));
  label.autoSize = true;
  label.fontSizeMax = 60;
  label.fontSizeMin = 20;
  EXPECT_FLOAT_EQ(renderer.Measure(label, {100, 30}, 1).fontSize, 20);
  label.fontSizeMin = 90;  // a range upside down still yields a size within it
  EXPECT_FLOAT_EQ(renderer.Measure(label, {100, 30}, 1).fontSize, 60);
}

TEST_F(TextRendererTest, SizeScalesWithPixelsPerUnit) {
  const TextLabel label = Label("Gold");
  const TextMetrics one = renderer.Measure(label, {1000, 200}, 1);
  const TextMetrics two = renderer.Measure(label, {1000, 200}, 2);
  EXPECT_FLOAT_EQ(two.fontSize, one.fontSize);
  EXPECT_NEAR(two.extent.x, one.extent.x, one.extent.x * 0.05f);  // reference units stay the same
}

TEST_F(TextRendererTest, BasicLabelsShowTagsAsText) {
  const TextMetrics rich = renderer.Measure(Label("<size=50%>Au"), {2000, 200}, 1);
  const TextMetrics basic = renderer.Measure(Label("<size=50%>Au", LabelKind::Basic), {2000, 200}, 1);
  EXPECT_GT(basic.extent.x, rich.extent.x * 3);
}

TEST_F(TextRendererTest, HostileMarkupDrawsWithinItsBox) {
  for (const char* text : {"<size=100000%>W", "<voffset=99999em>W", "<<>>&</color>", "<sprite=7>", "<margin=1e9em>x"}) {
    TextLabel label = Label(text);
    label.autoSize = true;
    label.fontSizeMax = 40;
    label.fontSizeMin = 10;
    TextMetrics m;
    InkPixels(label, {200, 100}, &m);
    EXPECT_LE(m.extent.y, 400) << text;
    EXPECT_EQ(m.unknownGlyphs, 0) << text;
  }
}

TEST_F(TextRendererTest, DrawsSpritesOutlinesAndOpacity) {
  const int plain = InkPixels(Label("Fe"), {200, 80});
  EXPECT_GT(plain, 50);
  EXPECT_GT(InkPixels(Label("<material=\"Cambay Bold TMP - Outline 2\">Fe"), {200, 80}), plain);
  EXPECT_GT(InkPixels(Label("<material=\"Cambay Bold TMP - Thick\">Fe"), {200, 80}), plain);
  for (const int sprite : {0, 1, 2}) {
    const std::string text = "<sprite=" + std::to_string(sprite) + ">";
    EXPECT_GT(InkPixels(Label(text), {200, 80}), 20) << text;
  }
  TextLabel arrows = Label("<sprite=0>");
  arrows.spriteSet = SpriteSet::Arrows;
  EXPECT_GT(InkPixels(arrows, {200, 80}), 20);
  TextLabel hidden = Label("<alpha=#00>Fe");
  EXPECT_EQ(InkPixels(hidden, {200, 80}), 0);
}

// Ink of a surface drawn on a clear one: how much, where and its strongest colour (premultiplied ARGB).
struct IconInk {
  int count = 0, left = 0, right = 0;  // pixels, and those in the left and the right half
  std::uint32_t strongest = 0;
};

IconInk DrawIcon(SpriteSet set, int index, const double rgba[4], int size = 48) {
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size), &cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), &cairo_destroy);
  DrawInlineIcon(cr.get(), set, index, 0, 0, size, rgba);
  cairo_surface_flush(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  IconInk ink;
  for (int y = 0; y < size; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < size; ++x) {
      if (row[x] == 0) continue;
      ++ink.count;
      ++(2 * x < size ? ink.left : ink.right);
      if ((row[x] >> 24) > (ink.strongest >> 24)) ink.strongest = row[x];
    }
  }
  return ink;
}

// The window and the page draw a label's icons with one set of drawings: each in its colour, the arrows
// pointing their way, the text's alpha on all of them, nothing for an icon the set lacks.
TEST(InlineIcons, EachIconHasItsColourAndDirection) {
  const double blue[4] = {0, 0, 1, 1};
  const struct {
    SpriteSet set;
    int index;
    std::uint32_t colour;  // of the stroke's solid middle
  } cases[] = {
      {SpriteSet::AnswerIcons, 0, 0xFF4CB04F},  // tick, green (0.30, 0.69, 0.31)
      {SpriteSet::AnswerIcons, 1, 0xFFE64C42},  // cross, red (0.90, 0.30, 0.26)
      {SpriteSet::AnswerIcons, 2, 0xFF0000FF},  // clock, the text's
      {SpriteSet::Arrows, 0, 0xFF0000FF},
      {SpriteSet::Arrows, 1, 0xFF0000FF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.set)) + "/" + std::to_string(c.index));
    const IconInk ink = DrawIcon(c.set, c.index, blue);
    EXPECT_GT(ink.count, 100);
    EXPECT_EQ(ink.strongest, c.colour);
    const double half[4] = {0, 0, 1, 0.5};
    EXPECT_NEAR(static_cast<double>(DrawIcon(c.set, c.index, half).strongest >> 24), 128, 1);
  }
  // The arrowheads weigh on the side they point to.
  EXPECT_GT(DrawIcon(SpriteSet::Arrows, 0, blue).right, DrawIcon(SpriteSet::Arrows, 0, blue).left + 50);
  EXPECT_GT(DrawIcon(SpriteSet::Arrows, 1, blue).left, DrawIcon(SpriteSet::Arrows, 1, blue).right + 50);
  for (const auto& [set, index] : {std::pair{SpriteSet::AnswerIcons, 3}, std::pair{SpriteSet::Arrows, 2},
                                   std::pair{SpriteSet::AnswerIcons, -1}}) {
    EXPECT_EQ(DrawIcon(set, index, blue).count, 0) << index;
  }
}

// A label's icons take its colour where they have none of their own.
TEST_F(TextRendererTest, IconsTakeTheLabelsColour) {
  for (const auto& [text, set] : {std::pair{"<sprite=2>", SpriteSet::AnswerIcons}, std::pair{"<sprite=0>", SpriteSet::Arrows}}) {
    TextLabel label = Label(text);
    label.spriteSet = set;
    label.color = {0, 0, 1, 1};
    const std::vector<std::uint32_t> pixels = Pixels(label, {120, 80});
    int blue = 0, other = 0;
    for (const std::uint32_t p : pixels) {
      if (p == 0xFFFFFFFFu) continue;
      // On white, blue ink keeps the blue channel full and lowers red and green alike.
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      ++(b == 0xFF && r == g ? blue : other);
    }
    EXPECT_GT(blue, 50) << text;
    EXPECT_EQ(other, 0) << text;
  }
}

// The thick style strokes Latin letters; Han, kana and Hangul keep the face's own bold, as a stroke would
// fill their narrow counters.
TEST_F(TextRendererTest, ThickStyleKeepsDenseScriptsInTheirOwnBold) {
  const std::string thick = "<material=\"Cambay Bold TMP - Thick\">";
  for (const char* dense : {"鉄", "ベリリウム", "철"}) {
    EXPECT_EQ(InkPixels(Label(thick + dense), {300, 80}), InkPixels(Label(dense), {300, 80})) << dense;
  }
  EXPECT_GT(InkPixels(Label(thick + "Fe"), {300, 80}), InkPixels(Label("Fe"), {300, 80}));
}

TEST(CjkFace, TheLanguageDecidesAndTheScriptOnlyWithoutOne) {
  const struct {
    const char* language;
    const char* text;
    CjkFace face;
  } cases[] = {
      {"Japanese", "日本語", CjkFace::JP},   {"Japanese", "水素", CjkFace::JP},  {"Japanese", "鉄", CjkFace::JP},
      {"ChineseTraditional", "設定", CjkFace::TC}, {"ChineseSimplified", "设置", CjkFace::SC},
      {"Korean", "金", CjkFace::KR},        {"Korean", "한국어", CjkFace::KR},
      {"ChineseTraditional", "ひらがな", CjkFace::TC},  // the language wins over the script
      {"", "ひらがな", CjkFace::JP},         {"", "カタカナ", CjkFace::JP},      {"", "한국어", CjkFace::KR},
      {"", "設定", CjkFace::SC},             {"English", "日本語", CjkFace::SC}, {"", "", CjkFace::SC},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CjkFaceFor(c.language, c.text), c.face) << c.language << " " << c.text;
  }
  EXPECT_STREQ(CjkFamily(CjkFace::JP), "Noto Sans CJK JP");
  EXPECT_STREQ(CjkFamily(CjkFace::KR), "Noto Sans CJK KR");
  EXPECT_STREQ(CjkFamily(CjkFace::SC), "Noto Sans CJK SC");
  EXPECT_STREQ(CjkFamily(CjkFace::TC), "Noto Sans CJK TC");
}

// Han characters are drawn in the face of the label's language, not guessed from the script: the same
// characters come out differently in the faces whose forms differ, and alike where only the language
// was given twice.
TEST_F(TextRendererTest, HanCharactersTakeTheFaceOfTheLabelsLanguage) {
  const auto drawn = [&](const char* text, const char* language) {
    TextLabel label = Label(text);
    label.language = language;
    return Pixels(label, {300, 90});
  };
  const struct {
    const char* text;
    const char* language;
    const char* other;  // a language whose face draws these characters otherwise
  } cases[] = {
      {"說選鐵", "ChineseTraditional", "ChineseSimplified"},
      {"說選鐵", "ChineseTraditional", ""},  // by the script alone it would be the Simplified face
      {"設定", "ChineseTraditional", "Japanese"},
      {"直骨", "Japanese", "ChineseSimplified"},
      {"直骨", "Japanese", ""},
      {"直骨", "Korean", "ChineseSimplified"},
      {"直骨", "ChineseTraditional", "Japanese"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(drawn(c.text, c.language), drawn(c.text, c.other)) << c.text << " in " << c.language << " / " << c.other;
  }
  // Kana still choose the Japanese face when no language is given, and Latin text is the same in any.
  EXPECT_EQ(drawn("直ひ", ""), drawn("直ひ", "Japanese"));
  EXPECT_EQ(drawn("Iron", "ChineseTraditional"), drawn("Iron", ""));
}

TEST_F(TextRendererTest, AlignmentAndMarginsPlaceTheText) {
  const Vector2 box{400, 200};
  auto inkAt = [&](TextAlignment alignment, Margins margin = {}) {
    TextLabel label = Label("Fe");
    label.alignment = alignment;
    label.margin = margin;
    return InkOf(label, box);
  };
  const Ink topLeft = inkAt(TextAlignment::TopLeft);
  const Ink center = inkAt(TextAlignment::Center);
  const Ink bottomRight = inkAt(TextAlignment::BottomRight);
  EXPECT_LT(topLeft.minX, 10);
  EXPECT_LT(topLeft.minY, 25);
  EXPECT_GT(bottomRight.maxX, 390);
  EXPECT_GT(bottomRight.maxY, 160);
  EXPECT_NEAR((center.minX + center.maxX) / 2.0, 200, 6);
  EXPECT_NEAR((center.minY + center.maxY) / 2.0, 100, 12);
  const Ink indented = inkAt(TextAlignment::TopLeft, {50, 30, 0, 0});
  EXPECT_NEAR(indented.minX - topLeft.minX, 50, 1);
  EXPECT_NEAR(indented.minY - topLeft.minY, 30, 1);
  TextLabel tagged = Label("<margin=1em>Fe");
  tagged.alignment = TextAlignment::Left;
  EXPECT_NEAR(InkOf(tagged, box).minX - topLeft.minX, 40, 1);
}

TEST_F(TextRendererTest, WrapsToTheBoxWidth) {
  TextLabel label = Label("Atomic Weight Atomic Number Atomic Symbol");
  const TextMetrics wide = renderer.Measure(label, {2000, 400}, 1);
  const TextMetrics narrow = renderer.Measure(label, {300, 400}, 1);
  EXPECT_LE(narrow.extent.x, 300.5f);
  EXPECT_GT(narrow.extent.y, wide.extent.y * 2);
  label.wrap = false;
  EXPECT_FLOAT_EQ(renderer.Measure(label, {300, 400}, 1).extent.y, wide.extent.y);
}

TEST_F(TextRendererTest, EveryElementNameOfEveryLanguageHasGlyphs) {
  using T = ElementTranslations;
  const std::vector<const T::NameList*> lists = {
      &T::elementsEnglish,    &T::elementsEnglishAmerican,    &T::elementsGerman,
      &T::elementsSpanish,    &T::elementsFrench,             &T::elementsJapanese,
      &T::elementsChineseTraditional, &T::elementsChineseSimplified, &T::elementsPortuguese,
      &T::elementsKorean,     &T::elementsRussian,            &T::elementsItalian,
      &T::elementsArabic,     &T::elementsIndonesian,
  };
  // One label per list keeps the run short; a bad glyph in any name still counts.
  for (const T::NameList* list : lists) {
    std::string all;
    for (const std::string_view name : *list) {
      all += name;
      all += '\n';
    }
    EXPECT_EQ(renderer.Measure(Label(all), {4000, 8000}, 1).unknownGlyphs, 0) << list->front();
    EXPECT_EQ(renderer.Measure(Label(all, LabelKind::Basic), {4000, 8000}, 1).unknownGlyphs, 0) << list->front();
  }
  std::string shaped;
  for (const std::string_view name : T::elementsArabic) {
    shaped += "<material=\"Cambay Bold TMP\"><color=\"black\">" + ShapeArabic(name, false, true) + "\n";
  }
  EXPECT_EQ(renderer.Measure(Label(shaped), {4000, 8000}, 1).unknownGlyphs, 0);
}

}  // namespace
}  // namespace valence::platform
