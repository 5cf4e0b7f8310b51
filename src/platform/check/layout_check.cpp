// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/check/layout_check.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <regex>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/draw/cairo_handles.h"

namespace valence::platform {
namespace {

// Coverage (0..255) from which a pixel counts as ink rather than the anti-aliased edge.
constexpr int kFullCoverage = 250;
constexpr std::size_t kMinimumInkPixels = 4;
constexpr float kInactiveOpacity = 0.35f;
// Covered pixels of a text's ink or a button's area from which the covering counts.
constexpr int kOverlapPixels = 12;
constexpr float kSharedRimPixels = 4;
// A fill at least this opaque hides what moves behind it.
constexpr float kOpaqueFill = 0.99f;

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Box Bounds(const Affine& m, double x, double y, double w, double h) {
  const std::array<Vector2, 4> corners = {
      m.Apply({static_cast<float>(x), static_cast<float>(y)}),
      m.Apply({static_cast<float>(x + w), static_cast<float>(y)}),
      m.Apply({static_cast<float>(x), static_cast<float>(y + h)}),
      m.Apply({static_cast<float>(x + w), static_cast<float>(y + h)})};
  Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Vector2& c : corners) {
    b = {std::min<double>(b.x0, c.x), std::min<double>(b.y0, c.y), std::max<double>(b.x1, c.x),
         std::max<double>(b.y1, c.y)};
  }
  return b;
}

// How far `inner` reaches past each side of `outer`: left, top, right, bottom (0 where it does not).
std::array<double, 4> Excess(const Box& inner, const Box& outer) {
  return {std::max(0.0, outer.x0 - inner.x0), std::max(0.0, outer.y0 - inner.y0), std::max(0.0, inner.x1 - outer.x1),
          std::max(0.0, inner.y1 - outer.y1)};
}

bool Exceeds(const std::array<double, 4>& e, double tolerance) {
  return std::any_of(e.begin(), e.end(), [&](double v) { return v > tolerance; });
}

std::string ExcessText(const std::array<double, 4>& e) {
  static constexpr const char* kSides[] = {"left", "top", "right", "bottom"};
  std::string text;
  for (std::size_t i = 0; i < e.size(); ++i) {
    if (!(e[i] > 0.05)) continue;
    char part[48];
    std::snprintf(part, sizeof part, "%s%s %.1f px", text.empty() ? "" : ", ", kSides[i], e[i]);
    text += part;
  }
  return text;
}

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(Color c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }

const std::array<double, 256>& LinearTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = Linear(static_cast<double>(i) / 255.0);
    return t;
  }();
  return table;
}

// An opaque frame pixel, 0xAARRGGBB.
double PixelLuminance(std::uint32_t p) {
  const auto& t = LinearTable();
  return 0.2126 * t[(p >> 16) & 0xFFu] + 0.7152 * t[(p >> 8) & 0xFFu] + 0.0722 * t[p & 0xFFu];
}

std::string Hex(std::uint32_t p) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", (p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu);
  return text;
}

struct Sample {
  double ratio;
  std::uint32_t ink;
  std::uint32_t under;
};

// The label as if nothing in its markup faded it, for the shape of its glyphs.
TextLabel Unfaded(const TextLabel& label) {
  static const std::regex alpha("<alpha=#[0-9A-Fa-f]{2}>");
  static const std::regex color("(<color=#[0-9A-Fa-f]{6})[0-9A-Fa-f]{2}>");
  TextLabel copy = label;
  copy.text = std::regex_replace(std::regex_replace(label.text, alpha, "<alpha=#FF>"), color, "$1FF>");
  copy.color.a = 1;
  return copy;
}

bool Fades(const TextLabel& label) { return label.IsRich() && Unfaded(label).text != label.text; }

Color Over(Color top, Color under) {
  return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a), top.b * top.a + under.b * (1 - top.a), 1};
}

// What was painted, in screen pixels, for the checks that relate items to each other.
struct Drawn {
  PaintedItem item;
  bool sliding = false;
  Box region;                       // whole pixels
  std::vector<std::uint8_t> mask;   // 1 where the item puts ink or fill on the region
  bool guarded = false;             // a text's ink or a button's area, which nothing may cover
  bool hidden = false;              // wholly under a later image, so what comes later does not collide
  Box ink;                          // the bounds of the mask, in screen pixels
  int Width() const { return static_cast<int>(region.x1 - region.x0); }
};

