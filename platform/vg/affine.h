#pragma once
// 2 x 3 affine matrices and points: the arithmetic under transforms, paints
// and scissors.

#include <cmath>

#include "platform/vg/vg.h"

namespace vg::detail {

struct Vec2 {
  float x = 0, y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float length(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }

inline Vec2 apply(const Transform& t, Vec2 p) {
  return {t.a * p.x + t.c * p.y + t.e, t.b * p.x + t.d * p.y + t.f};
}

// outer after inner: apply(compose(o, i), p) == apply(o, apply(i, p)).
inline Transform compose(const Transform& o, const Transform& i) {
  return {o.a * i.a + o.c * i.b,       o.b * i.a + o.d * i.b,
          o.a * i.c + o.c * i.d,       o.b * i.c + o.d * i.d,
          o.a * i.e + o.c * i.f + o.e, o.b * i.e + o.d * i.f + o.f};
}

inline Transform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
inline Transform scaling(float x, float y) { return {x, 0, 0, y, 0, 0}; }
inline Transform rotation(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

// The inverse, or identity for a matrix that collapses the plane.
inline Transform inverse(const Transform& t) {
  const double det = static_cast<double>(t.a) * t.d - static_cast<double>(t.c) * t.b;
  if (std::fabs(det) < 1e-12) return {};
  const double inv = 1.0 / det;
  Transform r;
  r.a = static_cast<float>(t.d * inv);
  r.b = static_cast<float>(-t.b * inv);
  r.c = static_cast<float>(-t.c * inv);
  r.d = static_cast<float>(t.a * inv);
  r.e = static_cast<float>((static_cast<double>(t.c) * t.f - static_cast<double>(t.d) * t.e) * inv);
  r.f = static_cast<float>((static_cast<double>(t.b) * t.e - static_cast<double>(t.a) * t.f) * inv);
  return r;
}

// ceil(x) as a count within [lo, hi]; NaN and infinities (from coordinates
// a caller computed badly) give lo or hi instead of an undefined cast.
inline int boundedCount(float x, int lo, int hi) {
  if (!(x > static_cast<float>(lo))) return lo;
  if (!(x < static_cast<float>(hi))) return hi;
  return static_cast<int>(std::ceil(x));
}

// x rounded to an int, with non-finite and huge values pinned.
inline int pinnedRound(float x) {
  if (!(x > -1e7f)) return -10000000;
  if (!(x < 1e7f)) return 10000000;
  return static_cast<int>(std::lround(x));
}

// How much the matrix stretches lengths on average (for curve tolerance,
// stroke widths and font sizes).
inline float averageScale(const Transform& t) {
  const float sx = std::sqrt(t.a * t.a + t.b * t.b);
  const float sy = std::sqrt(t.c * t.c + t.d * t.d);
  return 0.5f * (sx + sy);
}

// True when the matrix keeps axis-aligned rectangles axis-aligned.
inline bool axisAligned(const Transform& t) {
  return (std::fabs(t.b) < 1e-6f && std::fabs(t.c) < 1e-6f) ||
         (std::fabs(t.a) < 1e-6f && std::fabs(t.d) < 1e-6f);
}

}  // namespace vg::detail
