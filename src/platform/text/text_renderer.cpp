// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/text_renderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/font/cjk_face.h"
#include "platform/font/font_configuration.h"
#include "platform/text/inline_icons.h"
#include "platform/text/line_breaks.h"
#include "platform/text/pango_line_breaks.h"
#include "platform/text/rich_text_markup.h"

namespace valence::platform {
namespace {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct FontDescriptionFree {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
struct AttrListUnref {
  void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
struct GFree {
  void operator()(void* p) const { g_free(p); }
};
struct LayoutIterFree {
  void operator()(PangoLayoutIter* iter) const { pango_layout_iter_free(iter); }
};
struct GlyphStringFree {
  void operator()(PangoGlyphString* glyphs) const { pango_glyph_string_free(glyphs); }
};
struct FontOptionsDestroy {
  void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};

constexpr float kMaxFontSize = 1000;  // reference units; a label never needs more
// Text is laid out at this size and drawn scaled to the size asked for. Without hinting, outlines and
// advances scale linearly, so the layout is the same; and every size shares one font per face, where
// each new size would cost Pango a new font with its metrics (most of the time a new label took).
constexpr double kLayoutPixels = 64;
constexpr double kFitStepPixels = 0.5;  // auto-size picks sizes on this grid below the largest
constexpr double kNominalLineEm = 1.4;  // a line of the Latin face is about 1.36 em high
constexpr double kFitSlackPixels = 0.5;
constexpr double kSpriteAscent = 0.8;  // of the sprite's em square, above the baseline
constexpr double kThickStrokeEm = 0.06;
constexpr double kOutlineStrokeEm = 0.18;

// A sprite's code in its shape attribute: set and index, never 0.
constexpr unsigned kSpriteSetShift = 16;

double ToPixels(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

void SourceRgba(cairo_t* cr, double& r, double& g, double& b, double& a) {
  r = g = b = 0;
  a = 1;
  cairo_pattern_t* source = cairo_get_source(cr);
  if (cairo_pattern_get_type(source) == CAIRO_PATTERN_TYPE_SOLID) cairo_pattern_get_rgba(source, &r, &g, &b, &a);
}

void RenderShape(cairo_t* cr, PangoAttrShape* attr, gboolean doPath, gpointer) {
  if (doPath) return;
  const auto code = GPOINTER_TO_UINT(attr->data);
  if (code == 0) return;
  const auto set = static_cast<SpriteSet>((code >> kSpriteSetShift) & 0xFFu);
  const int index = static_cast<int>((code & 0xFFFFu) - 1);
  double x = 0, y = 0;
  cairo_get_current_point(cr, &x, &y);
  const double size = ToPixels(attr->logical_rect.width);
  double rgba[4];
  SourceRgba(cr, rgba[0], rgba[1], rgba[2], rgba[3]);
  DrawInlineIcon(cr, set, index, x + ToPixels(attr->logical_rect.x), y + ToPixels(attr->logical_rect.y), size, rgba);
}

PangoAlignment HorizontalAlignment(TextAlignment a) {
  switch (a) {
    case TextAlignment::TopLeft:
    case TextAlignment::Left:
    case TextAlignment::BottomLeft:
      return PANGO_ALIGN_LEFT;
    case TextAlignment::TopRight:
    case TextAlignment::Right:
    case TextAlignment::BottomRight:
      return PANGO_ALIGN_RIGHT;
    default:
      return PANGO_ALIGN_CENTER;
  }
}

// 0 top, 1 middle, 2 bottom.
int VerticalAlignment(TextAlignment a) { return static_cast<int>(a) / 3; }

// Fonts for Latin, Cyrillic and Arabic first; then the CJK face of the text's language.
std::string FamiliesFor(std::string_view language, std::string_view text) {
  return std::string("Noto Sans, Noto Sans Arabic, ") + CjkFamily(CjkFaceFor(language, text));
}

}  // namespace

// A font map reads fontconfig's current configuration when it is made: the game's fonts go in first.
PangoFontMap* NewFontMap() {
  UseGameFontsOnly();
  return pango_cairo_font_map_new();
}

struct TextRenderer::Impl {
  GObjectPtr<PangoFontMap> fontMap{NewFontMap()};
  GObjectPtr<PangoContext> context{pango_font_map_create_context(fontMap.get())};
  LineBreaker lineBreaker;
  // The last text's break opportunities: auto-size lays the same text out at many sizes.
  std::string breaksText, breaksLanguage;
  std::vector<std::size_t> breaks;