class Checker final : public PaintObserver {
 public:
  Checker(const LayoutCheckOptions& options, TextRenderer& text) : options_(options), text_(text) {}

  void BeforePaint(const PaintedItem& item, const Compositor& frame) override {
    drawnAt_[item.node] = item.nodeToPixel;
    region_ = {};
    under_.clear();
    const bool mark = item.image != nullptr && IsMeaningfulMark(FindSprite(item.image->sprite).value_or(SpriteId::Square));
    if (item.label == nullptr && !mark) return;
    // Inactive styles (unselected, unavailable) are faint on purpose.
    const float alpha = item.label ? item.label->color.a : item.image->color.a;
    if (alpha <= kInactiveOpacity) return;
    const Box b = Bounds(item.bitmapToPixel, 0, 0, cairo_image_surface_get_width(item.bitmap),
                         cairo_image_surface_get_height(item.bitmap));
    region_.x0 = std::max({0.0, std::floor(b.x0), static_cast<double>(std::floor(item.clip.x))});
    region_.y0 = std::max({0.0, std::floor(b.y0), static_cast<double>(std::floor(item.clip.y))});
    region_.x1 = std::min({static_cast<double>(frame.Width()), std::ceil(b.x1), static_cast<double>(std::ceil(item.clip.x + item.clip.width))});
    region_.y1 = std::min({static_cast<double>(frame.Height()), std::ceil(b.y1), static_cast<double>(std::ceil(item.clip.y + item.clip.height))});
    if (region_.x1 <= region_.x0 || region_.y1 <= region_.y0) return;
    under_ = Copy(frame);
  }

  void AfterPaint(const PaintedItem& item, const Compositor& frame) override {
    if (item.label != nullptr) CheckGeometry(item, frame);
    if (!under_.empty()) CheckContrast(item, frame);
    if (Sliding(*item.node)) {
      if (item.image != nullptr) {
        Drawn d;
        d.item = item;
        d.sliding = true;
        drawn_.push_back(std::move(d));
      }
      return;
    }
    Drawn d = Record(item, frame);
    CheckCovering(d);
    if (item.label != nullptr) CheckSurface(item);
    if (item.image != nullptr || d.guarded) drawn_.push_back(std::move(d));
  }

  // Buttons too close to each other, once the whole frame is drawn.
  void CheckCrowding(const Compositor& frame) {
    const double least = options_.crowdingUnits * frame.Mapping().scale;
    if (!(least > 0)) return;
    std::vector<std::pair<const Drawn*, Box>> buttons;
    for (const Drawn& d : drawn_) {
      if (!d.guarded || d.hidden || d.sliding || d.item.image == nullptr || d.item.node->button() == nullptr) continue;
      const Rect r = d.item.node->LocalRect();
      const Box b = Bounds(d.item.nodeToPixel, r.x, r.y, r.width, r.height);
      // What shows of it: a scroll view's clip and the screen cut it.
      const Box seen{std::max(b.x0, d.region.x0), std::max(b.y0, d.region.y0), std::min(b.x1, d.region.x1), std::min(b.y1, d.region.y1)};
      if (seen.x1 > seen.x0 && seen.y1 > seen.y0) buttons.emplace_back(&d, seen);
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      for (std::size_t j = i + 1; j < buttons.size(); ++j) {
        const UiNode& first = *buttons[i].first->item.node;
        const UiNode& later = *buttons[j].first->item.node;
        if (Related(first, later) || OneGroup(first, later) || reportedPairs_.count({&first, &later}) != 0) continue;
        const Box& a = buttons[i].second;
        const Box& b = buttons[j].second;
        const double gap = std::hypot(std::max({0.0, a.x0 - b.x1, b.x0 - a.x1}), std::max({0.0, a.y0 - b.y1, b.y0 - a.y1}));
        if (gap >= least) continue;
        char detail[96];
        std::snprintf(detail, sizeof detail, "%.1f px from the button ", gap);
        std::string text = detail + first.Path();
        std::snprintf(detail, sizeof detail, ", less than the %.1f px kept clear between buttons", least);
        Report(later, LayoutProblemKind::Crowding, text + detail);
      }
    }
  }

  std::vector<LayoutProblem> problems;

