// SPDX-License-Identifier: GPL-3.0-or-later
// The window's text layouts break lines where the page's do: Pango's own breaks are cut down to ICU's
// (pango_line_breaks.h), and on every text the game shows, in all fourteen languages, Pango then allows
// exactly ICU's breaks, none fewer (Pango cannot be given a break its rules refuse: ICU 72 allows one
// before ".5" after a space, Pango does not; no text of the game has such a place). Equal break opportunities make equal lines at any width, so this
// holds at the widths the labels are set to; the layout walk checks those screens' wrapped lines.

#include "platform/text/pango_line_breaks.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/line_breaks.h"
#include "platform/text/rich_text_markup.h"
#include "platform/text/text_renderer.h"
#include "tools/shown_texts.h"

namespace valence::platform {
namespace {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
struct AttrListUnref {
  void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};

// A layout of the label text as the renderer makes it: the converter's markup, parsed.
class Layouts {
 public:
  std::unique_ptr<PangoLayout, GObjectUnref> Make(std::string_view labelText) {
    const RichTextMarkup markup = ConvertRichText(labelText, RichTextStyle{});
    PangoAttrList* attrs = nullptr;
    char* text = nullptr;
    EXPECT_TRUE(pango_parse_markup(markup.markup.c_str(), -1, 0, &attrs, &text, nullptr, nullptr)) << labelText;
    std::unique_ptr<PangoAttrList, AttrListUnref> ownedAttrs(attrs);
    std::unique_ptr<PangoLayout, GObjectUnref> layout(pango_layout_new(context_.get()));
    pango_layout_set_text(layout.get(), text ? text : "", -1);
    if (attrs) pango_layout_set_attributes(layout.get(), attrs);
    g_free(text);
    return layout;
  }

 private:
  std::unique_ptr<PangoFontMap, GObjectUnref> fontMap_{pango_cairo_font_map_new()};
  std::unique_ptr<PangoContext, GObjectUnref> context_{pango_font_map_create_context(fontMap_.get())};
};

std::string Marked(std::string_view text, const std::vector<std::size_t>& breaks) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (next < breaks.size() && breaks[next] == i) {
      out += '|';
      ++next;
    }
    out += text[i];
  }
  return out;
}

TEST(WindowLineBreaks, PangoBreaksExactlyWhereIcuDoesOnEveryShownText) {
  Layouts layouts;
  LineBreaker breaker;
  int texts = 0, tailored = 0;
  std::string differing;
  for (const ShownText& shown : ShownTexts()) {
    auto layout = layouts.Make(shown.text);
    const std::string plain = pango_layout_get_text(layout.get());
    const std::vector<std::size_t> icu = breaker.Opportunities(plain, shown.language);
    if (LayoutLineBreaks(layout.get()) != icu) ++tailored;
    FollowLineBreaks(layout.get(), icu);
    const std::vector<std::size_t> pango = LayoutLineBreaks(layout.get());
    ++texts;
    if (pango != icu) {
      differing += std::string(shown.language) + "  ICU " + Marked(plain, icu) + "  Pango " + Marked(plain, pango) + "\n";
    }
  }
  EXPECT_GT(texts, 14 * 118);
  EXPECT_EQ(differing, "");
  std::cout << texts << " texts, " << tailored << " with Pango's own breaks cut down to ICU's\n";
}

TEST(WindowLineBreaks, PangosOwnBreaksThatIcuRefusesAreTakenAway) {
  Layouts layouts;
  // Pango breaks after a hyphen that starts a word and before the digit after a full stop; ICU does not.
  const std::string text = "\u202DMasse, \u2010Wert a.5 kg\u202C";
  auto layout = layouts.Make("<color=#112233>Masse</color>, \u2010Wert a.5 kg");
  ASSERT_EQ(pango_layout_get_text(layout.get()), text);
  const std::vector<std::size_t> icu = LineBreakOpportunities(text, "German");
  EXPECT_EQ(Marked(text, icu), "\u202DMasse, |\u2010Wert |a.5 |kg\u202C");
  EXPECT_EQ(Marked(text, LayoutLineBreaks(layout.get())), "\u202DMasse, |\u2010|Wert |a.|5 |kg\u202C");
  FollowLineBreaks(layout.get(), icu);
  EXPECT_EQ(Marked(text, LayoutLineBreaks(layout.get())), Marked(text, icu));
  // The markup's attributes stay.
  bool coloured = false;
  PangoAttrIterator* it = pango_attr_list_get_iterator(pango_layout_get_attributes(layout.get()));
  do {
    coloured = coloured || pango_attr_iterator_get(it, PANGO_ATTR_FOREGROUND) != nullptr;
  } while (pango_attr_iterator_next(it));
  pango_attr_iterator_destroy(it);
  EXPECT_TRUE(coloured);
}

// Every line of a wrapped label starts where ICU allows, at every width where no word had to be cut.
TEST(WindowLineBreaks, WrappedLabelsStartTheirLinesWhereIcuAllows) {
  struct Sample {
    const char* language;
    const char* text;
  };
  const Sample samples[] = {
      {"Japanese", "元素を選んで、次へ進む。水素とヘリウム、「リチウム」。シャッターを押す。"},
      {"ChineseSimplified", "选择元素，下一步。氢和氦（第１族）。"},
      {"Korean", "원소 이름을 입력하세요. (예: 수소)"},
      {"German", "Masse, \u2010Wert a.5 kg und Sauerstoff-Atom"},
  };
  TextRenderer renderer;
  int wrapped = 0;
  for (const Sample& s : samples) {
    TextLabel label;
    label.kind = LabelKind::Basic;
    label.text = s.text;
    label.language = s.language;
    label.fontSize = 40;
    label.alignment = TextAlignment::TopLeft;
    const std::vector<std::size_t> icu = LineBreakOpportunities(label.text, s.language);
    for (float width = 80; width <= 800; width += 10) {
      if (renderer.Measure(label, {width, 10000}, 1).cutInsideWord) continue;
      const std::vector<std::string> lines = renderer.Lines(label, {width, 10000}, 1);
      std::string joined;
      for (const std::string& line : lines) {
        if (!joined.empty()) {
          EXPECT_TRUE(std::binary_search(icu.begin(), icu.end(), joined.size()))
              << s.language << " at " << width << ": a line starts at \"" << line << "\"";
        }
        joined += line;
      }
      EXPECT_EQ(joined, label.text);
      if (lines.size() > 1) ++wrapped;
    }
  }
  EXPECT_GT(wrapped, 100);
}

}  // namespace
}  // namespace valence::platform