  Impl() {
    // At 72 dpi a point is a pixel, so the markup's sizes are device pixels.
    pango_cairo_context_set_resolution(context.get(), 72);
    std::unique_ptr<cairo_font_options_t, FontOptionsDestroy> options(cairo_font_options_create());
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context.get(), options.get());
    pango_cairo_context_set_shape_renderer(context.get(), RenderShape, nullptr, nullptr);
    pango_context_set_base_dir(context.get(), PANGO_DIRECTION_LTR);
    // Positions rounded at the layout size would land off the pixel grid once scaled.
    pango_context_set_round_glyph_positions(context.get(), FALSE);
  }

  // Lengths are in layout pixels (the text at kLayoutPixels); `scale` takes them to device pixels.
  struct Laid {
    GObjectPtr<PangoLayout> layout;
    RichTextMarkup markup;
    double fontPixels = 0;  // the size shown, device pixels
    double scale = 1;       // device pixels per layout pixel
    double offsetX = 0;  // where the layout's origin goes in the box
    double offsetY = 0;
    double width = 0;    // logical size
    double height = 0;
    double availWidth = 0;  // the box inside its margins
    double availHeight = 0;
    bool fits = true;
  };

  const std::vector<std::size_t>& BreaksOf(std::string_view text, const std::string& language) {
    if (text != breaksText || language != breaksLanguage) {
      breaks = lineBreaker.Opportunities(text, language);
      breaksText = text;
      breaksLanguage = language;
    }
    return breaks;
  }