 private:
  // Buttons laid out together form one group and may stand close: siblings in a row or a column (one
  // side in common), or buttons of one size held within two levels of a common node (table cells, some
  // in slots of their own; answer boxes in their frames).
  static bool OneGroup(const UiNode& a, const UiNode& b) {
    const auto same = [](float x, float y) { return std::fabs(x - y) < 1; };
    const Vector2 sa = a.Size(), sb = b.Size();
    if (a.Parent() == b.Parent()) return same(sa.x, sb.x) || same(sa.y, sb.y);
    if (!same(sa.x, sb.x) || !same(sa.y, sb.y)) return false;
    const auto near = [](const UiNode& n) {
      const UiNode* parent = n.Parent();
      return std::array<const UiNode*, 2>{parent, parent != nullptr ? parent->Parent() : nullptr};
    };
    for (const UiNode* x : near(a)) {
      for (const UiNode* y : near(b)) {
        if (x != nullptr && x == y) return true;
      }
    }
    return false;
  }

  Box Region(const PaintedItem& item, const Compositor& frame) const {
    const Box b = Bounds(item.bitmapToPixel, 0, 0, cairo_image_surface_get_width(item.bitmap),
                         cairo_image_surface_get_height(item.bitmap));
    Box r{std::max({0.0, std::floor(b.x0), static_cast<double>(std::floor(item.clip.x))}),
          std::max({0.0, std::floor(b.y0), static_cast<double>(std::floor(item.clip.y))}),
          std::min({static_cast<double>(frame.Width()), std::ceil(b.x1), static_cast<double>(std::ceil(item.clip.x + item.clip.width))}),
          std::min({static_cast<double>(frame.Height()), std::ceil(b.y1), static_cast<double>(std::ceil(item.clip.y + item.clip.height))})};
    if (r.x1 < r.x0) r.x1 = r.x0;
    if (r.y1 < r.y0) r.y1 = r.y0;
    return r;
  }

  Drawn Record(const PaintedItem& item, const Compositor& frame) {
    Drawn d;
    d.item = item;
    d.region = Region(item, frame);
    if (d.region.x1 <= d.region.x0 || d.region.y1 <= d.region.y0 || item.opacity <= 0.05f) return d;
    std::vector<std::uint8_t> coverage = Coverage(item, d.region);
    const std::uint8_t top = coverage.empty() ? 0 : *std::max_element(coverage.begin(), coverage.end());
    // Half of the item's fullest coverage: faded runs of text and soft shadows of a sprite stay out.
    const int threshold = std::max(1, top / 2);
    // An image's area is its rectangle less a rim: shadows that reach past it and borders shared with
    // a neighbour (table cells overlap by theirs) are not the image taking room.
    const Affine toNode = item.nodeToPixel.Inverse();
    const Rect rect = item.node->LocalRect();
    const float rim = kSharedRimPixels / std::max(1e-6f, std::hypot(item.nodeToPixel.a, item.nodeToPixel.b));
    const int w = d.Width();
    std::size_t count = 0;
    for (std::size_t i = 0; i < coverage.size(); ++i) {
      std::uint8_t& c = coverage[i];
      c = c >= threshold && top > 0 ? 1 : 0;
      if (c != 0 && item.image != nullptr) {
        const Vector2 p = toNode.Apply({static_cast<float>(d.region.x0 + static_cast<double>(i % static_cast<std::size_t>(w)) + 0.5),
                                        static_cast<float>(d.region.y0 + static_cast<double>(i / static_cast<std::size_t>(w)) + 0.5)});
        const bool inside = p.x >= rect.x + rim && p.x <= rect.x + rect.width - rim && p.y >= rect.y + rim &&
                            p.y <= rect.y + rect.height - rim;
        if (!inside) c = 0;
      }
      count += c;
      if (c != 0) {
        const double x = d.region.x0 + static_cast<double>(i % static_cast<std::size_t>(w));
        const double y = d.region.y0 + static_cast<double>(i / static_cast<std::size_t>(w));
        d.ink = count == 1 ? Box{x, y, x + 1, y + 1}
                           : Box{std::min(d.ink.x0, x), std::min(d.ink.y0, y), std::max(d.ink.x1, x + 1), std::max(d.ink.y1, y + 1)};
      }
    }
    d.mask = std::move(coverage);
    const bool button = item.image != nullptr && item.node->button() != nullptr;
    d.guarded = count > 0 && (item.label != nullptr || button);
    return d;
  }

