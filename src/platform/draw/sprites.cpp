// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/sprites.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace valence::platform {
namespace {

// Draws a fixed set of sprites as Cairo vector shapes and describes their geometry to callers that
// lay out, cache or compose them. DrawSprite and DrawSpriteLayer both lead to DrawLayers, which
// draws boxes to the full width and height and hands icons to IconSprite in a centred square.
// Sizes are mostly fractions of the shorter side. SpriteBorder, SpriteCornerReach, SpriteLayers
// and SpriteLayerColor repeat the fractions, greys and layer counts of the drawing code, so a
// change to a shape must be made in both places. The names here stand in the order of SpriteId,
// whose value is their index.
constexpr std::array<std::string_view, 27> kNames = {
    "square",
    "cell_thin",
    "cell_medium",
    "cell_thick",
    "cell_thin_highlight",
    "cell_medium_highlight",
    "cell_thick_highlight",
    "custom_box",
    "custom_box_selected",
    "tick",
    "cross",
    "tick_white_faded",
    "cross_white_faded",
    "zoom_in",
    "zoom_out",
    "arrow_left",
    "arrow_right",
    "icon_right",
    "icon_wrong",
    "icon_clock",
    "gear",
    "back_arrow",
    "page_dot",
    "panel",
    "pill",
    "cell_frame",
    "globe",
};
// Catches a name added or dropped on one side only. It cannot see two names swapped, so the order
// has to be kept by hand.
static_assert(kNames.size() == static_cast<std::size_t>(SpriteId::Globe) + 1);

// Colours of the inline icons, before the tint.
constexpr Color kRightGreen{0.22f, 0.56f, 0.33f, 1};  // 3:1 and more on white
constexpr Color kWrongRed{0.87f, 0.36f, 0.36f, 1};
constexpr float kClockGrey = 0.45f;

// The authored colour `c` multiplied by the tint.
void SetTinted(cairo_t* cr, Color tint, Color c) {
  // Opacities multiply too, so a translucent tint fades a shape whatever its own colour.
  cairo_set_source_rgba(cr, tint.r * c.r, tint.g * c.g, tint.b * c.b, tint.a * c.a);
}
void SetGrey(cairo_t* cr, Color tint, float grey, float alpha = 1) { SetTinted(cr, tint, {grey, grey, grey, alpha}); }

// Adds a closed outline to the current path without filling it, so that callers can combine two of
// them. The radius is held to half the shorter side, where the ends become half circles.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::clamp(r, 0.0, std::min(w, h) / 2);
  constexpr double kQuarter = std::numbers::pi / 2;
  // Without a new sub-path, Cairo would join the first arc by a line to wherever the previous
  // outline ended.
  cairo_new_sub_path(cr);
  // Cairo's y axis points down, so rising angles run clockwise: top right, bottom right, bottom
  // left, top left. The straight sides are the lines Cairo adds between one arc and the next.
  cairo_arc(cr, x + w - r, y + r, r, -kQuarter, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kQuarter);
  cairo_arc(cr, x + r, y + h - r, r, kQuarter, 2 * kQuarter);
  cairo_arc(cr, x + r, y + r, r, 2 * kQuarter, 3 * kQuarter);
  cairo_close_path(cr);
}

// Which layers a drawing paints: all, or one of those SpriteLayers counts.
constexpr int kAllLayers = -1;
bool Painted(int layers, int layer) { return layers == kAllLayers || layers == layer; }