  Laid Lay(const TextLabel& label, Vector2 box, float pixelsPerUnit, float fontSize, float opacity,
           PangoWrapMode wrapMode) {
    Laid laid;
    laid.fontPixels = std::max(0.01, static_cast<double>(fontSize) * pixelsPerUnit);
    laid.scale = laid.fontPixels / kLayoutPixels;
    const double unit = pixelsPerUnit / laid.scale;  // layout pixels per reference unit
    RichTextStyle style;
    style.color = label.color;
    style.color.a = std::clamp(label.color.a * opacity, 0.0f, 1.0f);
    style.fontSizePixels = static_cast<float>(kLayoutPixels);
    style.pixelsPerUnit = static_cast<float>(unit);
    style.material = MaterialFromName(label.material);
    laid.markup = label.IsRich() ? ConvertRichText(label.text, style) : ConvertPlainText(label.text, style);

    PangoAttrList* rawAttrs = nullptr;
    char* rawText = nullptr;
    if (!pango_parse_markup(laid.markup.markup.c_str(), -1, 0, &rawAttrs, &rawText, nullptr, nullptr)) {
      // Cannot happen with the converter's output; show the text as typed rather than nothing.
      laid.markup = ConvertPlainText(label.text, style);
      if (!pango_parse_markup(laid.markup.markup.c_str(), -1, 0, &rawAttrs, &rawText, nullptr, nullptr)) {
        rawAttrs = pango_attr_list_new();
        rawText = g_strdup("");
        laid.markup = {};
      }
    }
    std::unique_ptr<PangoAttrList, AttrListUnref> attrs(rawAttrs);
    std::unique_ptr<char, GFree> text(rawText);
    const std::string_view plain(text.get());

    for (const SpritePlacement& sprite : laid.markup.sprites) {
      if (plain.substr(sprite.textOffset, 3) != "\uFFFC") continue;
      const double em = kLayoutPixels * sprite.sizeScale;
      const int side = static_cast<int>(std::lround(em * PANGO_SCALE));
      PangoRectangle rect{0, -static_cast<int>(std::lround(em * kSpriteAscent * PANGO_SCALE)), side, side};
      const unsigned code = (static_cast<unsigned>(label.spriteSet) << kSpriteSetShift) |
                            static_cast<unsigned>(std::min(sprite.sprite, 0xFFFE) + 1);
      PangoAttribute* shape = pango_attr_shape_new_with_data(&rect, &rect, GUINT_TO_POINTER(code), nullptr, nullptr);
      shape->start_index = static_cast<guint>(sprite.textOffset);
      shape->end_index = static_cast<guint>(sprite.textOffset + 3);
      pango_attr_list_insert(attrs.get(), shape);
    }

    laid.layout.reset(pango_layout_new(context.get()));
    PangoLayout* layout = laid.layout.get();
    std::unique_ptr<PangoFontDescription, FontDescriptionFree> font(pango_font_description_new());
    pango_font_description_set_family(font.get(), FamiliesFor(label.language, plain).c_str());
    pango_font_description_set_weight(font.get(), PANGO_WEIGHT_BOLD);
    pango_font_description_set_absolute_size(font.get(), kLayoutPixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font.get());
    pango_layout_set_auto_dir(layout, FALSE);
    pango_layout_set_alignment(layout, HorizontalAlignment(label.alignment));
    pango_layout_set_text(layout, plain.data(), static_cast<int>(plain.size()));
    pango_layout_set_attributes(layout, attrs.get());

    const double boxW = static_cast<double>(box.x) * unit;
    const double boxH = static_cast<double>(box.y) * unit;
    const double marginLeft = label.margin.left * unit + laid.markup.marginPixels;
    const double marginRight = label.margin.right * unit + laid.markup.marginPixels;
    const double marginTop = label.margin.top * unit;
    const double marginBottom = label.margin.bottom * unit;
    const double availW = std::max(1.0 / laid.scale, boxW - marginLeft - marginRight);
    const double availH = std::max(0.0, boxH - marginTop - marginBottom);
    laid.availWidth = availW;
    laid.availHeight = availH;
    if (label.wrap) {
      // Lines break where the page's do (line_breaks.h), not at every break Pango's own rules allow.
      FollowLineBreaks(layout, BreaksOf(plain, label.language));
      pango_layout_set_width(layout, static_cast<int>(availW * PANGO_SCALE));
      pango_layout_set_wrap(layout, wrapMode);
    }

    PangoRectangle ink{}, logical{};
    pango_layout_get_extents(layout, &ink, &logical);
    laid.width = ToPixels(logical.width);
    laid.height = ToPixels(logical.height);
    // Some faces (Noto Sans Arabic) carry line metrics near twice the height of their letters: such text
    // is fitted by the height its lines take in the Latin face and centred by its ink, so that it is not
    // drawn at half the size of the Latin beside it.
    const double nominal = pango_layout_get_line_count(layout) * kNominalLineEm * kLayoutPixels;
    const bool tallMetrics = laid.height > nominal;
    if (tallMetrics) laid.height = std::max(nominal, ToPixels(ink.height));
    const double slack = kFitSlackPixels / laid.scale;
    // Letters that reach past their advance (a final f, an Arabic tail) must fit as well.
    const double inkWidth = ToPixels(ink.width);
    laid.fits = laid.width <= availW + slack && inkWidth <= availW + slack && laid.height <= availH + slack &&
                !BreaksInsideWord(layout, plain);

    // With a width, Pango aligns each line inside it; without one the block is placed here.
    if (label.wrap) {
      laid.offsetX = marginLeft;
    } else {
      const PangoAlignment h = HorizontalAlignment(label.alignment);
      const double free = availW - laid.width;
      laid.offsetX = marginLeft - ToPixels(logical.x) +
                     (h == PANGO_ALIGN_LEFT ? 0 : h == PANGO_ALIGN_CENTER ? free / 2 : free);
    }
    // Placed by its advances, a letter reaching past them may stick out of the box: such text moves in
    // by what sticks out, as long as its ink fits at all.
    const double inkLeft = laid.offsetX + ToPixels(ink.x) - marginLeft;
    const double inkRight = inkLeft + inkWidth;
    if (inkWidth <= availW) {
      if (inkRight > availW) laid.offsetX -= inkRight - availW;
      else if (inkLeft < 0) laid.offsetX -= inkLeft;
    }
    const int v = VerticalAlignment(label.alignment);
    const double freeH = availH - (tallMetrics ? ToPixels(ink.height) : laid.height);
    laid.offsetY = marginTop - ToPixels(tallMetrics ? ink.y : logical.y) + (v == 0 ? 0 : v == 1 ? freeH / 2 : freeH);
    return laid;
  }

