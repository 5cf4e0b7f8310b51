// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/compositor.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/draw/cairo_handles.h"
#ifndef __EMSCRIPTEN__
#include "platform/draw/coverage_layers.h"
#include "platform/core/page_prefault.h"
#endif
#include "platform/scene/grid_layout.h"
#include "platform/draw/png_writer.h"
#include "platform/draw/sprite_cache.h"
#include "platform/draw/text_cache.h"
#include "platform/draw/sprites.h"
#include "platform/draw/transformed_cache.h"

namespace valence::platform {
namespace {

cairo_matrix_t ToCairo(const Affine& m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
  return c;
}

// True when `m` only translates (up to rounding of the pixel size), so a bitmap can be copied
// pixel for pixel.
bool IsPlainTranslation(const Affine& m) {
  constexpr float kTolerance = 2e-3f;
  return std::fabs(m.b) < kTolerance && std::fabs(m.c) < kTolerance && std::fabs(m.a - 1) < kTolerance &&
         std::fabs(m.d - 1) < kTolerance;
}

bool IsAxisAligned(const Affine& m) { return m.b == 0 && m.c == 0; }

// Turned by more than a plain translation forgives (`m` maps bitmap pixels to pixels).
bool IsTilted(const Affine& m) {
  constexpr float kTolerance = 2e-3f;
  return std::fabs(m.b) >= kTolerance || std::fabs(m.c) >= kTolerance;
}

// The page keeps a tilted square as one copy in colour, four bytes a pixel, where the window keeps a
// byte of coverage for each of its layers, and each copy it makes costs a canvas and a still image of
// it: with the window's limits the phone's title made some forty copies a frame again, a canvas each.
// It keeps them as long, and in as much memory, as before copies were kept as coverage.
constexpr TransformedCache::Limits TiltedCopyLimits() {
#ifdef __EMSCRIPTEN__
  return {20, 3};
#else
  return {};
#endif
}

// Kept tilted copies of labels' drawings are keyed by their serial with this bit, which no sprite's
// key has (a sprite's id, below 64, is its top byte but one).
constexpr std::uint64_t kTextDrawingKey = std::uint64_t{1} << 62;

std::array<Vector2, 4> Corners(const Rect& r, const Affine& m) {
  return {m.Apply(r.Min()), m.Apply({r.x + r.width, r.y}), m.Apply(r.Max()), m.Apply({r.x, r.y + r.height})};
}

bool SameAffine(const Affine& p, const Affine& q) {
  return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}

// The key under which a bitmap's serial number is attached to it.
const cairo_user_data_key_t kSerialKey{};

// Whole-pixel rectangles, from the top left, with the right and bottom edges excluded.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  long long Area() const { return static_cast<long long>(x1 - x0) * (y1 - y0); }
};

#ifndef __EMSCRIPTEN__
// Two rectangles of fully opaque pixels in an ARGB32 bitmap, crossing at its middle: the widest band
// through the middle row and the tallest through the middle column. A rounded box's cross leaves out
// only its corners. Empty rectangles where the middle pixel lets anything through.
std::array<PixelRect, 2> OpaqueCross(const std::uint8_t* data, int width, int height, int stride) {
  std::array<PixelRect, 2> cross{};
  if (data == nullptr || width < 1 || height < 1) return cross;
  const auto opaque = [&](int x, int y) {
    std::uint32_t word = 0;
    std::memcpy(&word, data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x) * 4, 4);
    return (word >> 24) == 0xffu;
  };
  const int mx = width / 2, my = height / 2;
  if (!opaque(mx, my)) return cross;
  // The middle row's run, then as many rows above and below as are opaque all along it.
  PixelRect& band = cross[0];
  band.x0 = mx;
  band.x1 = mx + 1;
  while (band.x0 > 0 && opaque(band.x0 - 1, my)) --band.x0;
  while (band.x1 < width && opaque(band.x1, my)) ++band.x1;
  const auto rowOpaque = [&](int y) {
    for (int x = band.x0; x < band.x1; ++x) {
      if (!opaque(x, y)) return false;
    }
    return true;
  };
  band.y0 = my;
  band.y1 = my + 1;
  while (band.y0 > 0 && rowOpaque(band.y0 - 1)) --band.y0;
  while (band.y1 < height && rowOpaque(band.y1)) ++band.y1;
  // The same through the middle column.
  PixelRect& pillar = cross[1];
  pillar.y0 = my;
  pillar.y1 = my + 1;
  while (pillar.y0 > 0 && opaque(mx, pillar.y0 - 1)) --pillar.y0;
  while (pillar.y1 < height && opaque(mx, pillar.y1)) ++pillar.y1;
  const auto columnOpaque = [&](int x) {
    for (int y = pillar.y0; y < pillar.y1; ++y) {
      if (!opaque(x, y)) return false;
    }
    return true;
  };
  pillar.x0 = mx;
  pillar.x1 = mx + 1;
  while (pillar.x0 > 0 && columnOpaque(pillar.x0 - 1)) --pillar.x0;
  while (pillar.x1 < width && columnOpaque(pillar.x1)) ++pillar.x1;
  return cross;
}
#endif

}  // namespace

struct Compositor::Impl {
  struct ClipBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double Area() const { return (x1 - x0) * (y1 - y0); }
    ClipBox Union(const ClipBox& b) const {
      return {std::min(x0, b.x0), std::min(y0, b.y0), std::max(x1, b.x1), std::max(y1, b.y1)};
    }
    bool Overlaps(const ClipBox& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
    bool Covers(const ClipBox& b) const { return x0 <= b.x0 && y0 <= b.y0 && x1 >= b.x1 && y1 >= b.y1; }
  };

  // One step of a frame's drawing, recorded by the visit and painted afterwards. Two frames whose
  // steps are equal look the same; where they differ is what needs painting again.
  struct Op {
    // Shape: a sprite drawn as its shapes through `m`, where a bitmap would have to be resampled.
    // Text: a label's drawing (`surface`, a recording) through `m`, its bitmap's top left at `rect`'s.
    enum class Kind : std::uint8_t { Fill, Paint, Shape, Clip, Unclip, Text };
    Kind kind = Kind::Fill;
    bool axisAligned = false;     // Fill, Clip: the whole-pixel `box`; otherwise `rect` through `m`
    SpriteId sprite = SpriteId::Square;  // Shape: which, drawn in `rect` (its pixels at rest)
    Affine m;                     // Fill, Clip: local units to pixels; Paint, Shape: bitmap pixels to pixels
    Rect rect;
    ClipBox box;                  // what the step can touch, in pixels
    Color color;                  // Fill, Shape: its colour; Paint: the opacity in `a`
    cairo_surface_t* surface = nullptr;
    std::uint64_t serial = 0;     // Paint: which bitmap, even when a new one takes a freed one's address;
                                  // Shape: what it draws, its opacity aside
    int item = -1;                // Paint: its entry in `items_` while an observer looks on
    bool Clipping() const { return kind == Kind::Clip || kind == Kind::Unclip; }
    // The same thing drawn, wherever it is now: the same bitmap, or a fill or clip of the same size.
    bool SameItem(const Op& was) const {
      if (kind != was.kind) return false;
      if (kind == Kind::Paint || kind == Kind::Shape || kind == Kind::Text) return serial == was.serial;
      return kind == Kind::Unclip || (rect == was.rect && (kind == Kind::Clip || color == was.color));
    }
    bool SameAs(const Op& was) const {
      return kind == was.kind && axisAligned == was.axisAligned && sprite == was.sprite && SameAffine(m, was.m) &&
             rect == was.rect &&
             color == was.color && surface == was.surface && serial == was.serial && box.x0 == was.box.x0 &&
             box.y0 == was.box.y0 && box.x1 == was.box.x1 && box.y1 == was.box.y1;
    }
  };