// A white rounded box (layer 1) inside a grey ring (layer 0); the ring is filled on its own so that
// the two never overlap (an overlap would show when the sprite is drawn translucent).
void RingedBox(cairo_t* cr, double w, double h, double radius, double border, float borderGrey, Color tint,
               int layers = kAllLayers) {
  border = std::clamp(border, 0.0, std::min(w, h) / 2);
  // Taking the border off the radius keeps both curves around the same centre, so the ring has an
  // even width in the corners. A border wider than the radius gives square inner corners.
  const double innerRadius = std::max(0.0, radius - border);
  if (!Painted(layers, 0)) {
    if (Painted(layers, 1)) {
      RoundedRect(cr, border, border, w - 2 * border, h - 2 * border, innerRadius);
      SetGrey(cr, tint, 1);
      cairo_fill(cr);
    }
    return;
  }
  cairo_save(cr);
  // With the even-odd rule the area inside both outlines counts as outside, which leaves the ring
  // alone.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  RoundedRect(cr, 0, 0, w, h, radius);
  RoundedRect(cr, border, border, w - 2 * border, h - 2 * border, innerRadius);
  SetGrey(cr, tint, borderGrey);
  cairo_fill(cr);
  cairo_restore(cr);
  if (!Painted(layers, 1)) return;
  RoundedRect(cr, border, border, w - 2 * border, h - 2 * border, innerRadius);
  SetGrey(cr, tint, 1);
  cairo_fill(cr);
}

void Cell(cairo_t* cr, double w, double h, double borderFraction, bool highlight, Color tint, int layers) {
  const double m = std::min(w, h);
  // Highlighting widens the border by 1.4 and darkens it. A thin highlighted cell of 100 x 60 has
  // m = 60 and a border of 60 * 0.035 * 1.4 = 2.94 pixels. The minimum keeps the border of small
  // cells visible: at m = 20 a plain thin one would be 0.7 wide and becomes 1.
  const double border = std::max(1.0, m * borderFraction * (highlight ? 1.4 : 1.0));
  RingedBox(cr, w, h, 0.16 * m, border, highlight ? 0.34f : 0.62f, tint, layers);
}

// Strokes a polyline given in a unit square, scaled to `side`.
void Polyline(cairo_t* cr, std::initializer_list<std::array<double, 2>> points, double side, double width) {
  bool first = true;
  for (const auto& p : points) {
    if (first) cairo_move_to(cr, p[0] * side, p[1] * side);
    else cairo_line_to(cr, p[0] * side, p[1] * side);
    first = false;
  }
  // The width is a fraction of the side as well, so a mark keeps its weight at any size. The
  // colour is whatever source the caller has set, and stroking clears the path for the next shape.
  cairo_set_line_width(cr, width * side);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void TickMark(cairo_t* cr, double side) { Polyline(cr, {{0.22, 0.54}, {0.42, 0.73}, {0.79, 0.30}}, side, 0.13); }
void CrossMark(cairo_t* cr, double side) {
  // Two separate strokes, which overlap in the centre.
  Polyline(cr, {{0.27, 0.27}, {0.73, 0.73}}, side, 0.13);
  Polyline(cr, {{0.73, 0.27}, {0.27, 0.73}}, side, 0.13);
}

void Disc(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
  cairo_close_path(cr);
}

// Draws `mark` shrunk about the centre of the unit square.
template <typename Mark>
void Inset(cairo_t* cr, double side, double factor, Mark mark) {
  cairo_save(cr);
  // The margin is split evenly: a side of 100 with a factor of 0.78 moves the origin by 11 and
  // draws the mark 78 wide. Line widths shrink with it, as the marks derive them from the side
  // they are given.
  cairo_translate(cr, side * (1 - factor) / 2, side * (1 - factor) / 2);
  mark(cr, side * factor);
  cairo_restore(cr);
}

void Magnifier(cairo_t* cr, double s, bool plus, Color tint) {
  SetGrey(cr, tint, 1);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0.42 * s, 0.42 * s, 0.26 * s, 0, 2 * std::numbers::pi);
  cairo_set_line_width(cr, 0.09 * s);
  cairo_stroke(cr);
  Polyline(cr, {{0.62, 0.62}, {0.84, 0.84}}, s, 0.13);
  // The bar across the lens is shared by both signs; the upright one turns minus into plus.
  Polyline(cr, {{0.31, 0.42}, {0.53, 0.42}}, s, 0.07);
  if (plus) Polyline(cr, {{0.42, 0.31}, {0.42, 0.53}}, s, 0.07);
}