  // A wrapped line that starts where no line break is allowed was cut inside a word.
  static bool BreaksInsideWord(PangoLayout* layout, std::string_view text) {
    if (pango_layout_get_line_count(layout) <= 1) return false;
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &count);
    for (GSList* l = pango_layout_get_lines_readonly(layout); l != nullptr; l = l->next) {
      const auto* line = static_cast<PangoLayoutLine*>(l->data);
      if (line->start_index <= 0) continue;
      const auto index = static_cast<std::size_t>(line->start_index);
      if (index <= text.size() && text[index - 1] == '\n') continue;
      const long offset = g_utf8_pointer_to_offset(text.data(), text.data() + index);
      if (offset < count && !attrs[offset].is_line_break) return true;
    }
    return false;
  }

  static bool BreaksOnlyAtSpaces(PangoLayout* layout) {
    if (pango_layout_get_line_count(layout) <= 1) return true;
    const std::string_view text = pango_layout_get_text(layout);
    for (GSList* l = pango_layout_get_lines_readonly(layout); l != nullptr; l = l->next) {
      const auto* line = static_cast<PangoLayoutLine*>(l->data);
      if (line->start_index <= 0 || static_cast<std::size_t>(line->start_index) > text.size()) continue;
      const char before = text[static_cast<std::size_t>(line->start_index) - 1];
      if (before != ' ' && before != '\n' && before != '\t') return false;
    }
    return true;
  }

  Laid LayFitted(const TextLabel& label, Vector2 box, float pixelsPerUnit, float opacity) {
    const float fixed = std::clamp(label.fontSize, 0.01f, kMaxFontSize);
    if (!label.autoSize) return Lay(label, box, pixelsPerUnit, fixed, opacity, PANGO_WRAP_WORD_CHAR);
    const float top = std::clamp(label.fontSizeMax, 0.01f, kMaxFontSize);
    const float bottom = std::clamp(label.fontSizeMin, 0.01f, top);
    // Neither the fit tests nor the shown layout cut a word (a name cut in two reads as two words).
    // `atSpacesOnly` also refuses the breaks a script without spaces allows between its letters.
    auto fits = [&](float size, bool atSpacesOnly) {
      Laid laid = Lay(label, box, pixelsPerUnit, size, opacity, PANGO_WRAP_WORD);
      if (atSpacesOnly && laid.fits && !BreaksOnlyAtSpaces(laid.layout.get())) laid.fits = false;
      return laid;
    };
    auto largestFitting = [&](bool atSpacesOnly) -> std::optional<Laid> {
      // A layout that fits cuts no word, so it is also what the shown wrap mode lays out: it is kept.
      Laid atTop = fits(top, atSpacesOnly);
      if (atTop.fits) return atTop;
      // Below the largest size, only whole half pixels are tried: every label then asks for the few font
      // sizes fontconfig has already matched, instead of a new one each time.
      const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
      const auto step = [&](int k) { return static_cast<float>(k) * kFitStepPixels / ppu; };
      int lo = static_cast<int>(std::ceil(bottom * ppu / kFitStepPixels));
      int hi = static_cast<int>(std::ceil(top * ppu / kFitStepPixels)) - 1;  // below top, which does not fit
      // The text shrinks about in proportion to its size: the first guess is where the largest size's
      // layout says it fits, and its neighbour settles it for a single line; bisection does the rest.
      const double ratio = std::min(atTop.availWidth / std::max(atTop.width, 1e-3),
                                    atTop.availHeight / std::max(atTop.height, 1e-3));
      int k = std::clamp(static_cast<int>(std::floor(top * ppu * ratio / kFitStepPixels)), lo, std::max(lo, hi));
      std::optional<Laid> best;
      for (bool first = true; lo <= hi; first = false) {
        Laid laid = fits(step(k), atSpacesOnly);
        const bool ok = laid.fits;
        if (ok) {
          best = std::move(laid);
          lo = k + 1;
        } else {
          hi = k - 1;
        }
        k = first ? (ok ? k + 1 : k - 1) : (lo + hi) / 2;
      }
      return best;
    };
    std::optional<Laid> found = largestFitting(false);
    // A name in a script without spaces (ストロンチウム) rather shrinks than breaks between its letters;
    // a sentence that cannot stay on one line keeps the script's own breaks.
    if (found && !BreaksOnlyAtSpaces(found->layout.get())) {
      if (std::optional<Laid> whole = largestFitting(true)) return std::move(*whole);
    }
    if (found) return std::move(*found);
    Laid shown = Lay(label, box, pixelsPerUnit, bottom, opacity, PANGO_WRAP_WORD);
    if (!label.wrap || !BreaksInsideWord(shown.layout.get(), pango_layout_get_text(shown.layout.get()))) return shown;
    // Pango cuts a word that no line can hold; such a text keeps its words on one line, overflowing.
    TextLabel unwrapped = label;
    unwrapped.wrap = false;
    return Lay(unwrapped, box, pixelsPerUnit, bottom, opacity, PANGO_WRAP_WORD);
  }