  // Whether `count` steps of `ops` from `from` open no clip they do not close, nor close one opened before.
  static bool Balanced(const std::vector<Op>& ops, std::size_t from, std::size_t count);
  // How many steps of `ops` from `from` come before the step that closes the clip they are in; 0 when none.
  static std::size_t RunToClose(const std::vector<Op>& ops, std::size_t from);
  // Lays out what waits to be laid out ahead, for about aheadTime_; false once none waits.
  void LayOutAheadStep(UiNode& root);
  void Resize(int width, int height);
  void PaintInto(std::uint8_t* pixels, int stride);
  bool Draw(UiNode& root, bool exact);
  void VisitNode(UiNode& node, const Affine& parentToPixel, bool drawing);
  void VisitContent(UiNode& node, const Affine& toPixel, bool drawing);
  void DrawImage(const UiNode& node, const Image& image, const Affine& toPixel);
  void DrawLabel(const UiNode& node, const TextLabel& label, const Affine& toPixel);
  void RecordPaint(cairo_surface_t* surface, const Affine& toPixel, float alpha, PaintedItem* item = nullptr);
  // What a bitmap of `pixels` mapped by `toPixel` can touch: its corners' bounds, widened for the
  // rounding of its placement and its antialiased edge.
  static ClipBox BitmapBox(const Rect& pixels, const Affine& toPixel) {
    const auto corners = Corners(pixels, toPixel);
    ClipBox box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vector2& c : corners) {
      box = {std::min<double>(box.x0, c.x), std::min<double>(box.y0, c.y), std::max<double>(box.x1, c.x),
             std::max<double>(box.y1, c.y)};
    }
    return {box.x0 - 2, box.y0 - 2, box.x1 + 2, box.y1 + 2};
  }
  // The sprite `id` drawn in width x height pixels, mapped by `toPixel` as its bitmap would be.
  void RecordShape(SpriteId id, int width, int height, Color tint, const Affine& toPixel);
  void PaintShape(const Op& op);
#ifndef __EMSCRIPTEN__
  // A tilted sprite of layers (SpriteLayers), painted from each layer's kept coverage or directly;
  // false for the others.
  bool PaintShapeLayers(const Op& op);
#endif
  // A label's drawing of width x height bitmap pixels mapped by `toPixel` as its bitmap would be.
  void RecordText(const CachedText& text, const Affine& toPixel, float alpha);
  void PaintText(const Op& op);
  // Paints `surface` mapped by `toPixel` (surface pixels to screen pixels) with `alpha`.
  void PaintSurface(cairo_surface_t* surface, const Affine& toPixel, float alpha);
  void PushClip(const Rect& r, const Affine& toPixel);
  void PopClip();
  bool OutsideClip(const Rect& localRect, const Affine& toPixel) const;
  // The pixels that differ from the last frame painted, in whole-pixel boxes apart from each other;
  // none when nothing differs.
  void Damage(std::vector<ClipBox>& boxes);
  // A step outside every clip that hides whatever lies below it in `cover` (an opaque fill, or the
  // opaque middle of a bitmap copied at alpha 1), one entry per rectangle.
  struct Occluder {
    std::size_t index = 0;  // its step
    ClipBox cover;
  };
  // The occluders of this frame's steps, in order.
  void FindOccluders();
  // What of `box` is not hidden by an occluder whose step comes at or after `from`, in boxes apart.
  void Unhidden(const ClipBox& box, std::size_t from, std::vector<ClipBox>& pieces) const;
  // The opaque cross of a bitmap, kept by its serial while it is drawn.
  const std::array<PixelRect, 2>& OpaqueCrossOf(const Op& paint);
  // The same of an upright sprite kept as its corners (too large for a bitmap of its own), in its
  // pixels, kept by what it draws; empty for the others.
  const std::array<PixelRect, 2>& BandedCrossOf(const Op& shape);
  void Paint(const ClipBox& damage);
  // The last occluder that covers `damage` (it leaves nothing of what lies below to be seen); the size
  // of `ops_` when none does.
  std::size_t CoveringStep(const ClipBox& damage) const;
  void PaintOp(const Op& op);
  // The box Paint paints, when nothing but it clips what is painted now and it lies on whole pixels.
  bool PlainBox(int& x0, int& y0, int& x1, int& y1) const;
  // Paints `bitmap` with its top left at (x, y) at full opacity straight through pixman where the box
  // is plain; false where Cairo has to.
  bool PaintPlaced(cairo_surface_t* bitmap, int x, int y, float alpha);
  std::uint64_t SerialOf(cairo_surface_t* surface);

  int width_ = 1;
  int height_ = 1;
  Color background_{0.945f, 0.953f, 0.965f, 1};
  SurfaceHandle surface_;
  ContextHandle cr_;
  std::uint8_t* lent_ = nullptr;  // the memory painted into, when it is not the compositor's own
#ifndef __EMSCRIPTEN__
  // The pages of the memory painted into, faulted in on a worker from when it is taken; gone before it is.
  std::unique_ptr<PagePrefault> prefault_;
#endif
  void PrefaultFrame();
  void StopPrefault();
  ScreenMapping mapping_;
  FrameStats stats_;
  ClipBox clip_;
  std::vector<ClipBox> clipStack_;
  std::vector<const UiNode*> pendingViewports_;
  TextRenderer textRenderer_;
  TextCache textCache_{textRenderer_};
  SpriteCache sprites_;
  TransformedCache transformed_{1920, 1080, TiltedCopyLimits()};
  std::vector<Op> ops_;
  std::vector<Op> shown_;  // the steps of the frame in the image
  bool repaintAll_ = true;
  std::vector<ClipBox> damage_;
  std::vector<Occluder> occluders_;
  struct KeptCross {
    std::array<PixelRect, 2> cross;
    std::uint64_t drawn = 0;  // the last Draw that asked for it
  };
  std::unordered_map<std::uint64_t, KeptCross> opaqueCrosses_;  // by bitmap serial
  std::unordered_map<std::uint64_t, KeptCross> bandedCrosses_;  // by the shape's serial
  std::uint64_t draws_ = 0;
  std::vector<ClipBox> pieces_;
  ClipBox painting_;    // the box Paint paints
  int clipsOpen_ = 0;   // clips of steps Paint has entered and not left, inside the box's own
  std::vector<PixelBox> damagedBoxes_;
  std::uint64_t nextSerial_ = 0;
  std::uint64_t paintedFrames_ = 0;
  bool exact_ = false;  // a kept picture: every bitmap resampled afresh, the caches of moving ones untouched
  PaintObserver* observer_ = nullptr;
  const Compositor* self_ = nullptr;
  std::vector<PaintedItem> items_;
  std::vector<const UiNode*> ahead_;  // subtrees whose labels are laid out ahead, in the order asked
  std::vector<std::pair<const UiNode*, TextLabel>> aheadAs_;  // labels laid out ahead as they are yet to show
  std::chrono::duration<double, std::milli> aheadTime_{1.0};
  PngWriter png_;  // last: its worker finishes before the rest goes
};

Compositor::Compositor(int width, int height) : impl_(std::make_unique<Impl>()) {
  impl_->self_ = this;
  impl_->pendingViewports_.reserve(16);
  impl_->clipStack_.reserve(16);
  impl_->Resize(width, height);
}

Compositor::~Compositor() = default;