// One outline of eight teeth with a disc in it, filled once. A step of 45 degrees holds a tooth
// over its first 52 percent, narrower at the tip than at the root, and an arc along the root
// circle over the rest.
void GearShape(cairo_t* cr, double s, Color tint) {
  constexpr int kTeeth = 8;
  const double cx = s / 2, cy = s / 2, tip = 0.47 * s, root = 0.35 * s;
  const double span = 2 * std::numbers::pi / kTeeth;
  cairo_save(cr);
  // Turns the disc added at the end into a hole, whichever way the two outlines run.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_new_sub_path(cr);
  for (int i = 0; i < kTeeth; ++i) {
    // The quarter turn back puts the start of the first tooth at the top.
    const double a = i * span - std::numbers::pi / 2;
    const auto at = [&](double radius, double angle) {
      cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    };
    at(root, a);
    at(tip, a + 0.12 * span);
    at(tip, a + 0.40 * span);
    at(root, a + 0.52 * span);
    cairo_arc(cr, cx, cy, root, a + 0.52 * span, a + span);
  }
  cairo_close_path(cr);
  Disc(cr, cx, cy, 0.15 * s);
  SetGrey(cr, tint, 1);
  cairo_fill(cr);
  cairo_restore(cr);
}

void Clock(cairo_t* cr, double s, Color tint) {
  // Painted from back to front: the full disc, then a smaller white one that leaves a rim 0.10 of
  // the side wide, then the hands.
  Disc(cr, s / 2, s / 2, 0.47 * s);
  SetGrey(cr, tint, kClockGrey);
  cairo_fill(cr);
  Disc(cr, s / 2, s / 2, 0.37 * s);
  SetGrey(cr, tint, 1);
  cairo_fill(cr);
  // Polyline strokes with the current source, which is still the white of the face.
  SetGrey(cr, tint, kClockGrey);
  Polyline(cr, {{0.5, 0.27}, {0.5, 0.5}, {0.67, 0.5}}, s, 0.08);
}

void IconSprite(cairo_t* cr, SpriteId id, double s, Color tint) {
  switch (id) {
    case SpriteId::Tick:
    case SpriteId::TickWhiteFaded:
      SetGrey(cr, tint, 1);
      TickMark(cr, s);
      break;
    case SpriteId::Cross:
    case SpriteId::CrossWhiteFaded:
      SetGrey(cr, tint, 1);
      CrossMark(cr, s);
      break;
    case SpriteId::ZoomIn:
    case SpriteId::ZoomOut: Magnifier(cr, s, id == SpriteId::ZoomIn, tint); break;
    case SpriteId::ArrowLeft:
      SetGrey(cr, tint, 1);
      Polyline(cr, {{0.62, 0.18}, {0.34, 0.5}, {0.62, 0.82}}, s, 0.12);
      break;
    case SpriteId::ArrowRight:
      SetGrey(cr, tint, 1);
      Polyline(cr, {{0.38, 0.18}, {0.66, 0.5}, {0.38, 0.82}}, s, 0.12);
      break;
    case SpriteId::IconRight:
    case SpriteId::IconWrong:
      Disc(cr, s / 2, s / 2, 0.47 * s);
      SetTinted(cr, tint, id == SpriteId::IconRight ? kRightGreen : kWrongRed);
      cairo_fill(cr);
      SetGrey(cr, tint, 1);
      // The mark is white on the coloured disc, and shrunk so that its ends stay inside it.
      if (id == SpriteId::IconRight) Inset(cr, s, 0.78, TickMark);
      else Inset(cr, s, 0.72, CrossMark);
      break;
    case SpriteId::IconClock: Clock(cr, s, tint); break;
    case SpriteId::Gear: GearShape(cr, s, tint); break;
    case SpriteId::BackArrow:
      SetGrey(cr, tint, 1);
      Polyline(cr, {{0.20, 0.5}, {0.80, 0.5}}, s, 0.11);
      Polyline(cr, {{0.45, 0.23}, {0.20, 0.5}, {0.45, 0.77}}, s, 0.11);
      break;
    case SpriteId::Globe: {
      // A sphere of meridians and parallels: the sign for language that reads in every script.
      SetGrey(cr, tint, 1);
      cairo_set_line_width(cr, 0.07 * s);
      cairo_new_path(cr);
      cairo_arc(cr, s / 2, s / 2, 0.42 * s, 0, 2 * std::numbers::pi);
      cairo_stroke(cr);
      cairo_save(cr);
      cairo_translate(cr, s / 2, s / 2);
      // Squeezes a circle into an ellipse 0.45 times as wide, for the two curved meridians.
      cairo_scale(cr, 0.45, 1);
      cairo_new_path(cr);
      cairo_arc(cr, 0, 0, 0.42 * s, 0, 2 * std::numbers::pi);
      // Restored before the stroke: the path keeps its squeezed shape, but the pen is round again.
      // Stroked under the scale, the line would be thinner at the sides than at the top and
      // bottom.
      cairo_restore(cr);
      cairo_stroke(cr);
      Polyline(cr, {{0.5, 0.08}, {0.5, 0.92}}, s, 0.07);
      Polyline(cr, {{0.08, 0.5}, {0.92, 0.5}}, s, 0.07);
      Polyline(cr, {{0.17, 0.3}, {0.83, 0.3}}, s, 0.06);
      Polyline(cr, {{0.17, 0.7}, {0.83, 0.7}}, s, 0.06);
      break;
    }
    case SpriteId::PageDot:
      Disc(cr, s / 2, s / 2, s / 2);
      SetGrey(cr, tint, 1);
      cairo_fill(cr);
      break;
    // Boxes are drawn in DrawLayers and do not come here; a value without a drawing leaves the
    // surface as it is.
    default: break;
  }
}

}  // namespace