  static TextMetrics MetricsOf(const Laid& laid, float pixelsPerUnit) {
    TextMetrics m;
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    const double k = laid.scale;
    m.fontSize = static_cast<float>(laid.fontPixels) / ppu;
    m.extent = {static_cast<float>(laid.width * k) / ppu, static_cast<float>(laid.height * k) / ppu};
    m.unknownGlyphs = pango_layout_get_unknown_glyphs_count(laid.layout.get());
    PangoLayout* layout = laid.layout.get();
    PangoRectangle ink{};
    pango_layout_get_extents(layout, &ink, nullptr);
    if (ink.width > 0 && ink.height > 0) {
      // Half of a thick stroke lies outside the glyphs.
      double stroke = 0;
      for (const StrokeRange& r : laid.markup.strokes) {
        if (r.material == FontMaterial::Outlined) m.outlined = true;
        stroke = std::max(stroke, kLayoutPixels * (r.material == FontMaterial::Outlined ? kOutlineStrokeEm : kThickStrokeEm) / 2);
      }
      m.ink = {static_cast<float>((laid.offsetX + ToPixels(ink.x) - stroke) * k),
               static_cast<float>((laid.offsetY + ToPixels(ink.y) - stroke) * k),
               static_cast<float>((ToPixels(ink.width) + 2 * stroke) * k),
               static_cast<float>((ToPixels(ink.height) + 2 * stroke) * k)};
    }
    const std::string_view text(pango_layout_get_text(layout));
    for (const SpritePlacement& sprite : laid.markup.sprites) {
      if (text.substr(sprite.textOffset, 3) != "\uFFFC") continue;
      PangoRectangle pos{};
      pango_layout_index_to_pos(layout, static_cast<int>(sprite.textOffset), &pos);
      m.sprites.push_back({static_cast<float>((laid.offsetX + ToPixels(pos.x)) * k),
                           static_cast<float>((laid.offsetY + ToPixels(pos.y)) * k),
                           static_cast<float>(ToPixels(pos.width) * k), static_cast<float>(ToPixels(pos.height) * k)});
    }
    FindCutInsideWord(layout, text, m);
    return m;
  }