  static bool Related(const UiNode& a, const UiNode& b) { return &a == &b || a.IsDescendantOf(b) || b.IsDescendantOf(a); }

  // A later item over an earlier text's ink or button's area, unless it is part of it or hides it whole
  // (a panel shown over a menu).
  void CheckCovering(const Drawn& top) {
    if (top.mask.empty()) return;
    for (Drawn& under : drawn_) {
      if (!under.guarded || under.hidden || under.sliding || Related(*under.item.node, *top.item.node)) continue;
      const Box cut{std::max(top.region.x0, under.region.x0), std::max(top.region.y0, under.region.y0),
                    std::min(top.region.x1, under.region.x1), std::min(top.region.y1, under.region.y1)};
      if (cut.x1 <= cut.x0 || cut.y1 <= cut.y0) continue;
      int covered = 0;
      for (int y = static_cast<int>(cut.y0); y < static_cast<int>(cut.y1); ++y) {
        for (int x = static_cast<int>(cut.x0); x < static_cast<int>(cut.x1); ++x) {
          covered += MaskAt(under, x, y) & MaskAt(top, x, y);
        }
      }
      if (covered < kOverlapPixels) continue;
      const long total = std::count(under.mask.begin(), under.mask.end(), std::uint8_t{1});
      if (top.item.image != nullptr && covered >= total) {
        under.hidden = true;
        continue;
      }
      // A frame or highlight laid around the whole of it marks it rather than collides with it.
      if (top.item.image != nullptr && top.ink.x0 <= under.ink.x0 && top.ink.y0 <= under.ink.y0 && top.ink.x1 >= under.ink.x1 &&
          top.ink.y1 >= under.ink.y1) {
        continue;
      }
      if (!reportedPairs_.insert({under.item.node, top.item.node}).second) continue;
      char detail[64];
      std::snprintf(detail, sizeof detail, "%d of %ld px of its %s under ", covered, total,
                    under.item.label != nullptr ? "ink" : "area");
      Report(*under.item.node, LayoutProblemKind::Overlap, detail + top.item.node->Path());
    }
  }

  static std::uint8_t MaskAt(const Drawn& d, int x, int y) {
    const int w = d.Width();
    return d.mask[static_cast<std::size_t>(y - static_cast<int>(d.region.y0)) * static_cast<std::size_t>(w) +
                  static_cast<std::size_t>(x - static_cast<int>(d.region.x0))];
  }

  // The colour and opacity an item painted at screen point `p`.
  static Color PaintedAt(const Drawn& d, Vector2 p) {
    const Vector2 q = d.item.bitmapToPixel.Inverse().Apply(p);
    const int w = cairo_image_surface_get_width(d.item.bitmap), h = cairo_image_surface_get_height(d.item.bitmap);
    const int x = static_cast<int>(std::floor(q.x)), y = static_cast<int>(std::floor(q.y));
    if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0, 0};
    cairo_surface_flush(d.item.bitmap);
    const unsigned char* row = cairo_image_surface_get_data(d.item.bitmap) +
                               static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(d.item.bitmap);
    std::uint32_t px;
    std::memcpy(&px, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
    const float a = static_cast<float>((px >> 24) & 0xFFu) / 255.0f;
    if (!(a > 0)) return {0, 0, 0, 0};
    const auto channel = [&](int shift) { return static_cast<float>((px >> shift) & 0xFFu) / 255.0f / a; };
    return {channel(16), channel(8), channel(0), a * d.item.opacity};
  }