void Compositor::Resize(int width, int height) { impl_->Resize(width, height); }
void Compositor::PaintInto(std::uint8_t* pixels, int stride) { impl_->PaintInto(pixels, stride); }
void Compositor::WaitForFramePages() {
#ifndef __EMSCRIPTEN__
  if (impl_->prefault_) impl_->prefault_->Wait();
#endif
}
int Compositor::Width() const { return impl_->width_; }
int Compositor::Height() const { return impl_->height_; }
void Compositor::SetBackground(Color color) {
  impl_->background_ = color;
  impl_->repaintAll_ = true;
}
bool Compositor::Draw(UiNode& root) { return impl_->Draw(root, false); }
void Compositor::DrawForCapture(UiNode& root) { impl_->Draw(root, true); }
void Compositor::DrawInspected(UiNode& root, PaintObserver& observer) {
  impl_->observer_ = &observer;
  impl_->Draw(root, true);
  impl_->observer_ = nullptr;
  impl_->items_.clear();
}
std::uint64_t Compositor::PaintedFrames() const { return impl_->paintedFrames_; }
const std::vector<PixelBox>& Compositor::DamagedBoxes() const { return impl_->damagedBoxes_; }
bool Compositor::Damaged(int& x, int& y, int& width, int& height) const {
  const auto& boxes = impl_->damagedBoxes_;
  x = y = width = height = 0;
  if (boxes.empty()) return false;
  int x1 = 0, y1 = 0;
  x = boxes[0].x;
  y = boxes[0].y;
  for (const PixelBox& b : boxes) {
    x = std::min(x, b.x);
    y = std::min(y, b.y);
    x1 = std::max(x1, b.x + b.width);
    y1 = std::max(y1, b.y + b.height);
  }
  width = x1 - x;
  height = y1 - y;
  return true;
}
const ScreenMapping& Compositor::Mapping() const { return impl_->mapping_; }
const FrameStats& Compositor::Stats() const { return impl_->stats_; }
cairo_surface_t* Compositor::Surface() const { return impl_->surface_.get(); }
TextRenderer& Compositor::Text() { return impl_->textRenderer_; }
std::uint64_t Compositor::TextRenderCount() const { return impl_->textCache_.RenderCount(); }
std::uint64_t Compositor::TextRasterCount() const { return impl_->textCache_.RasterCount(); }
std::uint64_t Compositor::SpriteRasterCount() const { return impl_->sprites_.RasterCount(); }
std::uint64_t Compositor::ResampleCount() const { return impl_->transformed_.ResampleCount(); }
void Compositor::LayOutAhead(const UiNode& node) {
  if (std::find(impl_->ahead_.begin(), impl_->ahead_.end(), &node) == impl_->ahead_.end()) impl_->ahead_.push_back(&node);
}
void Compositor::SetLayOutAheadTime(double milliseconds) { impl_->aheadTime_ = std::chrono::duration<double, std::milli>(milliseconds); }
void Compositor::LayOutAheadAs(const UiNode& node, const TextLabel& shown) { impl_->aheadAs_.emplace_back(&node, shown); }
bool Compositor::LayingOutAhead() const { return !impl_->ahead_.empty() || !impl_->aheadAs_.empty(); }

void Compositor::Impl::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (surface_ && width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  StopPrefault();
  cr_.reset();
  surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_));
  cr_.reset(cairo_create(surface_.get()));
  lent_ = nullptr;
  PrefaultFrame();
  transformed_.SetFrameSize(width_, height_);
  repaintAll_ = true;
}

void Compositor::Impl::PaintInto([[maybe_unused]] std::uint8_t* pixels, [[maybe_unused]] int stride) {
#ifndef __EMSCRIPTEN__  // the page's frame is a canvas, with no screen memory to paint into
  if (pixels == lent_ && (pixels == nullptr || stride == cairo_image_surface_get_stride(surface_.get()))) return;
  if (pixels != nullptr && (stride < cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width_) || stride % 4 != 0)) return;
  SurfaceHandle into(pixels ? cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width_, height_, stride)
                            : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_));
  if (cairo_surface_status(into.get()) != CAIRO_STATUS_SUCCESS) return;
  StopPrefault();
  cr_.reset();
  surface_ = std::move(into);
  cr_.reset(cairo_create(surface_.get()));
  lent_ = pixels;
  PrefaultFrame();
  repaintAll_ = true;  // whatever the memory holds, it is not this compositor's last frame
#endif
}

// The first frame painted into new memory paints all of it: its pages are faulted in beside what runs
// until then (the rest of start-up, the frame's layout), not one by one as the painting reaches them.
void Compositor::Impl::PrefaultFrame() {
#ifndef __EMSCRIPTEN__
  const auto bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(surface_.get())) *
                     static_cast<std::size_t>(cairo_image_surface_get_height(surface_.get()));
  prefault_ = std::make_unique<PagePrefault>(cairo_image_surface_get_data(surface_.get()), bytes);
#endif
}

void Compositor::Impl::StopPrefault() {
#ifndef __EMSCRIPTEN__
  prefault_.reset();
#endif
}

bool Compositor::Impl::Draw(UiNode& root, bool exact) {
  mapping_ = FitRootToScreen(root, {static_cast<float>(width_), static_cast<float>(height_)});
  stats_ = {};
  textCache_.SetExact(exact);
  exact_ = exact;
  clip_ = {0, 0, static_cast<double>(width_), static_cast<double>(height_)};
  pendingViewports_.clear();
  ops_.clear();
  items_.clear();
  VisitNode(root, mapping_.WorldToPixelMatrix(), false);
  ++draws_;
  FindOccluders();
  damage_.clear();
  if (exact || repaintAll_) {
    damage_.push_back({0, 0, static_cast<double>(width_), static_cast<double>(height_)});
  } else {
    Damage(damage_);
  }
  damagedBoxes_.clear();
  for (const ClipBox& box : damage_) {
    Paint(box);
    const PixelBox b{static_cast<int>(box.x0), static_cast<int>(box.y0), static_cast<int>(box.x1 - box.x0),
                     static_cast<int>(box.y1 - box.y0)};
    stats_.pixelsPainted += static_cast<std::int64_t>(b.width) * b.height;
    damagedBoxes_.push_back(b);
  }
  const bool changed = !damage_.empty();
  if (changed) ++paintedFrames_;
  repaintAll_ = false;
  std::swap(ops_, shown_);
  if ((!ahead_.empty() || !aheadAs_.empty()) && !exact) LayOutAheadStep(root);
  sprites_.EndFrame();
  textCache_.EndFrame();
  if (!exact) transformed_.EndFrame();
  if (draws_ % 64 == 0) {
    const auto old = [&](const auto& kept) { return draws_ - kept.second.drawn > 128; };
    std::erase_if(opaqueCrosses_, old);
    std::erase_if(bandedCrosses_, old);
  }
  return changed;
}

void Compositor::Impl::LayOutAheadStep(UiNode& root) {
  // Only nodes of the tree drawn are touched: one asked for may have gone with its screen since.
  std::vector<UiNode*> found;
  const auto asked = [&](const UiNode* n) {
    return std::find(ahead_.begin(), ahead_.end(), n) != ahead_.end() ||
           std::any_of(aheadAs_.begin(), aheadAs_.end(), [&](const auto& a) { return a.first == n; });
  };
  root.Visit([&](UiNode& n) {
    if (asked(&n)) found.push_back(&n);
  });
  const auto gone = [&](const UiNode* n) { return std::find(found.begin(), found.end(), n) == found.end(); };
  std::erase_if(ahead_, gone);
  std::erase_if(aheadAs_, [&](const auto& a) { return gone(a.first); });
  const auto start = std::chrono::steady_clock::now();
  const Affine worldToPixel = mapping_.WorldToPixelMatrix();
  while (!aheadAs_.empty()) {
    const UiNode& n = **std::find(found.begin(), found.end(), aheadAs_.front().first);
    const TextLabel* label = n.label();
    const Affine toPixel = worldToPixel * n.WorldMatrix();
    const Rect r = n.LocalRect();
    const bool laid = label && textCache_.PrepareAs(*label, aheadAs_.front().second, {r.width, r.height},
                                                    std::hypot(toPixel.a, toPixel.b));
    aheadAs_.erase(aheadAs_.begin());
    if (laid && std::chrono::steady_clock::now() - start >= aheadTime_) return;
  }
  while (!ahead_.empty()) {
    UiNode* subtree = *std::find_if(found.begin(), found.end(), [&](const UiNode* n) { return n == ahead_.front(); });
    bool spent = false;
    // Inactive nodes below the one asked for stay hidden when it shows: they are left out.
    const std::function<void(UiNode&)> visit = [&](UiNode& n) {
      if (spent || (&n != subtree && !n.ActiveSelf())) return;
      if (const TextLabel* label = n.label(); label && label->enabled) {
        const Affine toPixel = worldToPixel * n.WorldMatrix();
        const Rect r = n.LocalRect();
        if (textCache_.Prepare(*label, {r.width, r.height}, std::hypot(toPixel.a, toPixel.b))) {
          spent = std::chrono::steady_clock::now() - start >= aheadTime_;
        }
      }
      for (const auto& child : n.Children()) visit(*child);
    };
    visit(*subtree);
    if (spent) return;
    ahead_.erase(ahead_.begin());
  }
}