  // The first line break inside a word: no break opportunity there, no word boundary, or a hyphen added.
  static void FindCutInsideWord(PangoLayout* layout, std::string_view text, TextMetrics& m) {
    if (pango_layout_get_line_count(layout) <= 1) return;
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &count);
    for (GSList* l = pango_layout_get_lines_readonly(layout); l != nullptr; l = l->next) {
      const auto* line = static_cast<PangoLayoutLine*>(l->data);
      if (line->start_index <= 0) continue;
      const auto index = static_cast<std::size_t>(line->start_index);
      if (index > text.size() || text[index - 1] == '\n' || text[index - 1] == '\r' ||
          text.substr(index - std::min<std::size_t>(index, 3), 3) == "\u2028") {
        continue;
      }
      const long offset = g_utf8_pointer_to_offset(text.data(), text.data() + index);
      if (offset >= count) continue;
      const PangoLogAttr& a = attrs[offset];
      if (a.is_line_break && a.is_word_boundary && !a.break_inserts_hyphen) continue;
      m.cutInsideWord = true;
      auto isContinuation = [&](std::size_t i) { return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
      std::size_t from = index - std::min<std::size_t>(index, 24), to = std::min(text.size(), index + 24);
      while (isContinuation(from)) ++from;
      while (isContinuation(to)) --to;
      m.cut = std::string(text.substr(from, index - from)) + "|" + std::string(text.substr(index, to - index));
      return;
    }
  }

  // Thick and outlined text: a stroke under the fill, around the glyphs of each stroke range.
  static void StrokeRanges(cairo_t* cr, const Laid& laid) {
    if (laid.markup.strokes.empty()) return;
    std::unique_ptr<PangoLayoutIter, LayoutIterFree> iter(pango_layout_get_iter(laid.layout.get()));
    do {
      PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter.get());
      if (run == nullptr) continue;
      PangoRectangle logical{};
      pango_layout_iter_get_run_extents(iter.get(), nullptr, &logical);
      const double baseline = ToPixels(pango_layout_iter_get_baseline(iter.get()) - run->y_offset);
      double r = 0, g = 0, b = 0, a = 1;
      RunColor(run, r, g, b, a);
      const double em = FontPixels(run, kLayoutPixels);
      const PangoGlyphString* glyphs = run->glyphs;
      double x = ToPixels(logical.x);
      int i = 0;
      while (i < glyphs->num_glyphs) {
        const auto byte = static_cast<std::size_t>(run->item->offset + glyphs->log_clusters[i]);
        const StrokeRange* range = RangeAt(laid.markup, byte);
        if (range == nullptr) {
          x += ToPixels(glyphs->glyphs[i].geometry.width);
          ++i;
          continue;
        }
        int j = i;
        std::unique_ptr<PangoGlyphString, GlyphStringFree> part(pango_glyph_string_new());
        double width = 0;
        while (j < glyphs->num_glyphs &&
               RangeAt(laid.markup, static_cast<std::size_t>(run->item->offset + glyphs->log_clusters[j])) == range) {
          ++j;
        }
        pango_glyph_string_set_size(part.get(), j - i);
        for (int k = i; k < j; ++k) {
          part->glyphs[k - i] = glyphs->glyphs[k];
          part->log_clusters[k - i] = glyphs->log_clusters[k];
          width += ToPixels(glyphs->glyphs[k].geometry.width);
        }
        cairo_new_path(cr);
        cairo_move_to(cr, x, baseline);
        pango_cairo_glyph_string_path(cr, run->item->analysis.font, part.get());
        const bool outline = range->material == FontMaterial::Outlined;
        cairo_set_line_width(cr, em * (outline ? kOutlineStrokeEm : kThickStrokeEm));
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        if (outline) {
          cairo_set_source_rgba(cr, 0.12, 0.12, 0.12, a);
        } else {
          cairo_set_source_rgba(cr, r, g, b, a);
        }
        cairo_stroke(cr);
        x += width;
        i = j;
      }
    } while (pango_layout_iter_next_run(iter.get()));
  }

