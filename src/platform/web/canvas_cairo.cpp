// SPDX-License-Identifier: GPL-3.0-or-later
#include <cairo.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/canvas_text.h"

struct _cairo_surface {
  struct UserData {
    const cairo_user_data_key_t* key;
    void* data;
    cairo_destroy_func_t destroy;
  };
  int references = 1;
  std::vector<UserData> userData;
  int id = 0;
  int width = 0;
  int height = 0;
  bool recording = false;
  bool alphaOnly = false;  // CAIRO_FORMAT_A8
  std::vector<unsigned char> pixels;
  // `pixels` still show the canvas: nothing has drawn into it since they were read. Callers read the
  // data row by row, and each read of a canvas costs a copy of all of it.
  bool pixelsFresh = false;
};

struct _cairo_pattern {
  cairo_t* owner = nullptr;
};

namespace {

struct State {
  cairo_matrix_t matrix{1, 0, 0, 1, 0, 0};
  cairo_operator_t op = CAIRO_OPERATOR_OVER;
  cairo_fill_rule_t fillRule = CAIRO_FILL_RULE_WINDING;
  double lineWidth = 2;
  cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
  cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
  double rgba[4] = {0, 0, 0, 1};
  cairo_surface_t* sourceSurface = nullptr;
  cairo_matrix_t sourceMatrix{1, 0, 0, 1, 0, 0};
  double sourceX = 0, sourceY = 0;
  cairo_filter_t filter = CAIRO_FILTER_GOOD;
};

}  // namespace

struct _cairo {
  cairo_surface_t* target = nullptr;
  State state;
  std::vector<State> stack;
  bool hasPoint = false;
  // The canvas's path holds nothing: a new path asks nothing of it.
  bool pathEmpty = true;
  // A clip may have been made since the clip was last reset: resetting it again asks the canvas to
  // restore and redo every save (the compositor resets it before and after each box it repaints).
  bool clippedSinceReset = true;
  // A path of one rectangle alone is kept here, not yet given to the canvas: filled, it is one fillRect,
  // far cheaper for the canvas to record and to draw than a path (a repainted box's background is one).
  struct PendingRect {
    bool held = false;
    double x = 0, y = 0, w = 0, h = 0;
    cairo_matrix_t matrix{1, 0, 0, 1, 0, 0};  // the transform it was added under
  };
  PendingRect rect;
  // The transform the canvas has now, which follows `state.matrix` only when something is drawn (a paint
  // may leave its placement there); saved and restored with the canvas's state.
  struct Applied {
    cairo_matrix_t matrix{1, 0, 0, 1, 0, 0};
    bool known = false;
  };
  Applied applied;
  std::vector<Applied> appliedStack;
  _cairo_pattern pattern;
};