void Compositor::Impl::FindOccluders() {
  occluders_.clear();
  if (observer_ != nullptr) return;  // the observer sees every item painted
  // Smaller bitmaps hide too little to pay for looking at their pixels.
  constexpr double kLeastArea = 32 * 32;
  int depth = 0;
  for (std::size_t i = 0; i < ops_.size(); ++i) {
    const Op& op = ops_[i];
    if (op.kind == Op::Kind::Clip) ++depth;
    if (op.kind == Op::Kind::Unclip) --depth;
    if (depth != 0 || !(op.color.a >= 1)) continue;
    if (op.kind == Op::Kind::Fill && op.axisAligned) {
      occluders_.push_back({i, op.box});
    } else if (op.kind == Op::Kind::Paint && IsPlainTranslation(op.m) &&
               cairo_image_surface_get_width(op.surface) * cairo_image_surface_get_height(op.surface) >= kLeastArea) {
      // Copied pixel for pixel from there (PaintSurface).
      const double x = std::round(op.m.tx), y = std::round(op.m.ty);
      for (const PixelRect& r : OpaqueCrossOf(op)) {
        if (r.Area() >= kLeastArea) occluders_.push_back({i, {x + r.x0, y + r.y0, x + r.x1, y + r.y1}});
      }
    } else if (op.kind == Op::Kind::Shape && IsPlainTranslation(op.m) && op.rect.width * op.rect.height >= kLeastArea) {
      // Painted from its corners where it is too large for a bitmap (PaintShape), at whole pixels.
      const double x = std::round(op.m.tx), y = std::round(op.m.ty);
      for (const PixelRect& r : BandedCrossOf(op)) {
        if (r.Area() >= kLeastArea) occluders_.push_back({i, {x + r.x0, y + r.y0, x + r.x1, y + r.y1}});
      }
    }
  }
}

const std::array<PixelRect, 2>& Compositor::Impl::BandedCrossOf(const Op& shape) {
  auto [kept, fresh] = bandedCrosses_.try_emplace(shape.serial);
  kept->second.drawn = draws_;
#ifndef __EMSCRIPTEN__
  const Color opaque{shape.color.r, shape.color.g, shape.color.b, 1};
  const SpriteCache::Banded* banded = fresh ? sprites_.GetBanded(shape.sprite, static_cast<int>(shape.rect.width),
                                                                 static_cast<int>(shape.rect.height), opaque)
                                            : nullptr;
  if (banded != nullptr) {
    // The kept bitmap is the sprite with the columns and rows between its corners taken out; its
    // middle repeats, so a cross through it reaches as far into the far corners as the whole one's.
    cairo_surface_t* corners = banded->corners.get();
    const int keptWidth = cairo_image_surface_get_width(corners), keptHeight = cairo_image_surface_get_height(corners);
    std::array<PixelRect, 2> cross = OpaqueCross(cairo_image_surface_get_data(corners), keptWidth, keptHeight,
                                                 cairo_image_surface_get_stride(corners));
    for (PixelRect& r : cross) {
      if (r.Area() <= 0) continue;
      r.x1 += banded->width - keptWidth;
      r.y1 += banded->height - keptHeight;
    }
    kept->second.cross = cross;
  }
#endif
  return kept->second.cross;
}

const std::array<PixelRect, 2>& Compositor::Impl::OpaqueCrossOf(const Op& paint) {
  auto [kept, fresh] = opaqueCrosses_.try_emplace(paint.serial);
  kept->second.drawn = draws_;
  if (fresh) {
    // In the page the bitmaps live in the browser: reading one back would cost more than it saves.
#ifndef __EMSCRIPTEN__
    cairo_surface_flush(paint.surface);
    kept->second.cross = OpaqueCross(cairo_image_surface_get_data(paint.surface), cairo_image_surface_get_width(paint.surface),
                                     cairo_image_surface_get_height(paint.surface),
                                     cairo_image_surface_get_stride(paint.surface));
#endif
  }
  return kept->second.cross;
}

void Compositor::Impl::Unhidden(const ClipBox& box, std::size_t from, std::vector<ClipBox>& pieces) const {
  pieces.assign(1, box);
  for (const Occluder& o : occluders_) {
    if (o.index < from) continue;
    const ClipBox& c = o.cover;
    for (std::size_t k = 0; k < pieces.size();) {
      const ClipBox b = pieces[k];
      if (!b.Overlaps(c)) {
        ++k;
        continue;
      }
      // What lies outside the cover: bands above and below across the whole box, beside it between them.
      pieces[k] = pieces.back();
      pieces.pop_back();
      const double y0 = std::max(b.y0, c.y0), y1 = std::min(b.y1, c.y1);
      for (const ClipBox& part : {ClipBox{b.x0, b.y0, b.x1, y0}, ClipBox{b.x0, y1, b.x1, b.y1},
                                  ClipBox{b.x0, y0, std::min(b.x1, c.x0), y1}, ClipBox{std::max(b.x0, c.x1), y0, b.x1, y1}}) {
        if (part.x1 > part.x0 && part.y1 > part.y0) pieces.push_back(part);
      }
      // The parts added lie outside this cover: the loop passes over them.
    }
  }
}

void Compositor::Impl::Damage(std::vector<ClipBox>& boxes) {
  const ClipBox all{0, 0, static_cast<double>(width_), static_cast<double>(height_)};
  const auto whole = [&] {
    boxes.assign(1, all);
  };
  const auto join = [&](ClipBox b) {
    for (std::size_t i = 0; i < boxes.size();) {
      // Boxes that overlap are joined, so that no pixel is painted twice; so are boxes so close that
      // one box around both costs little more than the two.
#ifdef __EMSCRIPTEN__
      // Each box costs the page calls into the canvas, but each pixel costs the browser more: joined at
      // 384x384 the phone title repainted 70 % of the screen a frame instead of 40 %.
      constexpr double kSpareArea = 64 * 64;
#else
      constexpr double kSpareArea = 32 * 32;
#endif
      const ClipBox joined = b.Union(boxes[i]);
      if (!b.Overlaps(boxes[i]) && joined.Area() > b.Area() + boxes[i].Area() + kSpareArea) {
        ++i;
        continue;
      }
      b = joined;
      boxes[i] = boxes.back();
      boxes.pop_back();
      i = 0;  // the larger box may now reach others
    }
    boxes.push_back(b);
  };
  // A change to a step before `from` in this frame's order, where an occluder at or after `from` hides it,
  // shows nothing: whatever the occluder paints there is the same in both frames, or the occluder
  // changed and damages all it covers itself. The pairing below keeps the order of both frames, so an
  // occluder after a step of this frame also comes after the step of the last frame it is paired with.
  const auto add = [&](const ClipBox& raw, std::size_t from) {
    // Whole pixels, inside the screen.
    ClipBox b{std::max(0.0, std::floor(raw.x0)), std::max(0.0, std::floor(raw.y0)), std::min(all.x1, std::ceil(raw.x1)),
              std::min(all.y1, std::ceil(raw.y1))};
    if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
    if (occluders_.empty() || occluders_.back().index < from) return join(b);
    Unhidden(b, from, pieces_);
    for (const ClipBox& piece : pieces_) join(piece);
  };
  // The steps of both frames are paired in order; a step is taken for an insertion or a removal when its
  // item is found a little further on in the other frame. A step changed, inserted or removed damages
  // where it paints; one that clips changes what everything inside it shows.
  constexpr std::size_t kLookAhead = 8;
  const std::size_t n = ops_.size(), m = shown_.size();
  std::size_t i = 0, j = 0;
  while (i < n && j < m) {
    const Op& now = ops_[i];
    const Op& was = shown_[j];
    if (now.SameAs(was)) {
      ++i;
      ++j;
      continue;
    }
    std::size_t inserted = 0, removed = 0;
    if (!now.SameItem(was)) {
      for (std::size_t d = 1; d <= kLookAhead && inserted == 0 && removed == 0; ++d) {
        if (i + d < n && ops_[i + d].SameItem(was)) inserted = d;
        else if (j + d < m && now.SameItem(shown_[j + d])) removed = d;
      }
    }
    // Steps added or taken away just before a clip closes (rows filling a scroll view) may be more than the
    // look-ahead sees: they run up to the step that closes it.
    if (inserted == 0 && removed == 0 && was.kind == Op::Kind::Unclip && now.kind != Op::Kind::Unclip) {
      inserted = RunToClose(ops_, i);
    } else if (inserted == 0 && removed == 0 && now.kind == Op::Kind::Unclip && was.kind != Op::Kind::Unclip) {
      removed = RunToClose(shown_, j);
    }
    // A clip inserted or removed together with all it holds (a field's text appearing or fading out)
    // changes only what its steps paint; one that would clip steps of both frames changes them all.
    if (inserted > 0 && Balanced(ops_, i, inserted)) {
      for (; inserted > 0; --inserted, ++i) {
        if (!ops_[i].Clipping()) add(ops_[i].box, i + 1);
      }
    } else if (removed > 0 && Balanced(shown_, j, removed)) {
      for (; removed > 0; --removed, ++j) {
        if (!shown_[j].Clipping()) add(shown_[j].box, i);
      }
    } else if (inserted > 0 || removed > 0) {
      return whole();
    } else {
      // A clip that moved or changed size, paired with the clip it was, changes nothing outside both of
      // its boxes: what it holds shows only inside it, and its steps are paired on their own (a field's
      // viewport shaking with its quiz card repainted the whole screen every frame).
      const bool clipMoved = now.kind == was.kind && now.Clipping();
      if (!clipMoved && (now.Clipping() || was.Clipping())) return whole();
      add(now.box, i + 1);
      add(was.box, i + 1);
      ++i;
      ++j;
    }
  }
  if (i < n && !Balanced(ops_, i, n - i)) return whole();
  for (; i < n; ++i) {
    if (!ops_[i].Clipping()) add(ops_[i].box, i + 1);
  }
  if (j < m && !Balanced(shown_, j, m - j)) return whole();
  for (; j < m; ++j) {
    if (!shown_[j].Clipping()) add(shown_[j].box, n);
  }
}