std::span<const std::string_view> SpriteNames() { return kNames; }

std::string_view SpriteName(SpriteId id) {
  const auto i = static_cast<std::size_t>(id);
  // The check covers values cast from outside the enum, which give an empty name instead of a read
  // past the array.
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::optional<SpriteId> FindSprite(std::string_view name) {
  // An empty name counts as known and means the plain square, so IsKnownSprite accepts it too.
  if (name.empty()) return SpriteId::Square;
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<SpriteId>(i);
  }
  return std::nullopt;
}

bool IsKnownSprite(std::string_view name) { return FindSprite(name).has_value(); }

// The numbering is a fixed mapping of its own, independent of the order of SpriteId. Other
// indices, negative ones included, give nothing.
std::optional<SpriteId> InlineIconSprite(int index) {
  switch (index) {
    case 0: return SpriteId::IconRight;
    case 1: return SpriteId::IconWrong;
    case 2: return SpriteId::IconClock;
    default: return std::nullopt;
  }
}

// Fractions of the shorter side, as the drawing code uses them but without its minimum of one
// pixel. A medium cell of 200 x 100 gives 7 on each side. Sprites that are not listed have no
// border to report.
std::optional<Margins> SpriteBorder(SpriteId id, double width, double height) {
  const double m = std::min(width, height);
  auto even = [](double border) {
    const auto b = static_cast<float>(border);
    return Margins{b, b, b, b};
  };
  switch (id) {
    case SpriteId::CellThin: return even(0.035 * m);
    case SpriteId::CellMedium: return even(0.07 * m);
    case SpriteId::CellThick: return even(0.11 * m);
    case SpriteId::CellThinHighlight: return even(0.035 * 1.4 * m);
    case SpriteId::CellMediumHighlight: return even(0.07 * 1.4 * m);
    case SpriteId::CellThickHighlight: return even(0.11 * 1.4 * m);
    case SpriteId::CustomBox: return even(0.05 * m);
    case SpriteId::CustomBoxSelected: return even(0.09 * m);
    case SpriteId::Panel: return even(0.006 * m);
    case SpriteId::Pill: {
      // Where the round ends are too narrow for a line of text.
      const auto end = static_cast<float>(0.2 * m);
      return Margins{end, 0, end, 0};
    }
    default: return std::nullopt;
  }
}