// clang-format off
EM_JS(int, vc_create_image, (int w, int h), { return ValenceCanvas.createImage(w, h); });
EM_JS(int, vc_create_mask, (int w, int h), { return ValenceCanvas.createMask(w, h); });
EM_JS(void, vc_destroy_mask, (int id), { ValenceCanvas.destroyMask(id); });
EM_JS(int, vc_create_recording, (), { return ValenceCanvas.createRecording(); });
EM_JS(void, vc_destroy, (int id), { ValenceCanvas.destroy(id); });
EM_JS(void, vc_ink, (int id, double* out), {
  const e = ValenceCanvas.inkExtents(id);
  for (let i = 0; i < 4; ++i) HEAPF64[(out >> 3) + i] = e[i];
});
EM_JS(void, vc_read, (int id, unsigned char* ptr, int alphaStride), { ValenceCanvas.readPixels(id, ptr, alphaStride); });
EM_JS(void, vc_read_rect, (int id, int x, int y, int w, int h, unsigned char* ptr, int alphaStride), {
  ValenceCanvas.readRect(id, x, y, w, h, ptr, alphaStride);
});
EM_JS(int, vc_capture, (int id, const char* name), { return ValenceCanvas.capture(id, UTF8ToString(name)) ? 1 : 0; });
EM_JS(void, vc_save, (int id), { ValenceCanvas.save(id); });
EM_JS(void, vc_restore, (int id), { ValenceCanvas.restore(id); });
EM_JS(void, vc_transform, (int id, double a, double b, double c, double d, double e, double f), {
  ValenceCanvas.ctx(id).setTransform(a, b, c, d, e, f);
});
EM_JS(void, vc_begin_path, (int id), { ValenceCanvas.ctx(id).beginPath(); });
EM_JS(void, vc_move_to, (int id, double x, double y), { ValenceCanvas.ctx(id).moveTo(x, y); });
EM_JS(void, vc_line_to, (int id, double x, double y), { ValenceCanvas.ctx(id).lineTo(x, y); });
EM_JS(void, vc_curve_to, (int id, double a, double b, double c, double d, double e, double f), {
  ValenceCanvas.ctx(id).bezierCurveTo(a, b, c, d, e, f);
});
EM_JS(void, vc_arc, (int id, double x, double y, double r, double a1, double a2, int ccw), {
  ValenceCanvas.ctx(id).arc(x, y, r, a1, a2, ccw != 0);
});
EM_JS(void, vc_rect, (int id, double x, double y, double w, double h), { ValenceCanvas.ctx(id).rect(x, y, w, h); });
EM_JS(void, vc_fill_rect, (int id, double x, double y, double w, double h, double r, double g, double b, double a), {
  const ctx = ValenceCanvas.ctx(id);
  ctx.set('fillStyle', ValenceCanvas.color(r, g, b, a));
  ctx.fillRect(x, y, w, h);
});
EM_JS(void, vc_close_path, (int id), { ValenceCanvas.ctx(id).closePath(); });
EM_JS(void, vc_fill, (int id, int evenOdd, double r, double g, double b, double a, int keep), {
  const ctx = ValenceCanvas.ctx(id);
  ctx.set('fillStyle', ValenceCanvas.color(r, g, b, a));
  ctx.fill(evenOdd ? 'evenodd' : 'nonzero');
  if (!keep) ctx.beginPath();
});
EM_JS(void, vc_stroke, (int id, double width, int cap, int join, double r, double g, double b, double a), {
  const ctx = ValenceCanvas.ctx(id);
  ctx.set('strokeStyle', ValenceCanvas.color(r, g, b, a));
  ctx.set('lineWidth', width);
  ctx.set('lineCap', ['butt', 'round', 'square'][cap]);
  ctx.set('lineJoin', ['miter', 'round', 'bevel'][join]);
  ctx.stroke();
  ctx.beginPath();
});
EM_JS(void, vc_clip, (int id, int evenOdd), {
  const ctx = ValenceCanvas.ctx(id);
  ctx.clip(evenOdd ? 'evenodd' : 'nonzero');
  ctx.beginPath();
});
EM_JS(void, vc_paint_color, (int id, double r, double g, double b, double a, int replace), {
  ValenceCanvas.paintColor(id, r, g, b, a, replace != 0);
});
EM_JS(void, vc_paint_surface, (int dst, int src, double a, double b, double c, double d, double e, double f,
                               double x, double y, double alpha, int smooth), {
  ValenceCanvas.paintSurface(dst, src, [a, b, c, d, e, f], x, y, alpha, smooth != 0);
});
EM_JS(void, vc_draw_image, (int dst, int src, double a, double b, double c, double d, double e, double f,
                            double alpha, int smooth, int placed), {
  ValenceCanvas.drawImage(dst, src, a, b, c, d, e, f, alpha, smooth != 0, placed != 0);
});
EM_JS(void, vc_text, (int id, int stroke, const char* text, double x, double y, const char* font, double width,
                      double r, double g, double b, double a), {
  const ctx = ValenceCanvas.ctx(id);
  ctx.set('font', UTF8ToString(font));
  const style = ValenceCanvas.color(r, g, b, a);
  if (stroke) {
    ctx.set('strokeStyle', style);
    ctx.set('lineWidth', width);
    ctx.set('lineJoin', 'round');
    ctx.strokeText(UTF8ToString(text), x, y);
  } else {
    ctx.set('fillStyle', style);
    ctx.fillText(UTF8ToString(text), x, y);
  }
});
EM_JS(void, vc_measure, (const char* font, const char* text, double* out), {
  const m = ValenceCanvas.measure(UTF8ToString(font), UTF8ToString(text));
  for (let i = 0; i < 7; ++i) HEAPF64[(out >> 3) + i] = m[i];
});
// clang-format on