std::size_t Compositor::Impl::RunToClose(const std::vector<Op>& ops, std::size_t from) {
  int depth = 0;
  for (std::size_t k = from; k < ops.size(); ++k) {
    if (ops[k].kind == Op::Kind::Clip) ++depth;
    if (ops[k].kind != Op::Kind::Unclip) continue;
    if (depth == 0) return k - from;
    --depth;
  }
  return 0;
}

bool Compositor::Impl::Balanced(const std::vector<Op>& ops, std::size_t from, std::size_t count) {
  int depth = 0;
  for (std::size_t k = from; k < from + count; ++k) {
    depth += ops[k].kind == Op::Kind::Clip ? 1 : ops[k].kind == Op::Kind::Unclip ? -1 : 0;
    if (depth < 0) return false;
  }
  return depth == 0;
}

std::size_t Compositor::Impl::CoveringStep(const ClipBox& damage) const {
  std::size_t found = ops_.size();
  for (const Occluder& o : occluders_) {
    if (o.cover.Covers(damage)) found = o.index;
  }
  return found;
}

void Compositor::Impl::Paint(const ClipBox& damage) {
  cairo_t* cr = cr_.get();
  cairo_reset_clip(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, damage.x0, damage.y0, damage.x1 - damage.x0, damage.y1 - damage.y0);
  cairo_clip(cr);
  painting_ = damage;
  clipsOpen_ = 0;
  // An occluder over the whole box paints every pixel: neither the background nor what lies below it
  // needs painting first.
  std::size_t first = CoveringStep(damage);
  if (first == ops_.size()) {
    first = 0;
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, background_.r, background_.g, background_.b, background_.a);
    cairo_paint(cr);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  for (std::size_t i = first; i < ops_.size(); ++i) {
    const Op& op = ops_[i];
    const bool outside = op.box.x1 <= damage.x0 || op.box.y1 <= damage.y0 || op.box.x0 >= damage.x1 ||
                         op.box.y0 >= damage.y1;
    if (outside && !op.Clipping()) continue;
    if (outside && op.kind == Op::Kind::Clip && observer_ == nullptr) {
      // Nothing inside a clip apart from the box reaches it: on to the clip's end.
      for (int depth = 1; depth > 0 && i + 1 < ops_.size();) {
        const Op::Kind kind = ops_[++i].kind;
        depth += kind == Op::Kind::Clip ? 1 : kind == Op::Kind::Unclip ? -1 : 0;
      }
      continue;
    }
    if (observer_ == nullptr || op.item < 0) {
      PaintOp(op);
      continue;
    }
    const PaintedItem& item = items_[static_cast<std::size_t>(op.item)];
    cairo_surface_flush(surface_.get());
    observer_->BeforePaint(item, *self_);
    PaintOp(op);
    cairo_surface_flush(surface_.get());
    observer_->AfterPaint(item, *self_);
  }
  cairo_reset_clip(cr);
  cairo_surface_flush(surface_.get());
}

bool Compositor::Impl::PlainBox(int& x0, int& y0, int& x1, int& y1) const {
  const auto whole = [](double v) { return v == std::floor(v); };
  if (clipsOpen_ != 0 || !whole(painting_.x0) || !whole(painting_.y0) || !whole(painting_.x1) || !whole(painting_.y1)) {
    return false;
  }
  x0 = static_cast<int>(painting_.x0);
  y0 = static_cast<int>(painting_.y0);
  x1 = static_cast<int>(painting_.x1);
  y1 = static_cast<int>(painting_.y1);
  return true;
}

bool Compositor::Impl::PaintPlaced([[maybe_unused]] cairo_surface_t* bitmap, [[maybe_unused]] int x,
                                   [[maybe_unused]] int y, [[maybe_unused]] float alpha) {
#ifdef __EMSCRIPTEN__
  return false;
#else
  PixelSpan box;
  return alpha >= 1 && PlainBox(box.x0, box.y0, box.x1, box.y1) && PaintBitmapOver(surface_.get(), box, bitmap, x, y);
#endif
}

void Compositor::Impl::PaintOp(const Op& op) {
  cairo_t* cr = cr_.get();
  switch (op.kind) {
    case Op::Kind::Paint:
      PaintSurface(op.surface, op.m, op.color.a);
      return;
    case Op::Kind::Shape:
      PaintShape(op);
      return;
    case Op::Kind::Text:
      PaintText(op);
      return;
    case Op::Kind::Unclip:
      --clipsOpen_;
      cairo_restore(cr);
      return;
    case Op::Kind::Fill:
    case Op::Kind::Clip:
      break;
  }
  if (op.kind == Op::Kind::Clip) {
    ++clipsOpen_;
    cairo_save(cr);
  }
#ifndef __EMSCRIPTEN__
  // An upright fill where only the box clips: pixman fills its whole pixels with Cairo's bytes.
  if (PixelSpan box; op.kind == Op::Kind::Fill && op.axisAligned && PlainBox(box.x0, box.y0, box.x1, box.y1)) {
    const auto whole = [](double v) { return v == std::floor(v); };
    if (whole(op.box.x0) && whole(op.box.y0) && whole(op.box.x1) && whole(op.box.y1) &&
        FillOver(surface_.get(), box,
                 {static_cast<int>(op.box.x0), static_cast<int>(op.box.y0), static_cast<int>(op.box.x1),
                  static_cast<int>(op.box.y1)},
                 op.color)) {
      return;
    }
  }
#endif
  cairo_new_path(cr);
  if (op.axisAligned) {
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, op.box.x0, op.box.y0, op.box.x1 - op.box.x0, op.box.y1 - op.box.y0);
  } else {
    const cairo_matrix_t m = ToCairo(op.m);
    cairo_set_matrix(cr, &m);
    cairo_rectangle(cr, op.rect.x, op.rect.y, op.rect.width, op.rect.height);
    cairo_identity_matrix(cr);
  }
  if (op.kind == Op::Kind::Clip) {
    cairo_clip(cr);
  } else {
    cairo_set_source_rgba(cr, op.color.r, op.color.g, op.color.b, op.color.a);
    cairo_fill(cr);
  }
}

std::uint64_t Compositor::Impl::SerialOf(cairo_surface_t* surface) {
  if (void* data = cairo_surface_get_user_data(surface, &kSerialKey)) return reinterpret_cast<std::uintptr_t>(data);
  const std::uint64_t serial = ++nextSerial_;
  cairo_surface_set_user_data(surface, &kSerialKey, reinterpret_cast<void*>(static_cast<std::uintptr_t>(serial)), nullptr);
  return serial;
}