  static const StrokeRange* RangeAt(const RichTextMarkup& markup, std::size_t byte) {
    for (const StrokeRange& range : markup.strokes) {
      if (byte >= range.begin && byte < range.end) return &range;
    }
    return nullptr;
  }

  static void RunColor(const PangoLayoutRun* run, double& r, double& g, double& b, double& a) {
    r = g = b = 0;
    a = 1;
    for (GSList* l = run->item->analysis.extra_attrs; l != nullptr; l = l->next) {
      const auto* attr = static_cast<const PangoAttribute*>(l->data);
      if (attr->klass->type == PANGO_ATTR_FOREGROUND) {
        const PangoColor& c = reinterpret_cast<const PangoAttrColor*>(attr)->color;
        r = c.red / 65535.0;
        g = c.green / 65535.0;
        b = c.blue / 65535.0;
      } else if (attr->klass->type == PANGO_ATTR_FOREGROUND_ALPHA) {
        a = reinterpret_cast<const PangoAttrInt*>(attr)->value / 65535.0;
      }
    }
  }

  static double FontPixels(const PangoLayoutRun* run, double fallback) {
    std::unique_ptr<PangoFontDescription, FontDescriptionFree> d(pango_font_describe(run->item->analysis.font));
    const double size = ToPixels(pango_font_description_get_size(d.get()));
    return size > 0 ? size : fallback;
  }
};

TextRenderer::TextRenderer() : impl_(std::make_unique<Impl>()) {}
TextRenderer::~TextRenderer() = default;

TextMetrics TextRenderer::Measure(const TextLabel& label, Vector2 size, float pixelsPerUnit) {
  pango_context_set_matrix(impl_->context.get(), nullptr);
  const Impl::Laid laid = impl_->LayFitted(label, size, pixelsPerUnit, 1);
  return Impl::MetricsOf(laid, pixelsPerUnit);
}

std::vector<std::string> TextRenderer::Lines(const TextLabel& label, Vector2 size, float pixelsPerUnit) {
  pango_context_set_matrix(impl_->context.get(), nullptr);
  const Impl::Laid laid = impl_->LayFitted(label, size, pixelsPerUnit, 1);
  const std::string_view text = pango_layout_get_text(laid.layout.get());
  std::vector<std::string> lines;
  for (GSList* l = pango_layout_get_lines_readonly(laid.layout.get()); l != nullptr; l = l->next) {
    const auto* line = static_cast<PangoLayoutLine*>(l->data);
    const auto from = std::min(text.size(), static_cast<std::size_t>(std::max(0, line->start_index)));
    std::string shown(text.substr(from, static_cast<std::size_t>(std::max(0, line->length))));
    for (const std::string_view control : {"\u202D", "\u202C", "\n"}) {
      for (auto at = shown.find(control); at != std::string::npos; at = shown.find(control)) shown.erase(at, control.size());
    }
    lines.push_back(std::move(shown));
  }
  return lines;
}

TextMetrics TextRenderer::Draw(cairo_t* cr, const TextLabel& label, Vector2 size, float pixelsPerUnit, float opacity) {
  if (cr == nullptr) return Measure(label, size, pixelsPerUnit);
  // The context takes the device transform before the layout's own scale is added: fonts stay at the
  // layout size, and cairo draws their outlines at the size shown.
  pango_cairo_update_context(cr, impl_->context.get());
  const Impl::Laid laid = impl_->LayFitted(label, size, pixelsPerUnit, opacity);
  cairo_save(cr);
  cairo_scale(cr, laid.scale, laid.scale);
  cairo_translate(cr, laid.offsetX, laid.offsetY);
  Impl::StrokeRanges(cr, laid);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 0);
  const Color& c = label.color;
  cairo_set_source_rgba(cr, c.r, c.g, c.b, std::clamp(c.a * opacity, 0.0f, 1.0f));
  pango_cairo_show_layout(cr, laid.layout.get());
  cairo_restore(cr);
  return Impl::MetricsOf(laid, pixelsPerUnit);
}

}  // namespace valence::platform