namespace {

// Every call that can draw into the target goes through here.
int Ctx(cairo_t* cr) {
  cr->target->pixelsFresh = false;
  return cr->target->id;
}

bool SameMatrix(const cairo_matrix_t& p, const cairo_matrix_t& q) {
  return p.xx == q.xx && p.yx == q.yx && p.xy == q.xy && p.yy == q.yy && p.x0 == q.x0 && p.y0 == q.y0;
}

// The canvas takes the context's transform before anything that uses it (points, strokes, text): each
// call into the canvas costs the page, and the compositor sets a transform around every paint.
void ApplyMatrix(cairo_t* cr, const cairo_matrix_t& m);
void ApplyMatrix(cairo_t* cr) { ApplyMatrix(cr, cr->state.matrix); }

void ApplyMatrix(cairo_t* cr, const cairo_matrix_t& m) {
  if (cr->applied.known && SameMatrix(cr->applied.matrix, m)) return;
  vc_transform(Ctx(cr), m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
  cr->applied = {m, true};
}

// A held rectangle goes to the canvas's path, under the transform it was added with.
void FlushRect(cairo_t* cr) {
  if (!cr->rect.held) return;
  cr->rect.held = false;
  ApplyMatrix(cr, cr->rect.matrix);
  cr->pathEmpty = false;
  vc_rect(Ctx(cr), cr->rect.x, cr->rect.y, cr->rect.w, cr->rect.h);
}

// The path gets points: the canvas's path is no longer empty.
int PathCtx(cairo_t* cr) {
  FlushRect(cr);
  ApplyMatrix(cr);
  cr->pathEmpty = false;
  return Ctx(cr);
}

// The held rectangle in whole device pixels, upright: filled as a rectangle it covers exactly the pixels
// its path would.
bool WholePixelRect(const _cairo::PendingRect& r, double& x0, double& y0, double& x1, double& y1) {
  const cairo_matrix_t& m = r.matrix;
  if (m.yx != 0 || m.xy != 0) return false;
  x0 = m.xx * r.x + m.x0;
  y0 = m.yy * r.y + m.y0;
  x1 = m.xx * (r.x + r.w) + m.x0;
  y1 = m.yy * (r.y + r.h) + m.y0;
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  return x0 == std::round(x0) && y0 == std::round(y0) && x1 == std::round(x1) && y1 == std::round(y1);
}

cairo_matrix_t Multiply(const cairo_matrix_t& outer, const cairo_matrix_t& inner) {
  // outer * inner, applied to a point as outer(inner(p)).
  return {outer.xx * inner.xx + outer.xy * inner.yx, outer.yx * inner.xx + outer.yy * inner.yx,
          outer.xx * inner.xy + outer.xy * inner.yy, outer.yx * inner.xy + outer.yy * inner.yy,
          outer.xx * inner.x0 + outer.xy * inner.y0 + outer.x0, outer.yx * inner.x0 + outer.yy * inner.y0 + outer.y0};
}

}  // namespace

extern "C" {

cairo_surface_t* cairo_image_surface_create(cairo_format_t format, int width, int height) {
  auto* s = new _cairo_surface;  // owned by the caller's handle, released by cairo_surface_destroy
  s->alphaOnly = format == CAIRO_FORMAT_A8;
  s->width = width > 0 ? width : 0;
  s->height = height > 0 ? height : 0;
  s->id = s->alphaOnly ? vc_create_mask(s->width, s->height) : vc_create_image(s->width, s->height);
  return s;
}

cairo_surface_t* cairo_recording_surface_create(cairo_content_t, const cairo_rectangle_t*) {
  auto* s = new _cairo_surface;
  s->recording = true;
  s->id = vc_create_recording();
  return s;
}

void cairo_recording_surface_ink_extents(cairo_surface_t* s, double* x0, double* y0, double* w, double* h) {
  double e[4] = {0, 0, 0, 0};
  if (s->recording) vc_ink(s->id, e);
  *x0 = e[0];
  *y0 = e[1];
  *w = e[2];
  *h = e[3];
}

int cairo_image_surface_get_width(cairo_surface_t* s) { return s->width; }
int cairo_image_surface_get_height(cairo_surface_t* s) { return s->height; }
int cairo_format_stride_for_width(cairo_format_t format, int width) {
  return format == CAIRO_FORMAT_A8 ? (width + 3) / 4 * 4 : width * 4;
}
int cairo_image_surface_get_stride(cairo_surface_t* s) {
  return cairo_format_stride_for_width(s->alphaOnly ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, s->width);
}

unsigned char* cairo_image_surface_get_data(cairo_surface_t* s) {
  if (s->recording || s->width == 0 || s->height == 0) return nullptr;
  if (s->pixelsFresh && !s->pixels.empty()) return s->pixels.data();
  s->pixelsFresh = true;
  const auto w = static_cast<std::size_t>(s->width), h = static_cast<std::size_t>(s->height);
  if (!s->alphaOnly) {
    s->pixels.assign(w * h * 4, 0);
    vc_read(s->id, s->pixels.data(), 0);
    return s->pixels.data();
  }
  const int stride = cairo_image_surface_get_stride(s);
  s->pixels.assign(static_cast<std::size_t>(stride) * h, 0);
  vc_read(s->id, s->pixels.data(), stride);
  return s->pixels.data();
}

void cairo_surface_flush(cairo_surface_t*) {}

// The mapped image is no canvas (id 0, never handed to the canvas side): its pixels are read once, here,
// from the surface's own copy when that is still fresh, or with one read of the rectangle alone.
cairo_surface_t* cairo_surface_map_to_image(cairo_surface_t* s, const cairo_rectangle_int_t* extents) {
  auto* image = new _cairo_surface;  // released by cairo_surface_unmap_image
  image->alphaOnly = s->alphaOnly;
  if (s->recording) return image;
  const cairo_rectangle_int_t all{0, 0, s->width, s->height};
  const cairo_rectangle_int_t want = extents != nullptr ? *extents : all;
  const int x0 = std::max(0, want.x), y0 = std::max(0, want.y);
  const int x1 = std::min(s->width, want.x + want.width), y1 = std::min(s->height, want.y + want.height);
  if (x1 <= x0 || y1 <= y0) return image;
  image->width = x1 - x0;
  image->height = y1 - y0;
  const int stride = cairo_image_surface_get_stride(image);
  image->pixels.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(image->height), 0);
  image->pixelsFresh = true;
  if (s->pixelsFresh && !s->pixels.empty()) {
    const int from = cairo_image_surface_get_stride(s), bytesPerPixel = s->alphaOnly ? 1 : 4;
    for (int y = 0; y < image->height; ++y) {
      std::memcpy(image->pixels.data() + static_cast<std::ptrdiff_t>(y) * stride,
                  s->pixels.data() + static_cast<std::ptrdiff_t>(y0 + y) * from + static_cast<std::ptrdiff_t>(x0) * bytesPerPixel,
                  static_cast<std::size_t>(image->width * bytesPerPixel));
    }
    return image;
  }
  vc_read_rect(s->id, x0, y0, image->width, image->height, image->pixels.data(), s->alphaOnly ? stride : 0);
  return image;
}

void cairo_surface_unmap_image(cairo_surface_t*, cairo_surface_t* image) {
  if (image == nullptr) return;
  for (const auto& u : image->userData) {
    if (u.destroy) u.destroy(u.data);
  }
  delete image;
}

cairo_surface_t* cairo_surface_reference(cairo_surface_t* s) {
  if (s) ++s->references;
  return s;
}

unsigned int cairo_surface_get_reference_count(cairo_surface_t* s) {
  return s ? static_cast<unsigned int>(s->references) : 0;
}

void cairo_surface_destroy(cairo_surface_t* s) {
  if (s == nullptr || --s->references > 0) return;
  for (const auto& u : s->userData) {
    if (u.destroy) u.destroy(u.data);
  }
  if (s->alphaOnly) {
    vc_destroy_mask(s->id);
  } else {
    vc_destroy(s->id);
  }
  delete s;
}

cairo_status_t cairo_surface_set_user_data(cairo_surface_t* s, const cairo_user_data_key_t* key, void* data,
                                           cairo_destroy_func_t destroy) {
  for (auto& u : s->userData) {
    if (u.key != key) continue;
    if (u.destroy) u.destroy(u.data);
    u = {key, data, destroy};
    return CAIRO_STATUS_SUCCESS;
  }
  s->userData.push_back({key, data, destroy});
  return CAIRO_STATUS_SUCCESS;
}

void* cairo_surface_get_user_data(cairo_surface_t* s, const cairo_user_data_key_t* key) {
  for (const auto& u : s->userData) {
    if (u.key == key) return u.data;
  }
  return nullptr;
}

cairo_status_t cairo_surface_write_to_png(cairo_surface_t* s, const char* filename) {
  return vc_capture(s->id, filename) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

cairo_t* cairo_create(cairo_surface_t* target) {
  auto* cr = new _cairo;
  cr->target = target;
  cr->pattern.owner = cr;
  vc_save(target->id);
  vc_begin_path(target->id);
  return cr;
}

void cairo_destroy(cairo_t* cr) {
  if (cr == nullptr) return;
  for (std::size_t i = 0; i < cr->stack.size(); ++i) vc_restore(Ctx(cr));
  vc_restore(Ctx(cr));
  delete cr;
}

void cairo_save(cairo_t* cr) {
  cr->stack.push_back(cr->state);
  cr->appliedStack.push_back(cr->applied);
  vc_save(Ctx(cr));
}

void cairo_restore(cairo_t* cr) {
  if (cr->stack.empty()) return;
  cr->state = cr->stack.back();
  cr->stack.pop_back();
  cr->applied = cr->appliedStack.back();
  cr->appliedStack.pop_back();
  vc_restore(Ctx(cr));
}

void cairo_matrix_init(cairo_matrix_t* m, double xx, double yx, double xy, double yy, double x0, double y0) {
  *m = {xx, yx, xy, yy, x0, y0};
}

void cairo_identity_matrix(cairo_t* cr) { cr->state.matrix = {1, 0, 0, 1, 0, 0}; }

void cairo_set_matrix(cairo_t* cr, const cairo_matrix_t* m) { cr->state.matrix = *m; }

void cairo_translate(cairo_t* cr, double tx, double ty) {
  cr->state.matrix = Multiply(cr->state.matrix, {1, 0, 0, 1, tx, ty});
}

void cairo_scale(cairo_t* cr, double sx, double sy) { cr->state.matrix = Multiply(cr->state.matrix, {sx, 0, 0, sy, 0, 0}); }

void cairo_set_operator(cairo_t* cr, cairo_operator_t op) { cr->state.op = op; }

void cairo_set_source_rgba(cairo_t* cr, double r, double g, double b, double a) {
  State& s = cr->state;
  s.sourceSurface = nullptr;
  s.rgba[0] = r;
  s.rgba[1] = g;
  s.rgba[2] = b;
  s.rgba[3] = a;
}

void cairo_set_source_surface(cairo_t* cr, cairo_surface_t* surface, double x, double y) {
  State& s = cr->state;
  s.sourceSurface = surface;
  s.sourceMatrix = s.matrix;
  s.sourceX = x;
  s.sourceY = y;
  s.filter = CAIRO_FILTER_GOOD;
}

cairo_pattern_t* cairo_get_source(cairo_t* cr) { return &cr->pattern; }
void cairo_pattern_set_filter(cairo_pattern_t* p, cairo_filter_t filter) { p->owner->state.filter = filter; }
void cairo_set_line_width(cairo_t* cr, double width) { cr->state.lineWidth = width; }
void cairo_set_line_cap(cairo_t* cr, cairo_line_cap_t cap) { cr->state.cap = cap; }
void cairo_set_line_join(cairo_t* cr, cairo_line_join_t join) { cr->state.join = join; }
void cairo_set_fill_rule(cairo_t* cr, cairo_fill_rule_t rule) { cr->state.fillRule = rule; }

void cairo_new_path(cairo_t* cr) {
  cr->rect.held = false;
  if (!cr->pathEmpty) vc_begin_path(Ctx(cr));
  cr->pathEmpty = true;
  cr->hasPoint = false;
}

void cairo_new_sub_path(cairo_t* cr) { cr->hasPoint = false; }

void cairo_move_to(cairo_t* cr, double x, double y) {
  vc_move_to(PathCtx(cr), x, y);
  cr->hasPoint = true;
}

void cairo_line_to(cairo_t* cr, double x, double y) {
  if (cr->hasPoint) vc_line_to(PathCtx(cr), x, y);
  else vc_move_to(PathCtx(cr), x, y);
  cr->hasPoint = true;
}

void cairo_curve_to(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!cr->hasPoint) vc_move_to(PathCtx(cr), x1, y1);
  vc_curve_to(PathCtx(cr), x1, y1, x2, y2, x3, y3);
  cr->hasPoint = true;
}

namespace {
void Arc(cairo_t* cr, double xc, double yc, double radius, double a1, double a2, bool negative) {
  // A new sub-path starts at the arc; otherwise the arc joins the current point with a line, as in Cairo.
  if (!cr->hasPoint) vc_move_to(PathCtx(cr), xc + radius * std::cos(a1), yc + radius * std::sin(a1));
  constexpr double kTurn = 2 * 3.14159265358979323846;
  if (!negative) {
    while (a2 < a1) a2 += kTurn;
  } else {
    while (a2 > a1) a2 -= kTurn;
  }
  // The canvas takes a sweep of a whole turn or more as exactly one turn, as Cairo draws it.
  vc_arc(PathCtx(cr), xc, yc, radius, a1, a2, negative ? 1 : 0);
  cr->hasPoint = true;
}
}  // namespace

void cairo_arc(cairo_t* cr, double xc, double yc, double r, double a1, double a2) { Arc(cr, xc, yc, r, a1, a2, false); }
void cairo_arc_negative(cairo_t* cr, double xc, double yc, double r, double a1, double a2) {
  Arc(cr, xc, yc, r, a1, a2, true);
}

void cairo_rectangle(cairo_t* cr, double x, double y, double w, double h) {
  if (cr->pathEmpty && !cr->rect.held && !cr->hasPoint) {
    cr->rect = {true, x, y, w, h, cr->state.matrix};
  } else {
    vc_rect(PathCtx(cr), x, y, w, h);
  }
  cr->hasPoint = true;
}

void cairo_close_path(cairo_t* cr) { vc_close_path(PathCtx(cr)); }

namespace {
void Fill(cairo_t* cr, bool keep) {
  const State& s = cr->state;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (cr->rect.held && WholePixelRect(cr->rect, x0, y0, x1, y1)) {
    ApplyMatrix(cr, {1, 0, 0, 1, 0, 0});
    vc_fill_rect(Ctx(cr), x0, y0, x1 - x0, y1 - y0, s.rgba[0], s.rgba[1], s.rgba[2], s.rgba[3]);
    if (!keep) {
      cr->rect.held = false;
      cr->hasPoint = false;
    }
    return;
  }
  FlushRect(cr);
  vc_fill(Ctx(cr), s.fillRule == CAIRO_FILL_RULE_EVEN_ODD, s.rgba[0], s.rgba[1], s.rgba[2], s.rgba[3], keep ? 1 : 0);
  if (!keep) {
    cr->hasPoint = false;
    cr->pathEmpty = true;
  }
}
}  // namespace

void cairo_fill(cairo_t* cr) { Fill(cr, false); }
void cairo_fill_preserve(cairo_t* cr) { Fill(cr, true); }

void cairo_stroke(cairo_t* cr) {
  const State& s = cr->state;
  FlushRect(cr);
  ApplyMatrix(cr);  // the line width is in user units
  vc_stroke(Ctx(cr), s.lineWidth, s.cap, s.join, s.rgba[0], s.rgba[1], s.rgba[2], s.rgba[3]);
  cr->hasPoint = false;
  cr->pathEmpty = true;
}

void cairo_clip(cairo_t* cr) {
  FlushRect(cr);
  cr->clippedSinceReset = true;
  vc_clip(Ctx(cr), cr->state.fillRule == CAIRO_FILL_RULE_EVEN_ODD);
  cr->hasPoint = false;
  cr->pathEmpty = true;
}

void cairo_reset_clip(cairo_t* cr) {
  if (!cr->clippedSinceReset) return;
  cr->clippedSinceReset = false;
  // The context's outermost save (made by cairo_create) holds no clip: go back to it and redo the saves.
  const int id = Ctx(cr);
  for (std::size_t i = 0; i < cr->stack.size(); ++i) vc_restore(id);
  vc_restore(id);
  vc_save(id);
  for (std::size_t i = 0; i < cr->stack.size(); ++i) vc_save(id);
  // The saves now hold the transform the canvas had at cairo_create, which is not known here.
  cr->applied = {};
  for (auto& saved : cr->appliedStack) saved = {};
}

void cairo_paint_with_alpha(cairo_t* cr, double alpha) {
  const State& s = cr->state;
  if (s.sourceSurface == nullptr) {
    vc_paint_color(Ctx(cr), s.rgba[0], s.rgba[1], s.rgba[2], s.rgba[3] * alpha, s.op == CAIRO_OPERATOR_SOURCE);
    return;
  }
  const cairo_matrix_t& m = s.sourceMatrix;
  const int smooth = s.filter == CAIRO_FILTER_NEAREST ? 0 : 1;
  if (cr->target->recording || s.sourceSurface->recording) {
    // Recordings replay their own transforms and settings, inside a save and restore of their own.
    vc_paint_surface(Ctx(cr), s.sourceSurface->id, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0, s.sourceX, s.sourceY, alpha,
                     smooth);
    return;
  }
  // One canvas onto another: one call, which leaves the placement as the canvas's transform, or, for a
  // plain offset under no transform, draws at the offset and leaves the transform as it was.
  const cairo_matrix_t place = Multiply(m, {1, 0, 0, 1, s.sourceX, s.sourceY});
  const bool offsetOnly = m.xx == 1 && m.yx == 0 && m.xy == 0 && m.yy == 1 && cr->applied.known &&
                          SameMatrix(cr->applied.matrix, {1, 0, 0, 1, 0, 0});
  vc_draw_image(Ctx(cr), s.sourceSurface->id, place.xx, place.yx, place.xy, place.yy, place.x0, place.y0, alpha, smooth,
                offsetOnly ? 0 : 1);
  if (!offsetOnly) cr->applied = {place, true};
}

void cairo_paint(cairo_t* cr) { cairo_paint_with_alpha(cr, 1); }

}  // extern "C"

namespace valence::platform::web {

void CanvasText(cairo_t* cr, const std::string& text, double x, double y, const std::string& font, double strokeWidth,
                const double rgba[4]) {
  ApplyMatrix(cr);
  vc_text(Ctx(cr), strokeWidth > 0 ? 1 : 0, text.c_str(), x, y, font.c_str(), strokeWidth, rgba[0], rgba[1], rgba[2],
          rgba[3]);
}

TextExtent MeasureCanvasText(const std::string& font, const std::string& text) {
  double out[7] = {0, 0, 0, 0, 0, 0, 0};
  vc_measure(font.c_str(), text.c_str(), out);
  return {out[0], out[1], out[2], out[3], out[4], out[5], out[6]};
}

}  // namespace valence::platform::web

namespace valence::platform::web {
int CanvasSurfaceId(cairo_surface_t* surface) { return surface ? surface->id : 0; }
}  // namespace valence::platform::web