void Compositor::Impl::VisitNode(UiNode& node, const Affine& parentToPixel, bool drawing) {
  if (!node.ActiveSelf()) return;
  if (const Canvas* canvas = node.canvas()) {
    if (!canvas->enabled) return;
    drawing = true;
  }
  const Affine toPixel = parentToPixel * node.LocalMatrix();
  const Tiling* tiling = node.tiling();
  if (!tiling) {
    VisitContent(node, toPixel, drawing);
    return;
  }
  // The tiles whose reach (their cell and a quarter period beyond) meets the screen, on each axis.
  const Affine toLocal = toPixel.Inverse();
  const std::array<Vector2, 4> screen = {toLocal.Apply({0, 0}), toLocal.Apply({static_cast<float>(width_), 0}),
                                         toLocal.Apply({static_cast<float>(width_), static_cast<float>(height_)}),
                                         toLocal.Apply({0, static_cast<float>(height_)})};
  const auto tiles = [&](float period, float Vector2::*axis) {
    if (!(period > 0)) return std::pair<int, int>{0, 0};
    float lo = screen[0].*axis, hi = lo;
    for (const Vector2& corner : screen) {
      lo = std::min(lo, corner.*axis);
      hi = std::max(hi, corner.*axis);
    }
    constexpr int kMaxTiles = 32;  // per side: a tiny period must not stall the frame
    const int first = std::max(-kMaxTiles, static_cast<int>(std::floor(lo / period - 0.75f)) + 1);
    const int last = std::min(kMaxTiles, static_cast<int>(std::ceil(hi / period + 0.75f)) - 1);
    return std::pair<int, int>{first, last};
  };
  const auto [x0, x1] = tiles(tiling->period.x, &Vector2::x);
  const auto [y0, y1] = tiles(tiling->period.y, &Vector2::y);
  for (int ky = y0; ky <= y1; ++ky) {
    for (int kx = x0; kx <= x1; ++kx) {
      const Vector2 offset{static_cast<float>(kx) * tiling->period.x, static_cast<float>(ky) * tiling->period.y};
      VisitContent(node, toPixel * Affine::Translation(offset), drawing);
    }
  }
}

void Compositor::Impl::VisitContent(UiNode& node, const Affine& toPixel, bool drawing) {
  // A viewport found inside its scroll view clips itself and everything below it.
  int clipsPushed = 0;
  if (!pendingViewports_.empty()) {
    const auto it = std::find(pendingViewports_.begin(), pendingViewports_.end(), &node);
    if (it != pendingViewports_.end()) {
      pendingViewports_.erase(it);
      PushClip(node.LocalRect(), toPixel);
      ++clipsPushed;
    }
  }

  if (drawing) {
    if (const Image* image = node.image(); image && image->enabled) DrawImage(node, *image, toPixel);
    if (const TextLabel* label = node.label(); label && label->enabled) DrawLabel(node, *label, toPixel);
  }

  ApplyGridLayout(node);

  const UiNode* viewportBelow = nullptr;
  if (const ScrollView* view = node.scrollView()) {
    const UiNode* clipNode = view->viewport ? view->viewport : &node;
    if (clipNode != &node && clipNode->IsDescendantOf(node)) {
      viewportBelow = clipNode;
      pendingViewports_.push_back(clipNode);
    } else {
      const Affine clipToPixel = clipNode == &node ? toPixel : mapping_.WorldToPixelMatrix() * clipNode->WorldMatrix();
      PushClip(clipNode->LocalRect(), clipToPixel);
      ++clipsPushed;
    }
  }

  for (const auto& child : node.Children()) VisitNode(*child, toPixel, drawing);

  if (viewportBelow) {
    // An inactive viewport was never reached; forget it.
    const auto it = std::find(pendingViewports_.begin(), pendingViewports_.end(), viewportBelow);
    if (it != pendingViewports_.end()) pendingViewports_.erase(it);
  }
  for (; clipsPushed > 0; --clipsPushed) PopClip();
}

void Compositor::Impl::PopClip() {
  Op unclip;
  unclip.kind = Op::Kind::Unclip;
  unclip.box = clip_;
  ops_.push_back(unclip);
  clip_ = clipStack_.back();
  clipStack_.pop_back();
}

void Compositor::Impl::PushClip(const Rect& r, const Affine& toPixel) {
  const auto corners = Corners(r, toPixel);
  ClipBox box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Vector2& c : corners) {
    box = {std::min<double>(box.x0, c.x), std::min<double>(box.y0, c.y), std::max<double>(box.x1, c.x),
           std::max<double>(box.y1, c.y)};
  }
  Op clip;
  clip.kind = Op::Kind::Clip;
  clip.axisAligned = IsAxisAligned(toPixel);
  // Whole pixels keep an upright clip a cheap region and its edge sharp.
  if (clip.axisAligned) box = {std::round(box.x0), std::round(box.y0), std::round(box.x1), std::round(box.y1)};
  clip.m = toPixel;
  clip.rect = r;
  clip.box = box;
  ops_.push_back(clip);
  const ClipBox saved = clip_;
  clip_ = {std::max(clip_.x0, box.x0), std::max(clip_.y0, box.y0), std::min(clip_.x1, box.x1),
           std::min(clip_.y1, box.y1)};
  clipStack_.push_back(saved);
}

bool Compositor::Impl::OutsideClip(const Rect& r, const Affine& toPixel) const {
  const auto corners = Corners(r, toPixel);
  double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
  for (const Vector2& c : corners) {
    x0 = std::min<double>(x0, c.x);
    y0 = std::min<double>(y0, c.y);
    x1 = std::max<double>(x1, c.x);
    y1 = std::max<double>(y1, c.y);
  }
  return x1 <= clip_.x0 || y1 <= clip_.y0 || x0 >= clip_.x1 || y0 >= clip_.y1;
}

void Compositor::Impl::DrawImage(const UiNode& node, const Image& image, const Affine& toPixel) {
  if (!(image.color.a > 0)) return;
  const Rect r = node.LocalRect();
  if (!(r.width > 0) || !(r.height > 0) || OutsideClip(r, toPixel)) return;
  const SpriteId id = FindSprite(image.sprite).value_or(SpriteId::Square);
  ++stats_.imagesDrawn;

  if (id == SpriteId::Square) {
    Op fill;
    fill.kind = Op::Kind::Fill;
    fill.axisAligned = IsAxisAligned(toPixel);
    fill.m = toPixel;
    fill.rect = r;
    fill.color = image.color;
    const auto corners = Corners(r, toPixel);
    if (fill.axisAligned) {
      fill.box = {std::round(std::min(corners[0].x, corners[2].x)), std::round(std::min(corners[0].y, corners[2].y)),
                  std::round(std::max(corners[0].x, corners[2].x)), std::round(std::max(corners[0].y, corners[2].y))};
    } else {
      fill.box = {corners[0].x, corners[0].y, corners[0].x, corners[0].y};
      for (const Vector2& c : corners) {
        fill.box = {std::min<double>(fill.box.x0, c.x), std::min<double>(fill.box.y0, c.y),
                    std::max<double>(fill.box.x1, c.x), std::max<double>(fill.box.y1, c.y)};
      }
      fill.box = {fill.box.x0 - 1, fill.box.y0 - 1, fill.box.x1 + 1, fill.box.y1 + 1};
    }
    ops_.push_back(fill);
    return;
  }

  const Vector2 axisX = toPixel.ApplyLinear({r.width, 0});
  const Vector2 axisY = toPixel.ApplyLinear({0, r.height});
  const int w = static_cast<int>(std::lround(std::hypot(axisX.x, axisX.y)));
  const int h = static_cast<int>(std::lround(std::hypot(axisY.x, axisY.y)));
  if (w < 1 || h < 1) return;
  const int sw = std::min(w, SpriteCache::kMaxSide);
  const int sh = std::min(h, SpriteCache::kMaxSide);
  // Sprite pixels (y down from the top edge) to the node's local space, then to the screen.
  const Affine spriteToPixel = toPixel * Affine::Translation({r.x, r.y + r.height}) *
                               Affine::Scale(r.width / static_cast<float>(sw), -r.height / static_cast<float>(sh));
  // Tilted or scaled, its shapes cost far less drawn through the transform than its bitmap resampled.
  // The observer inspects bitmaps; a translucent sprite whose shapes overlap needs one to fade whole.
  // So is one that changes size every frame (a bitmap of each size would be drawn once), and one too
  // large to keep; not in the page, whose canvas cannot paint one in parts.
#ifdef __EMSCRIPTEN__
  const bool withoutBitmap = false;
#else
  const bool withoutBitmap = SpriteCache::TooLarge(sw, sh) || sprites_.Resizing(id, sw, sh, image.color);
#endif
  if (observer_ == nullptr && (image.color.a >= 1 || SpriteShapesApart(id)) &&
      (!IsPlainTranslation(spriteToPixel) || withoutBitmap)) {
    RecordShape(id, sw, sh, image.color, spriteToPixel);
    return;
  }
  cairo_surface_t* sprite = sprites_.Get(id, sw, sh, image.color);
  PaintedItem item;
  item.node = &node;
  item.image = &image;
  item.nodeToPixel = toPixel;
  RecordPaint(sprite, spriteToPixel, image.color.a, &item);
}