  // The surfaces under a label: a translucent one lets the squares that move behind it show through,
  // and its text must stay readable whatever passes there, from black to white.
  void CheckSurface(const PaintedItem& item) {
    const Rect& ink = item.text->ink;
    if (!(ink.width > 0) || !(ink.height > 0) || item.label->color.a <= kInactiveOpacity) return;
    // Plain rectangles are not among the surfaces seen here: they are the ground the squares fall on.
    const UiNode* seeThrough = nullptr;
    double worst = 21;
    for (const auto& [fx, fy] : {std::pair{0.5f, 0.5f}, {0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}}) {
      const Vector2 p = item.boxToPixel.Apply({ink.x + ink.width * fx, ink.y + ink.height * fy});
      std::vector<Color> layers;
      const UiNode* surface = nullptr;
      bool opaque = false;
      for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it) {
        if (it->item.image == nullptr) continue;
        const Color c = PaintedAt(*it, p);
        if (!(c.a > 0.02f)) continue;
        if (it->sliding) break;
        layers.push_back(c);
        if (c.a > kInactiveOpacity && surface == nullptr) surface = it->item.node;
        if (c.a >= kOpaqueFill) {
          opaque = true;
          break;
        }
      }
      if (opaque || surface == nullptr) continue;
      seeThrough = surface;
      for (const Color behind : {Color{0, 0, 0, 1}, Color{1, 1, 1, 1}}) {
        Color under = behind;
        for (auto l = layers.rbegin(); l != layers.rend(); ++l) under = Over(*l, under);
        worst = std::min(worst, LuminanceContrast(Over(item.label->color, under), under));
      }
    }
    if (seeThrough == nullptr) return;
    if (seenThrough_.insert(seeThrough).second) {
      Report(*seeThrough, LayoutProblemKind::SeeThrough, "text surface not opaque: what moves behind shows through");
    }
    if (worst < options_.textContrast) {
      char detail[128];
      std::snprintf(detail, sizeof detail, "text %.2f:1 below %.1f:1 with black or white behind its translucent surface",
                    worst, options_.textContrast);
      Report(*item.node, LayoutProblemKind::Contrast, detail);
    }
  }

  int RegionWidth() const { return static_cast<int>(region_.x1 - region_.x0); }
  int RegionHeight() const { return static_cast<int>(region_.y1 - region_.y0); }

  // The frame's pixels on the region alone, mapped rather than read whole: where the frame lives on the
  // other side of a browser, each item's check then reads its own region, not the whole frame.
  std::vector<std::uint32_t> Copy(const Compositor& frame) const {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(RegionWidth()) * static_cast<std::size_t>(RegionHeight()));
    const cairo_rectangle_int_t rect{static_cast<int>(region_.x0), static_cast<int>(region_.y0), RegionWidth(), RegionHeight()};
    cairo_surface_t* image = cairo_surface_map_to_image(frame.Surface(), &rect);
    const std::uint8_t* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    if (data != nullptr && cairo_image_surface_get_width(image) == RegionWidth() &&
        cairo_image_surface_get_height(image) == RegionHeight()) {
      for (int y = 0; y < RegionHeight(); ++y) {
        std::memcpy(&pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(RegionWidth())],
                    data + static_cast<std::ptrdiff_t>(y) * stride, static_cast<std::size_t>(RegionWidth()) * 4);
      }
    }
    cairo_surface_unmap_image(frame.Surface(), image);
    return pixels;
  }

  void Report(const PaintedItem& item, LayoutProblemKind kind, std::string detail) { Report(*item.node, kind, std::move(detail)); }
  void Report(const UiNode& node, LayoutProblemKind kind, std::string detail) {
    problems.push_back({node.Name(), node.Path(), kind, std::move(detail)});
  }

  bool Sliding(const UiNode& node) const {
    return std::any_of(options_.sliding.begin(), options_.sliding.end(),
                       [&](const UiNode* s) { return s == &node || node.IsDescendantOf(*s); });
  }

  void CheckGeometry(const PaintedItem& item, const Compositor& frame) {
    const TextMetrics& text = *item.text;
    const double tolerance = options_.tolerancePixels;
    if (text.ink.width > 0 && text.ink.height > 0) {
      const Box ink{text.ink.x, text.ink.y, text.ink.x + text.ink.width, text.ink.y + text.ink.height};
      // In the box's own pixels, so that a rotated box is measured along its sides.
      const auto own = Excess(ink, {0, 0, item.boxPixels.x, item.boxPixels.y});
      const bool overflows = Exceeds(own, tolerance);
      if (overflows) {
        char size[64];
        std::snprintf(size, sizeof size, " past its %.0fx%.0f px box", item.boxPixels.x, item.boxPixels.y);
        Report(item, LayoutProblemKind::Overflow, "ink " + ExcessText(own) + size);
      }
      const Box onScreen = Bounds(item.boxToPixel, ink.x0, ink.y0, ink.x1 - ink.x0, ink.y1 - ink.y0);
      if (!overflows) CheckBackdrop(item, frame);
      if (!Sliding(*item.node)) {
        const auto screen = Excess(onScreen, {0, 0, static_cast<double>(frame.Width()), static_cast<double>(frame.Height())});
        if (Exceeds(screen, tolerance)) Report(item, LayoutProblemKind::Offscreen, "ink " + ExcessText(screen) + " off the screen");
        const Box clip{item.clip.x, item.clip.y, item.clip.x + item.clip.width, item.clip.y + item.clip.height};
        const Box rect = Bounds(item.boxToPixel, 0, 0, item.boxPixels.x, item.boxPixels.y);
        const auto cut = Excess(onScreen, clip);
        if (item.clipped && Exceeds(cut, tolerance) && !Exceeds(Excess(rect, clip), tolerance)) {
          Report(item, LayoutProblemKind::Clip, "ink " + ExcessText(cut) + " cut off by the scroll view's clip");
        }
      }
    }
    if (text.cutInsideWord) Report(item, LayoutProblemKind::WordCut, "line break inside a word: \"" + text.cut + "\"");
  }

  // The box the label sits on: the nearest visible image of the node or its ancestors, when that image
  // holds content (a cell, box, panel, pill or plain rectangle).
  static const UiNode* Backdrop(const UiNode& labelNode, Margins* border) {
    for (const UiNode* n = &labelNode; n != nullptr; n = n->Parent()) {
      // What scrolls moves over its view's box by design.
      if (n->scrollView() != nullptr) return nullptr;
      const Image* image = n->image();
      if (image == nullptr || !image->enabled || image->color.a <= kInactiveOpacity) continue;
      const SpriteId sprite = FindSprite(image->sprite).value_or(SpriteId::Square);
      const Vector2 size = n->Size();
      const std::optional<Margins> b = sprite == SpriteId::Square ? Margins{} : SpriteBorder(sprite, size.x, size.y);
      if (!b) return nullptr;
      *border = *b;
      return n;
    }
    return nullptr;
  }

  // Ink over the backdrop's border, or off it, in the backdrop's own units (so rotation does not count).
  void CheckBackdrop(const PaintedItem& item, const Compositor& frame) {
    Margins border;
    const UiNode* backdrop = Backdrop(*item.node, &border);
    if (backdrop == nullptr) return;
    // Where this copy of the backdrop was drawn: a tiled backdrop is drawn once per tile, each copy
    // just before its own labels.
    const auto drawn = drawnAt_.find(backdrop);
    const Affine toPixel = drawn != drawnAt_.end() ? drawn->second
                                                   : frame.Mapping().WorldToPixelMatrix() * backdrop->WorldMatrix();
    const float pixelsPerUnit = std::hypot(toPixel.a, toPixel.b);
    if (!(pixelsPerUnit > 0)) return;
    // The ink's corners, from the label's box through the screen into the backdrop's space.
    const Affine inkToBackdrop = toPixel.Inverse() * item.boxToPixel;
    const Rect& i = item.text->ink;
    const Box ink = Bounds(inkToBackdrop, i.x, i.y, i.width, i.height);
    const Rect r = backdrop->LocalRect();
    const Box inside{r.x + border.left, r.y + border.bottom, r.x + r.width - border.right, r.y + r.height - border.top};
    auto e = Excess(ink, inside);  // y up here: second is the bottom, fourth the top
    std::swap(e[1], e[3]);
    for (double& v : e) v *= pixelsPerUnit;
    if (!Exceeds(e, options_.tolerancePixels)) return;
    const std::string what = backdrop == item.node ? "its backdrop" : "the backdrop " + backdrop->Name();
    Report(item, LayoutProblemKind::Overflow, "ink " + ExcessText(e) + " over the border of " + what);
  }

  // A bitmap placed on whole pixels, (dx, dy) from the region's corner, covers it with its own alpha: read
  // from the bitmap's pixels (read once per bitmap), with no mask drawn and read back for each item.
  static std::optional<std::vector<std::uint8_t>> PlacedAlpha(cairo_surface_t* bitmap, int dx, int dy, int w, int h) {
    cairo_surface_flush(bitmap);
    const unsigned char* data = cairo_image_surface_get_data(bitmap);
    if (data == nullptr) return std::nullopt;
    const int bw = cairo_image_surface_get_width(bitmap), bh = cairo_image_surface_get_height(bitmap);
    const int stride = cairo_image_surface_get_stride(bitmap);
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (int y = std::max(0, dy); y < std::min(h, dy + bh); ++y) {
      const unsigned char* row = data + static_cast<std::ptrdiff_t>(y - dy) * stride;
      for (int x = std::max(0, dx); x < std::min(w, dx + bw); ++x) {
        std::uint32_t p;
        std::memcpy(&p, row + static_cast<std::ptrdiff_t>(x - dx) * 4, 4);
        coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
            static_cast<std::uint8_t>(p >> 24);
      }
    }
    return coverage;
  }

  // The coverage of the painted bitmap on `region`, 0..255 per pixel; for text faded by its markup,
  // the coverage of its glyphs unfaded.
  std::vector<std::uint8_t> Coverage(const PaintedItem& item, const Box& region) const {
    const int w = static_cast<int>(region.x1 - region.x0), h = static_cast<int>(region.y1 - region.y0);
    const Affine& onScreen = item.bitmapToPixel;
    if ((item.label == nullptr || !Fades(*item.label)) && std::fabs(onScreen.b) < 2e-3f && std::fabs(onScreen.c) < 2e-3f &&
        std::fabs(onScreen.a - 1) < 2e-3f && std::fabs(onScreen.d - 1) < 2e-3f) {
      const int dx = static_cast<int>(std::lround(onScreen.tx - region.x0));
      const int dy = static_cast<int>(std::lround(onScreen.ty - region.y0));
      if (auto alpha = PlacedAlpha(item.bitmap, dx, dy, w, h)) return *alpha;
    }
    const SurfaceHandle mask(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
    if (item.label != nullptr && Fades(*item.label)) {
      const ContextHandle cr(cairo_create(mask.get()));
      // Moved as the compositor moves the bitmap it places on whole pixels.
      const Affine& placed = item.bitmapToPixel;
      const bool whole = std::fabs(placed.b) < 2e-3f && std::fabs(placed.c) < 2e-3f && std::fabs(placed.a - 1) < 2e-3f &&
                         std::fabs(placed.d - 1) < 2e-3f;
      const Vector2 snap = whole ? Vector2{std::round(placed.tx) - placed.tx, std::round(placed.ty) - placed.ty} : Vector2{};
      const Affine m = Affine::Translation({static_cast<float>(-region.x0) + snap.x, static_cast<float>(-region.y0) + snap.y}) *
                       item.boxToPixel;
      cairo_matrix_t cm;
      cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
      cairo_set_matrix(cr.get(), &cm);
      const Vector2 size = item.node->Size();
      text_.Draw(cr.get(), Unfaded(*item.label), size, size.x > 0 ? item.boxPixels.x / size.x : 1);
    } else {
      const ContextHandle cr(cairo_create(mask.get()));
      const Affine& m = item.bitmapToPixel;
      constexpr float kTolerance = 2e-3f;
      if (std::fabs(m.b) < kTolerance && std::fabs(m.c) < kTolerance && std::fabs(m.a - 1) < kTolerance &&
          std::fabs(m.d - 1) < kTolerance) {
        // Placed as the compositor places it: whole pixels, no filtering.
        cairo_set_source_surface(cr.get(), item.bitmap, std::round(m.tx) - region.x0, std::round(m.ty) - region.y0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
      } else {
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx - region.x0, m.ty - region.y0);
        cairo_set_matrix(cr.get(), &cm);
        cairo_set_source_surface(cr.get(), item.bitmap, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
      }
      cairo_paint(cr.get());
    }
    cairo_surface_flush(mask.get());
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const unsigned char* data = cairo_image_surface_get_data(mask.get());
    const int stride = cairo_image_surface_get_stride(mask.get());
    for (int y = 0; y < h; ++y) {
      std::memcpy(&coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)], data + static_cast<std::ptrdiff_t>(y) * stride,
                  static_cast<std::size_t>(w));
    }
    return coverage;
  }

  void CheckContrast(const PaintedItem& item, const Compositor& frame) {
    const std::vector<std::uint32_t> painted = Copy(frame);
    const std::vector<std::uint8_t> coverage = Coverage(item, region_);
    const int w = RegionWidth();
    // Inline icons of a label, in screen pixels.
    std::vector<Box> icons;
    if (item.text != nullptr) {
      for (const Rect& s : item.text->sprites) icons.push_back(Bounds(item.boxToPixel, s.x, s.y, s.width, s.height));
    }
    int threshold = kFullCoverage;
    if (item.label == nullptr) {
      // A sprite may be drawn translucent on purpose; its own fullest pixels are its ink.
      const std::uint8_t top = coverage.empty() ? 0 : *std::max_element(coverage.begin(), coverage.end());
      threshold = std::max(1, top * kFullCoverage / 255);
    }
    std::vector<Sample> text, marks;
    for (std::size_t i = 0; i < coverage.size(); ++i) {
      if (coverage[i] < threshold) continue;
      const std::uint32_t ink = painted[i], under = under_[i];
      const double a = PixelLuminance(ink) + 0.05, b = PixelLuminance(under) + 0.05;
      const Sample s{std::max(a, b) / std::min(a, b), ink, under};
      const double px = region_.x0 + static_cast<double>(i % static_cast<std::size_t>(w)) + 0.5;
      const double py = region_.y0 + static_cast<double>(i / static_cast<std::size_t>(w)) + 0.5;
      const bool inIcon = std::any_of(icons.begin(), icons.end(),
                                      [&](const Box& b2) { return px >= b2.x0 && px <= b2.x1 && py >= b2.y0 && py <= b2.y1; });
      (item.label == nullptr || inIcon ? marks : text).push_back(s);
    }
    // Outlined text stands out by the outline around every glyph, whatever its fill.
    Judge(item, text, item.text != nullptr && item.text->outlined ? 0.9 : 0.1, options_.textContrast, "text");
    Judge(item, marks, 0.5, options_.markContrast, item.label ? "icon" : "mark");
  }

  void Judge(const PaintedItem& item, std::vector<Sample>& samples, double quantile, double floor, const char* what) {
    if (samples.size() < kMinimumInkPixels) return;
    const auto nth = samples.begin() + static_cast<std::ptrdiff_t>(quantile * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), nth, samples.end(), [](const Sample& a, const Sample& b) { return a.ratio < b.ratio; });
    if (nth->ratio >= floor) return;
    char detail[128];
    std::snprintf(detail, sizeof detail, "%s %.2f:1 below %.1f:1 (%s on %s)", what, nth->ratio, floor, Hex(nth->ink).c_str(),
                  Hex(nth->under).c_str());
    Report(item, LayoutProblemKind::Contrast, detail);
  }

  const LayoutCheckOptions& options_;
  TextRenderer& text_;
  std::vector<Drawn> drawn_;  // in drawing order
  std::set<std::pair<const UiNode*, const UiNode*>> reportedPairs_;
  std::set<const UiNode*> seenThrough_;
  Box region_;
  std::vector<std::uint32_t> under_;
  std::unordered_map<const UiNode*, Affine> drawnAt_;  // each node's latest drawn copy
};

}  // namespace