// True for sprites whose fills do not overlap, so that drawing them translucent shows no seam or
// double layer. The selected custom box is absent because its tick lies on top of the box. False
// does not prove an overlap: single shapes such as the page dot are not listed either.
bool SpriteShapesApart(SpriteId id) {
  switch (id) {
    case SpriteId::Square:
    case SpriteId::CellThin:
    case SpriteId::CellMedium:
    case SpriteId::CellThick:
    case SpriteId::CellThinHighlight:
    case SpriteId::CellMediumHighlight:
    case SpriteId::CellThickHighlight:
    case SpriteId::CustomBox:
    case SpriteId::Panel:
    case SpriteId::CellFrame:
    case SpriteId::Pill: return true;
    default: return false;
  }
}

std::optional<double> SpriteCornerReach(SpriteId id, double width, double height) {
  // The radius or the ring's width, whichever reaches further, as DrawSprite draws them.
  const double m = std::min(width, height);
  // The radius usually wins, as the border fractions are smaller. At tiny sizes the one-pixel
  // minimum can pass it: a thin cell with m = 5 has a radius of 0.8 and a border of 1, so the
  // reach is 1.
  const auto ringed = [&](double radius, double border) { return std::max(radius, std::clamp(border, 0.0, m / 2)); };
  const auto cell = [&](double borderFraction, bool highlight) {
    return ringed(0.16 * m, std::max(1.0, m * borderFraction * (highlight ? 1.4 : 1.0)));
  };
  switch (id) {
    case SpriteId::CellThin: return cell(0.035, false);
    case SpriteId::CellMedium: return cell(0.07, false);
    case SpriteId::CellThick: return cell(0.11, false);
    case SpriteId::CellThinHighlight: return cell(0.035, true);
    case SpriteId::CellMediumHighlight: return cell(0.07, true);
    case SpriteId::CellThickHighlight: return cell(0.11, true);
    case SpriteId::CustomBox: return ringed(0.16 * m, std::max(1.0, 0.05 * m));
    case SpriteId::Panel: return ringed(0.08 * m, std::max(1.0, 0.006 * m));
    case SpriteId::CellFrame: return ringed(0.16 * m, std::clamp(0.1 * m, 1.0, m / 2));
    // The ends are half circles, so the corners take up the whole shorter side and only the longer
    // one has a stretch that repeats.
    case SpriteId::Pill: return m / 2;
    // Without an answer SpriteCache::GetBanded declines the sprite. The selected custom box
    // belongs here, since its tick breaks the repetition between the corners.
    default: return std::nullopt;
  }
}

// Two for a ring with a box inside it, one for a single shape in one colour. Zero means the sprite
// cannot be drawn in layers, and DrawSpriteLayer then draws nothing.
int SpriteLayers(SpriteId id) {
  switch (id) {
    case SpriteId::CellThin:
    case SpriteId::CellMedium:
    case SpriteId::CellThick:
    case SpriteId::CellThinHighlight:
    case SpriteId::CellMediumHighlight:
    case SpriteId::CellThickHighlight:
    case SpriteId::CustomBox:
    case SpriteId::Panel: return 2;
    case SpriteId::CellFrame:
    case SpriteId::Pill: return 1;
    default: return 0;
  }
}

Color SpriteLayerColor(SpriteId id, int layer, Color tint) {
  // White unless the switch finds a ring, so layer 1 of a box and the pill come out as the plain
  // tint. Opacity is passed through unscaled.
  float grey = 1;
  if (layer == 0) {
    switch (id) {
      case SpriteId::CellThin:
      case SpriteId::CellMedium:
      case SpriteId::CellThick: grey = 0.62f; break;
      case SpriteId::CellThinHighlight:
      case SpriteId::CellMediumHighlight:
      case SpriteId::CellThickHighlight: grey = 0.34f; break;
      case SpriteId::CustomBox: grey = 0.72f; break;
      case SpriteId::Panel: grey = 0.88f; break;
      case SpriteId::CellFrame: grey = 0.55f; break;
      default: break;
    }
  }
  return {tint.r * grey, tint.g * grey, tint.b * grey, tint.a};
}