void Compositor::Impl::DrawLabel(const UiNode& node, const TextLabel& label, const Affine& toPixel) {
  if (!(label.color.a > 0) || label.text.empty()) return;
  const Rect r = node.LocalRect();
  const float pixelsPerUnit = std::hypot(toPixel.a, toPixel.b);
  if (!(pixelsPerUnit > 0)) return;
  // The text cache keeps a label's ink within its box's size (or 64 of its pixels, shown at most twice
  // as large) around the box: a label that far outside the clip is not laid out.
  const float reach = std::max({r.width, r.height, 128 / pixelsPerUnit});
  if (OutsideClip({r.x - reach, r.y - reach, r.width + 2 * reach, r.height + 2 * reach}, toPixel)) return;
  // Tilted, the text is drawn through the tilt from its drawing rather than from a resampled bitmap;
  // the observer inspects bitmaps.
  const bool tilted = observer_ == nullptr && IsTilted(toPixel * Affine::Scale(1 / pixelsPerUnit, 1 / pixelsPerUnit));
  const CachedText& text = tilted ? textCache_.GetDrawing(label, {r.width, r.height}, pixelsPerUnit)
                                  : textCache_.Get(label, {r.width, r.height}, pixelsPerUnit);
  if (!(tilted ? text.drawing : text.surface)) return;
  const int sw = text.width;
  const int sh = text.height;
  const float unitsPerPixel = 1 / text.pixelsPerUnit;
  const Affine textToPixel = toPixel * Affine::Translation({r.x, r.y + r.height}) *
                             Affine::Scale(unitsPerPixel, -unitsPerPixel) * Affine::Translation(text.offset);
  const Rect surfaceRect{0, 0, static_cast<float>(sw), static_cast<float>(sh)};
  if (OutsideClip(surfaceRect, textToPixel)) return;
  ++stats_.labelsDrawn;
  if (label.clip) {
    const Margins& m = label.margin;
    PushClip({r.x + m.left, r.y + m.bottom, std::max(0.0f, r.width - m.left - m.right),
              std::max(0.0f, r.height - m.top - m.bottom)},
             toPixel);
  }
  if (tilted) {
    RecordText(text, textToPixel, label.color.a);
  } else {
    PaintedItem item;
    item.node = &node;
    item.label = &label;
    item.nodeToPixel = toPixel;
    item.text = &text.metrics;
    item.boxToPixel = toPixel * Affine::Translation({r.x, r.y + r.height}) * Affine::Scale(unitsPerPixel, -unitsPerPixel);
    item.boxPixels = {r.width * text.pixelsPerUnit, r.height * text.pixelsPerUnit};
    RecordPaint(text.surface, textToPixel, label.color.a, &item);
  }
  if (label.clip) PopClip();
}

void Compositor::Impl::RecordText(const CachedText& text, const Affine& toPixel, float alpha) {
  Op op;
  op.kind = Op::Kind::Text;
  op.m = toPixel;
  op.rect = {text.offset.x, text.offset.y, static_cast<float>(text.width), static_cast<float>(text.height)};
  op.color.a = alpha;
  op.surface = text.drawing;
  op.serial = SerialOf(text.drawing);
  op.box = BitmapBox({0, 0, op.rect.width, op.rect.height}, toPixel);
  ops_.push_back(op);
}

void Compositor::Impl::PaintText(const Op& op) {
  cairo_t* cr = cr_.get();
  const double left = op.rect.x, top = op.rect.y;
  const auto paint = [&](cairo_t* into) {
    cairo_new_path(into);
    if (op.color.a >= 1) {
      cairo_paint(into);
    } else {
      cairo_paint_with_alpha(into, op.color.a);
    }
  };
  const TransformedCache::Drawing draw = [&](cairo_t* into) {
    cairo_set_source_surface(into, op.surface, -left, -top);
    cairo_paint(into);
  };
  const std::uint64_t key = kTextDrawingKey | op.serial;
  if (const auto placed = exact_ ? std::nullopt : transformed_.GetDrawn(key, op.rect.width, op.rect.height, op.m, draw)) {
    // Held at this tilt: its kept copy, placed to a quarter pixel.
    if (PaintPlaced(placed->surface, placed->x, placed->y, op.color.a)) return;
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, placed->surface, placed->x, placed->y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    paint(cr);
    return;
  }
  // Within its box: a recording painted unbounded is replayed into an image as large as the clip.
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  const double x0 = std::floor(op.box.x0), y0 = std::floor(op.box.y0);
  cairo_rectangle(cr, x0, y0, std::ceil(op.box.x1) - x0, std::ceil(op.box.y1) - y0);
  cairo_clip(cr);
  // Placed to a quarter pixel as a kept copy is: glyphs land on whole pixels, and both then put them on
  // the same ones.
  constexpr float kPhases = TransformedCache::kPhases;
  Affine placed = op.m;
  placed.tx = std::round(placed.tx * kPhases) / kPhases;
  placed.ty = std::round(placed.ty * kPhases) / kPhases;
  const cairo_matrix_t m = ToCairo(placed);
  cairo_set_matrix(cr, &m);
  cairo_set_source_surface(cr, op.surface, -left, -top);
  paint(cr);
  cairo_restore(cr);
}

void Compositor::Impl::RecordPaint(cairo_surface_t* surface, const Affine& toPixel, float alpha, PaintedItem* item) {
  Op paint;
  if (observer_ != nullptr && item != nullptr) {
    item->bitmap = surface;
    item->bitmapToPixel = toPixel;
    item->opacity = alpha;
    item->clip = {static_cast<float>(clip_.x0), static_cast<float>(clip_.y0), static_cast<float>(clip_.x1 - clip_.x0),
                  static_cast<float>(clip_.y1 - clip_.y0)};
    item->clipped = !clipStack_.empty();
    paint.item = static_cast<int>(items_.size());
    items_.push_back(*item);
  }
  paint.kind = Op::Kind::Paint;
  paint.m = toPixel;
  paint.color.a = alpha;
  paint.surface = surface;
  paint.serial = SerialOf(surface);
  const Rect bitmap{0, 0, static_cast<float>(cairo_image_surface_get_width(surface)),
                    static_cast<float>(cairo_image_surface_get_height(surface))};
  const auto corners = Corners(bitmap, toPixel);
  ClipBox box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Vector2& c : corners) {
    box = {std::min<double>(box.x0, c.x), std::min<double>(box.y0, c.y), std::max<double>(box.x1, c.x),
           std::max<double>(box.y1, c.y)};
  }
  // Rounding of the placement and the filter's reach.
  paint.box = {box.x0 - 2, box.y0 - 2, box.x1 + 2, box.y1 + 2};
  ops_.push_back(paint);
}

void Compositor::Impl::RecordShape(SpriteId id, int width, int height, Color tint, const Affine& toPixel) {
  Op shape;
  shape.kind = Op::Kind::Shape;
  shape.sprite = id;
  shape.m = toPixel;
  shape.rect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
  shape.color = SpriteCache::Quantised(tint);
  shape.color.a = tint.a;
  shape.serial = SpriteCache::Key(id, width, height, tint);
  shape.box = BitmapBox(shape.rect, toPixel);
  ops_.push_back(shape);
}

