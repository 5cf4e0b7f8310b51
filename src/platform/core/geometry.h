// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

namespace valence::platform {

// Plain float value types for 2D layout and drawing: points, colours, rectangles and affine maps,
// with equality that compares floats exactly. Rect holds its lower left corner and a size, and its
// tests expect sizes that are not negative. Affine maps are built by the factories, chained with
// `*`, applied to points and undone with Inverse.
struct Vector2 {
  float x = 0;
  float y = 0;
  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr bool operator==(Vector2, Vector2) = default;
};

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;
  constexpr Vector2 xy() const { return {x, y}; }
  friend constexpr bool operator==(Vector3, Vector3) = default;
};

// Red, green, blue and opacity, each 0..1.
struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;
  friend constexpr bool operator==(Color, Color) = default;
};

struct Rect {
  float x = 0;  // left
  float y = 0;  // bottom (y points up)
  float width = 0;
  float height = 0;
  constexpr Vector2 Min() const { return {x, y}; }
  constexpr Vector2 Max() const { return {x + width, y + height}; }
  constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
  // All four edges count as inside, so a point on the border between two adjoining rectangles is
  // in both.
  constexpr bool Contains(Vector2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  // True when the two share more than an edge.
  constexpr bool Overlaps(Rect o) const {
    // Strict comparisons keep neighbours apart: spans 0 to 10 and 10 to 20 do not overlap.
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
  friend constexpr bool operator==(Rect, Rect) = default;
};

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Positive angles turn counter-clockwise with y up: 90 degrees takes (1, 0) to about (0, 1).
  static Affine RotationDegrees(float degrees) {
    const double r = degrees * 3.14159265358979323846 / 180.0;
    const auto cs = static_cast<float>(std::cos(r));
    const auto sn = static_cast<float>(std::sin(r));
    return {cs, sn, -sn, cs, 0, 0};
  }
  constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out the translation, as suits directions and differences between points.
  constexpr Vector2 ApplyLinear(Vector2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
  // this ∘ other: apply other first.
  constexpr Affine operator*(const Affine& o) const {
    // Translation(10, 0) * Scale(2, 2) takes (1, 1) to (12, 2); in the other order it gives (22,
    // 2).
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine Inverse() const {
    const float det = a * d - b * c;
    // A map that flattens the plane, such as Scale(0, 1), has no inverse; the result sends every
    // point to the origin instead of dividing by zero.
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset passes through the inverted linear part: scale 2 with tx 10 gives 0.5 and -5, so
    // 12 goes back to 1.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};

}  // namespace valence::platform