std::string_view LayoutProblemKindName(LayoutProblemKind kind) {
  switch (kind) {
    case LayoutProblemKind::Overflow: return "overflow";
    case LayoutProblemKind::Clip: return "clip";
    case LayoutProblemKind::WordCut: return "word-cut";
    case LayoutProblemKind::Contrast: return "contrast";
    case LayoutProblemKind::Offscreen: return "offscreen";
    case LayoutProblemKind::Overlap: return "overlap";
    case LayoutProblemKind::SeeThrough: return "see-through";
    case LayoutProblemKind::Crowding: return "crowding";
  }
  return "overflow";
}

double LuminanceContrast(Color a, Color b) {
  const double la = Luminance(a) + 0.05, lb = Luminance(b) + 0.05;
  return std::max(la, lb) / std::min(la, lb);
}

bool IsMeaningfulMark(SpriteId sprite) {
  switch (sprite) {
    case SpriteId::Tick:
    case SpriteId::Cross:
    case SpriteId::TickWhiteFaded:
    case SpriteId::CrossWhiteFaded:
    case SpriteId::ZoomIn:
    case SpriteId::ZoomOut:
    case SpriteId::ArrowLeft:
    case SpriteId::ArrowRight:
    case SpriteId::IconRight:
    case SpriteId::IconWrong:
    case SpriteId::IconClock:
    case SpriteId::Gear:
    case SpriteId::BackArrow:
      return true;
    default:
      return false;
  }
}

std::vector<LayoutProblem> CheckLayout(Compositor& compositor, UiNode& root, const LayoutCheckOptions& options) {
  Checker checker(options, compositor.Text());
  compositor.DrawInspected(root, checker);
  checker.CheckCrowding(compositor);
  return std::move(checker.problems);
}

}  // namespace valence::platform