void Compositor::Impl::PaintShape(const Op& op) {
  cairo_t* cr = cr_.get();
  const double w = op.rect.width, h = op.rect.height;
  const Color opaque{op.color.r, op.color.g, op.color.b, 1};
  const TransformedCache::Drawing draw = [&](cairo_t* into) { DrawSprite(into, op.sprite, w, h, opaque); };
#ifndef __EMSCRIPTEN__
  if (IsPlainTranslation(op.m)) {
    // Upright, too large to keep or changing size: painted as its bitmap would be, but only where this
    // box repaints, so that its pixels are the bitmap's. A box or ring is copied from its corners and
    // what repeats between them.
    cairo_identity_matrix(cr);
    const double ox = std::round(op.m.tx), oy = std::round(op.m.ty);
    if (const SpriteCache::Banded* banded = sprites_.GetBanded(op.sprite, static_cast<int>(w), static_cast<int>(h), opaque)) {
      banded->Paint(cr, static_cast<int>(ox), static_cast<int>(oy), op.color.a);
      return;
    }
    // The others are rasterised from their shapes.
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    const double x0 = std::max(std::floor(cx0), ox), y0 = std::max(std::floor(cy0), oy);
    const double x1 = std::min(std::ceil(cx1), ox + w), y1 = std::min(std::ceil(cy1), oy + h);
    // In strips, so that a whole panel repainted never holds a bitmap of its size.
    constexpr double kStripRows = 64;
    for (double top = y0; top < y1; top += kStripRows) {
      const double bottom = std::min(top + kStripRows, y1);
      const SurfaceHandle strip(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(x1 - x0),
                                                           static_cast<int>(bottom - top)));
      {
        const ContextHandle into(cairo_create(strip.get()));
        cairo_translate(into.get(), ox - x0, oy - top);
        DrawSprite(into.get(), op.sprite, w, h, opaque);
      }
      cairo_surface_flush(strip.get());
      cairo_set_source_surface(cr, strip.get(), x0, top);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_new_path(cr);
      if (op.color.a >= 1) {
        cairo_paint(cr);
      } else {
        cairo_paint_with_alpha(cr, op.color.a);
      }
    }
    return;
  }
  if (PaintShapeLayers(op)) return;
#endif
  if (const auto placed = exact_ ? std::nullopt : transformed_.GetDrawn(op.serial, w, h, op.m, draw)) {
    // Held at this tilt and size: its kept copy, placed to a quarter pixel.
    if (PaintPlaced(placed->surface, placed->x, placed->y, op.color.a)) return;
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, placed->surface, placed->x, placed->y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_new_path(cr);
    if (op.color.a >= 1) {
      cairo_paint(cr);
    } else {
      cairo_paint_with_alpha(cr, op.color.a);
    }
    return;
  }
  cairo_save(cr);
  const cairo_matrix_t m = ToCairo(op.m);
  cairo_set_matrix(cr, &m);
  DrawSprite(cr, op.sprite, w, h, op.color);
  cairo_restore(cr);
}

#ifndef __EMSCRIPTEN__
bool Compositor::Impl::PaintShapeLayers(const Op& op) {
  const int layers = SpriteLayers(op.sprite);
  if (layers <= 0 || layers > 2 || exact_) return false;
  // Held at this tilt and size, a sprite of layers in one colour each is kept as each layer's
  // coverage, a byte a pixel, each painted in its colour as drawing the sprite directly paints it.
  // The same masks serve every tint.
  cairo_t* cr = cr_.get();
  const double w = op.rect.width, h = op.rect.height;
  constexpr std::uint64_t kCoverage = std::uint64_t{1} << 61;
  const std::uint64_t shape = SpriteCache::Key(op.sprite, static_cast<int>(w), static_cast<int>(h), {0, 0, 0, 1}) | kCoverage;
  std::array<std::optional<TransformedCache::Placed>, 2> masks;
  bool kept = true;
  for (int layer = 0; layer < layers; ++layer) {
    const TransformedCache::Drawing coverage = [&](cairo_t* into) { DrawSpriteLayer(into, op.sprite, w, h, layer, {1, 1, 1, 1}); };
    masks[static_cast<std::size_t>(layer)] =
        transformed_.GetDrawn(shape | static_cast<std::uint64_t>(layer), w, h, op.m, coverage, CAIRO_FORMAT_A8);
    kept = kept && masks[static_cast<std::size_t>(layer)].has_value();
  }
  if (!kept) {
    cairo_save(cr);
    const cairo_matrix_t m = ToCairo(op.m);
    cairo_set_matrix(cr, &m);
    DrawSprite(cr, op.sprite, w, h, op.color);
    cairo_restore(cr);
    return true;
  }
  if (PixelSpan box; PlainBox(box.x0, box.y0, box.x1, box.y1)) {
    // Clipped to the box alone: pixman straight on whole pixels, the top layer's solid middle filled
    // once. The same bytes as the masks painted through Cairo below.
    std::array<CoverageLayer, 2> painted;
    for (int layer = 0; layer < layers; ++layer) {
      const TransformedCache::Placed& mask = *masks[static_cast<std::size_t>(layer)];
      painted[static_cast<std::size_t>(layer)] = {mask.surface, mask.x, mask.y, SpriteLayerColor(op.sprite, layer, op.color)};
    }
    if (PaintCoverageLayers(surface_.get(), box, std::span<const CoverageLayer>(painted.data(), static_cast<std::size_t>(layers)))) {
      return true;
    }
  }
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  for (int layer = 0; layer < layers; ++layer) {
    const Color c = SpriteLayerColor(op.sprite, layer, op.color);
    const TransformedCache::Placed& mask = *masks[static_cast<std::size_t>(layer)];
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_mask_surface(cr, mask.surface, mask.x, mask.y);
  }
  return true;
}
#endif

void Compositor::Impl::PaintSurface(cairo_surface_t* surface, const Affine& toPixel, float alpha) {
  cairo_t* cr = cr_.get();
  if (IsPlainTranslation(toPixel)) {
    // Whole-pixel placement: a straight copy, no filtering.
    if (PaintPlaced(surface, static_cast<int>(std::round(toPixel.tx)), static_cast<int>(std::round(toPixel.ty)), alpha)) return;
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, surface, std::round(toPixel.tx), std::round(toPixel.ty));
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  } else if (const auto placed = exact_ ? std::nullopt : transformed_.Get(surface, toPixel)) {
    // Tilted or scaled the same way as last frame: its resampled copy, placed to a quarter pixel.
    if (PaintPlaced(placed->surface, placed->x, placed->y, alpha)) return;
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, placed->surface, placed->x, placed->y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  } else {
    const cairo_matrix_t m = ToCairo(toPixel);
    cairo_set_matrix(cr, &m);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  }
  cairo_new_path(cr);
  if (alpha >= 1) {
    cairo_paint(cr);
  } else {
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_identity_matrix(cr);
}

bool Compositor::Capture(const std::string& path) const {
  cairo_surface_flush(Surface());
  return impl_->png_.Write(path, Pixels(), Width(), Height(), Stride());
}

bool Compositor::CaptureLater(const std::string& path) const {
  cairo_surface_flush(Surface());
  return impl_->png_.WriteLater(path, Pixels(), Width(), Height(), Stride());
}

void Compositor::WaitForCaptures() const { impl_->png_.Wait(); }

const std::uint8_t* Compositor::Pixels() const { return cairo_image_surface_get_data(Surface()); }

int Compositor::Stride() const { return cairo_image_surface_get_stride(Surface()); }

Pixel Compositor::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return {};
  std::uint32_t word = 0;
  const std::uint8_t* row = Pixels() + static_cast<std::ptrdiff_t>(y) * Stride();
  std::memcpy(&word, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof word);
  const auto channel = [&](int shift) { return static_cast<unsigned>((word >> shift) & 0xffu); };
  const unsigned a = channel(24);
  if (a == 0) return {};
  const auto unpremultiply = [&](unsigned c) { return static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a)); };
  return {unpremultiply(channel(16)), unpremultiply(channel(8)), unpremultiply(channel(0)), static_cast<std::uint8_t>(a)};
}

}  // namespace valence::platform