namespace {

void DrawLayers(cairo_t* cr, SpriteId id, double width, double height, Color tint, int layers) {
  // Written as a negation so that a NaN size is turned away along with zero and negative ones.
  if (!(width > 0) || !(height > 0)) return;
  const double m = std::min(width, height);
  // The cases below move the origin, change the fill rule and set colours; restoring at the end
  // keeps this from the caller.
  cairo_save(cr);
  // The path is not part of the saved state: leftovers from the caller would otherwise be filled
  // with the first shape.
  cairo_new_path(cr);
  switch (id) {
    case SpriteId::Square:
      cairo_rectangle(cr, 0, 0, width, height);
      SetGrey(cr, tint, 1);
      cairo_fill(cr);
      break;
    case SpriteId::CellThin: Cell(cr, width, height, 0.035, false, tint, layers); break;
    case SpriteId::CellMedium: Cell(cr, width, height, 0.07, false, tint, layers); break;
    case SpriteId::CellThick: Cell(cr, width, height, 0.11, false, tint, layers); break;
    case SpriteId::CellThinHighlight: Cell(cr, width, height, 0.035, true, tint, layers); break;
    case SpriteId::CellMediumHighlight: Cell(cr, width, height, 0.07, true, tint, layers); break;
    case SpriteId::CellThickHighlight: Cell(cr, width, height, 0.11, true, tint, layers); break;
    case SpriteId::CustomBox: RingedBox(cr, width, height, 0.16 * m, std::max(1.0, 0.05 * m), 0.72f, tint, layers); break;
    case SpriteId::CustomBoxSelected: {
      const double border = std::max(1.0, 0.09 * m);
      // No layer is passed on, as SpriteLayers gives zero for this sprite and it is thus reached
      // with kAllLayers alone.
      RingedBox(cr, width, height, 0.16 * m, border, 0.35f, tint);
      SetGrey(cr, tint, 0.35f);
      // A small tick in the top corner, above the cap height of the symbol centred in the box.
      cairo_translate(cr, width - border - 0.27 * m, border);
      Inset(cr, 0.27 * m, 0.95, TickMark);
      break;
    }
    case SpriteId::Panel: {
      const double radius = 0.08 * m;
      RingedBox(cr, width, height, radius, std::max(1.0, 0.006 * m), 0.88f, tint, layers);
      break;
    }
    case SpriteId::CellFrame: {
      // Only the ring: what lies below shows through the middle.
      const double border = std::clamp(0.1 * m, 1.0, m / 2);
      // Restored with the rest of the state at the end, so that the rule does not leak into later
      // fills.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      RoundedRect(cr, 0, 0, width, height, 0.16 * m);
      RoundedRect(cr, border, border, width - 2 * border, height - 2 * border, std::max(0.0, 0.16 * m - border));
      SetGrey(cr, tint, 0.55f);
      cairo_fill(cr);
      break;
    }
    case SpriteId::Pill:
      // Half the shorter side is the largest radius that fits, and gives the round ends.
      RoundedRect(cr, 0, 0, width, height, m / 2);
      SetGrey(cr, tint, 1);
      cairo_fill(cr);
      break;
    default:
      // Icons keep their proportions: drawn in the centred square.
      cairo_translate(cr, (width - m) / 2, (height - m) / 2);
      IconSprite(cr, id, m, tint);
      break;
  }
  cairo_restore(cr);
}

}  // namespace

void DrawSprite(cairo_t* cr, SpriteId id, double width, double height, Color tint) {
  DrawLayers(cr, id, width, height, tint, kAllLayers);
}

void DrawSpriteLayer(cairo_t* cr, SpriteId id, double width, double height, int layer, Color tint) {
  // Also keeps kAllLayers, which is -1, from getting through as a layer number and drawing the
  // whole sprite.
  if (layer < 0 || layer >= SpriteLayers(id)) return;
  DrawLayers(cr, id, width, height, tint, layer);
}

}  // namespace valence::platform
