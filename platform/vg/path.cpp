#include "platform/vg/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vg::detail {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kSamePoint = 0.01f;  // pixels; closer points add nothing
constexpr int kMaxCurveSegments = 128;

// A point a caller computed as NaN or infinity has no place in a drawing:
// it is dropped before it can reach the tessellation or the GPU.
bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

void Path::clear() {
  points_.clear();
  contours_.clear();
  open_ = false;
}

void Path::setTransform(const Transform& toPixels) {
  xform_ = toPixels;
  scale_ = std::max(averageScale(toPixels), 1e-6f);
}

void Path::startContour(Vec2 p) {
  if (!finite(p)) {
    // The next point starts a contour of its own.
    open_ = false;
    return;
  }
  Contour c;
  c.first = static_cast<int>(points_.size());
  contours_.push_back(c);
  points_.push_back(p);
  contours_.back().count = 1;
  current_ = p;
  open_ = true;
}

void Path::addPixel(Vec2 p) {
  if (!finite(p)) return;
  if (!open_) {
    startContour(p);
    return;
  }
  Contour& c = contours_.back();
  if (c.count > 0) {
    const Vec2 last = points_.back();
    if (std::fabs(last.x - p.x) < kSamePoint && std::fabs(last.y - p.y) < kSamePoint) return;
  }
  points_.push_back(p);
  ++c.count;
  current_ = p;
}

void Path::moveTo(float x, float y) {
  startContour(toPixels(x, y));
  currentUser_ = {x, y};
}

void Path::lineTo(float x, float y) {
  addPixel(toPixels(x, y));
  currentUser_ = {x, y};
}

void Path::quadTo(float cx, float cy, float x, float y) {
  if (!open_) moveTo(cx, cy);
  const Vec2 p0 = current_, p1 = toPixels(cx, cy), p2 = toPixels(x, y);
  // The second difference bounds how far the curve strays from its chords.
  const float dd = length(p0 - p1 * 2.0f + p2);
  const int n = boundedCount(std::sqrt(dd / (4.0f * kTolerance)), 1, kMaxCurveSegments);
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n), u = 1.0f - t;
    addPixel(p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t));
  }
  currentUser_ = {x, y};
}

void Path::bezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  if (!open_) moveTo(c1x, c1y);
  const Vec2 p0 = current_, p1 = toPixels(c1x, c1y), p2 = toPixels(c2x, c2y), p3 = toPixels(x, y);
  // Uniform steps; the count follows from the largest second difference,
  // which bounds the distance between the cubic and its chords.
  const float dd = std::max(length(p0 - p1 * 2.0f + p2), length(p1 - p2 * 2.0f + p3));
  const int n = boundedCount(std::sqrt(0.75f * dd / kTolerance), 1, kMaxCurveSegments);
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n), u = 1.0f - t;
    const float b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    addPixel(p0 * b0 + p1 * b1 + p2 * b2 + p3 * b3);
  }
  currentUser_ = {x, y};
}

int Path::arcSegments(float radians, float pixels) {
  const float sweep = std::fabs(radians);
  if (pixels <= kTolerance) return boundedCount(sweep / (kPi / 2), 1, 4);
  // Each chord may sag by at most the tolerance.
  const float step = 2.0f * std::acos(std::max(-1.0f, 1.0f - kTolerance / pixels));
  return boundedCount(sweep / std::max(step, 1e-3f), 1, 512);
}

void Path::arc(float cx, float cy, float r, float a0, float a1, bool clockwise) {
  float sweep = a1 - a0;
  const float full = 2.0f * kPi;
  if (clockwise) {
    if (std::fabs(sweep) >= full) {
      sweep = full;
    } else {
      while (sweep < 0) sweep += full;
    }
  } else {
    if (std::fabs(sweep) >= full) {
      sweep = -full;
    } else {
      while (sweep > 0) sweep -= full;
    }
  }
  const int n = arcSegments(sweep, std::fabs(r) * scale_);
  for (int i = 0; i <= n; ++i) {
    const float a = a0 + sweep * static_cast<float>(i) / static_cast<float>(n);
    const float x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0 && !open_) {
      moveTo(x, y);
    } else {
      lineTo(x, y);
    }
  }
}

void Path::rect(float x, float y, float w, float h) {
  moveTo(x, y);
  lineTo(x, y + h);
  lineTo(x + w, y + h);
  lineTo(x + w, y);
  close();
}

void Path::roundedRect(float x, float y, float w, float h, float r) {
  // Traced from the normalised box, so negative sizes give the same outline.
  const float nx = std::min(x, x + w), ny = std::min(y, y + h);
  const float nw = std::fabs(w), nh = std::fabs(h);
  r = std::min(r, std::min(nw, nh) * 0.5f);
  if (r * scale_ < 0.1f) {
    rect(nx, ny, nw, nh);
    return;
  }
  // Same turning sense as rect(): down the left side first, each corner a
  // quarter arc towards smaller angles.
  const float half = kPi / 2;
  open_ = false;
  arc(nx + r, ny + r, r, -half, -kPi, false);
  arc(nx + r, ny + nh - r, r, kPi, half, false);
  arc(nx + nw - r, ny + nh - r, r, half, 0, false);
  arc(nx + nw - r, ny + r, r, 0, -half, false);
  close();
}

void Path::ellipse(float cx, float cy, float rx, float ry) {
  const int n = arcSegments(2 * kPi, std::max(std::fabs(rx), std::fabs(ry)) * scale_);
  // Counter-clockwise on screen, like rect().
  for (int i = 0; i < n; ++i) {
    const float a = -2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    const float x = cx + rx * std::cos(a), y = cy + ry * std::sin(a);
    if (i == 0) {
      moveTo(x, y);
    } else {
      lineTo(x, y);
    }
  }
  close();
}

void Path::close() {
  if (!open_ || contours_.empty()) return;
  Contour& c = contours_.back();
  // A closing point on top of the first adds nothing.
  if (c.count > 1) {
    const Vec2 first = points_[static_cast<std::size_t>(c.first)];
    const Vec2 last = points_.back();
    if (std::fabs(last.x - first.x) < kSamePoint && std::fabs(last.y - first.y) < kSamePoint) {
      points_.pop_back();
      --c.count;
    }
  }
  c.closed = true;
  open_ = false;
  current_ = points_[static_cast<std::size_t>(c.first)];
}

void Path::forceWinding(Contour::Forced f) {
  if (!contours_.empty()) contours_.back().forced = f;
}

void Path::bounds(Vec2& min, Vec2& max) const {
  min = {1e30f, 1e30f};
  max = {-1e30f, -1e30f};
  for (const Vec2& p : points_) {
    min.x = std::min(min.x, p.x);
    min.y = std::min(min.y, p.y);
    max.x = std::max(max.x, p.x);
    max.y = std::max(max.y, p.y);
  }
}

}  // namespace vg::detail
