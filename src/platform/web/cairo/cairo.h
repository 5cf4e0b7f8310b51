// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The part of Cairo's drawing interface the compositor, the sprites and the caches use, carried out on
// browser canvases (Canvas 2D), so those files build unchanged for the page. Surfaces are canvases, a
// recording surface keeps the drawing commands and their ink bounds, and paths, clips, transforms and
// opacity map one to one onto the canvas's own. Semantics follow Cairo's where the two differ (paths are
// cleared by fill, stroke and clip; a new sub-path has no current point).

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

typedef struct _cairo_matrix {
  double xx, yx, xy, yy, x0, y0;
} cairo_matrix_t;

typedef struct _cairo_rectangle {
  double x, y, width, height;
} cairo_rectangle_t;

typedef struct _cairo_rectangle_int {
  int x, y, width, height;
} cairo_rectangle_int_t;

typedef struct _cairo_user_data_key {
  int unused;
} cairo_user_data_key_t;
typedef void (*cairo_destroy_func_t)(void* data);

typedef enum _cairo_status { CAIRO_STATUS_SUCCESS = 0, CAIRO_STATUS_WRITE_ERROR = 11 } cairo_status_t;
typedef enum _cairo_format { CAIRO_FORMAT_ARGB32 = 0, CAIRO_FORMAT_A8 = 2 } cairo_format_t;
typedef enum _cairo_content { CAIRO_CONTENT_COLOR_ALPHA = 0x3000 } cairo_content_t;
typedef enum _cairo_operator { CAIRO_OPERATOR_SOURCE = 1, CAIRO_OPERATOR_OVER = 2 } cairo_operator_t;
typedef enum _cairo_fill_rule { CAIRO_FILL_RULE_WINDING, CAIRO_FILL_RULE_EVEN_ODD } cairo_fill_rule_t;
typedef enum _cairo_filter {
  CAIRO_FILTER_FAST,
  CAIRO_FILTER_GOOD,
  CAIRO_FILTER_BEST,
  CAIRO_FILTER_NEAREST,
  CAIRO_FILTER_BILINEAR
} cairo_filter_t;
typedef enum _cairo_line_cap { CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE } cairo_line_cap_t;
typedef enum _cairo_line_join {
  CAIRO_LINE_JOIN_MITER,
  CAIRO_LINE_JOIN_ROUND,
  CAIRO_LINE_JOIN_BEVEL
} cairo_line_join_t;

cairo_surface_t* cairo_image_surface_create(cairo_format_t format, int width, int height);
cairo_surface_t* cairo_recording_surface_create(cairo_content_t content, const cairo_rectangle_t* extents);
void cairo_recording_surface_ink_extents(cairo_surface_t* surface, double* x0, double* y0, double* width,
                                         double* height);
int cairo_image_surface_get_width(cairo_surface_t* surface);
int cairo_image_surface_get_height(cairo_surface_t* surface);
int cairo_image_surface_get_stride(cairo_surface_t* surface);
int cairo_format_stride_for_width(cairo_format_t format, int width);
// Reads the canvas back: premultiplied ARGB32 words, or for A8 the coverage bytes (rows padded to 4 bytes);
// valid until the next call or the surface's end.
unsigned char* cairo_image_surface_get_data(cairo_surface_t* surface);
void cairo_surface_flush(cairo_surface_t* surface);
// A rectangle of the surface read back as an image of its own (NULL extents: all of it), with one read of
// that rectangle alone; for reading only: what is drawn into it is not written back. Ended by unmap.
cairo_surface_t* cairo_surface_map_to_image(cairo_surface_t* surface, const cairo_rectangle_int_t* extents);
void cairo_surface_unmap_image(cairo_surface_t* surface, cairo_surface_t* image);
// Surfaces are counted: each reference is released by one cairo_surface_destroy.
cairo_surface_t* cairo_surface_reference(cairo_surface_t* surface);
unsigned int cairo_surface_get_reference_count(cairo_surface_t* surface);
cairo_status_t cairo_surface_set_user_data(cairo_surface_t* surface, const cairo_user_data_key_t* key, void* data,
                                           cairo_destroy_func_t destroy);
void* cairo_surface_get_user_data(cairo_surface_t* surface, const cairo_user_data_key_t* key);
void cairo_surface_destroy(cairo_surface_t* surface);
// Writes the PNG to the module's in-memory files (window.valence.screenshot(path) reads it back).
cairo_status_t cairo_surface_write_to_png(cairo_surface_t* surface, const char* filename);

cairo_t* cairo_create(cairo_surface_t* target);
void cairo_destroy(cairo_t* cr);
void cairo_save(cairo_t* cr);
void cairo_restore(cairo_t* cr);

void cairo_matrix_init(cairo_matrix_t* m, double xx, double yx, double xy, double yy, double x0, double y0);
void cairo_identity_matrix(cairo_t* cr);
void cairo_set_matrix(cairo_t* cr, const cairo_matrix_t* m);
void cairo_translate(cairo_t* cr, double tx, double ty);
void cairo_scale(cairo_t* cr, double sx, double sy);

void cairo_set_operator(cairo_t* cr, cairo_operator_t op);
void cairo_set_source_rgba(cairo_t* cr, double r, double g, double b, double a);
void cairo_set_source_surface(cairo_t* cr, cairo_surface_t* surface, double x, double y);
cairo_pattern_t* cairo_get_source(cairo_t* cr);
void cairo_pattern_set_filter(cairo_pattern_t* pattern, cairo_filter_t filter);
void cairo_set_line_width(cairo_t* cr, double width);
void cairo_set_line_cap(cairo_t* cr, cairo_line_cap_t cap);
void cairo_set_line_join(cairo_t* cr, cairo_line_join_t join);
void cairo_set_fill_rule(cairo_t* cr, cairo_fill_rule_t rule);

void cairo_new_path(cairo_t* cr);
void cairo_new_sub_path(cairo_t* cr);
void cairo_move_to(cairo_t* cr, double x, double y);
void cairo_line_to(cairo_t* cr, double x, double y);
void cairo_curve_to(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3);
void cairo_arc(cairo_t* cr, double xc, double yc, double radius, double angle1, double angle2);
void cairo_arc_negative(cairo_t* cr, double xc, double yc, double radius, double angle1, double angle2);
void cairo_rectangle(cairo_t* cr, double x, double y, double width, double height);
void cairo_close_path(cairo_t* cr);

void cairo_fill(cairo_t* cr);
void cairo_fill_preserve(cairo_t* cr);
void cairo_stroke(cairo_t* cr);
void cairo_clip(cairo_t* cr);
void cairo_reset_clip(cairo_t* cr);
void cairo_paint(cairo_t* cr);
void cairo_paint_with_alpha(cairo_t* cr, double alpha);

#ifdef __cplusplus
}
#endif
