#include "platform/vg/fill_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vg::detail {
namespace {

// A fringe corner never reaches further than this many half-widths out, so
// hairpin turns do not throw spikes across the picture.
constexpr float kMaxMiter = 4.0f;

Vec2 normalised(Vec2 v) {
  const float l = length(v);
  return l > 1e-12f ? v * (1.0f / l) : Vec2{0, 0};
}

// The outward offset of every corner of a contour: the bisector of its two
// edges' outward normals, long enough that both edges move by one unit.
// outwardRight: the filled side is to the left of the direction of travel.
void cornerOffsets(const Vec2* p, int n, bool outwardRight, std::vector<Vec2>& offs) {
  offs.resize(static_cast<std::size_t>(n));
  const float side = outwardRight ? 1.0f : -1.0f;
  for (int i = 0; i < n; ++i) {
    const Vec2 prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
    const Vec2 d0 = normalised(cur - prev), d1 = normalised(next - cur);
    // Right-hand normal of a direction (dx, dy) is (dy, -dx).
    const Vec2 n0 = Vec2{d0.y, -d0.x} * side, n1 = Vec2{d1.y, -d1.x} * side;
    const float k = 1.0f + dot(n0, n1);
    Vec2 m = k > 1e-4f ? (n0 + n1) * (1.0f / k) : n0;
    const float len = length(m);
    if (len > kMaxMiter) m = m * (kMaxMiter / len);
    offs[static_cast<std::size_t>(i)] = m;
  }
}

void pushFan(const std::vector<Vec2>& pts, std::uint32_t record, std::vector<Vertex>& out) {
  const std::size_t n = pts.size();
  for (std::size_t i = 1; i + 1 < n; ++i) {
    out.push_back(solidVertex(pts[0].x, pts[0].y, record));
    out.push_back(solidVertex(pts[i].x, pts[i].y, record));
    out.push_back(solidVertex(pts[i + 1].x, pts[i + 1].y, record));
  }
}

// Winding counts for the stencil: every edge adds the area between itself
// and a line below the whole path, signed by the edge's direction. At any
// point the signed layers sum to the winding number, and the triangles are
// vertical strips rather than long slivers from a fan's corner (cheaper to
// rasterise; a spectrum-like fill is covered exactly once).
void pushTrapezoids(const std::vector<Vec2>& pts, float base, std::uint32_t record, std::vector<Vertex>& out) {
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % n];
    if (std::fabs(b.x - a.x) < 1e-4f) continue;  // vertical edges cross no column
    const Vertex va = solidVertex(a.x, a.y, record), vb = solidVertex(b.x, b.y, record);
    const Vertex ba = solidVertex(a.x, base, record), bb = solidVertex(b.x, base, record);
    out.insert(out.end(), {va, vb, bb, va, bb, ba});
  }
}

Vertex rampVertex(Vec2 p, float d, std::uint32_t record) { return {p.x, p.y, 0, 0, 1, d, 1, 0, record}; }

void pushFringe(const std::vector<Vec2>& inner, const std::vector<Vec2>& outer,
                std::uint32_t record, std::vector<Vertex>& out) {
  const std::size_t n = inner.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    const Vertex i0 = rampVertex(inner[i], 0, record), o0 = rampVertex(outer[i], 1, record);
    const Vertex i1 = rampVertex(inner[j], 0, record), o1 = rampVertex(outer[j], 1, record);
    out.insert(out.end(), {i0, o0, o1, i0, o1, i1});
  }
}

}  // namespace

float signedArea(const Vec2* p, int n) {
  double a = 0;
  for (int i = 0; i < n; ++i) {
    const Vec2 u = p[i], v = p[(i + 1) % n];
    a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
  }
  return static_cast<float>(a * 0.5);
}

bool isConvex(const Vec2* p, int n) {
  if (n < 3) return false;
  int sign = 0;
  double turning = 0;
  for (int i = 0; i < n; ++i) {
    const Vec2 d0 = p[(i + 1) % n] - p[i], d1 = p[(i + 2) % n] - p[(i + 1) % n];
    const float c = cross(d0, d1);
    const float scale = length(d0) * length(d1);
    if (std::fabs(c) > 1e-6f * scale) {
      const int s = c > 0 ? 1 : -1;
      if (sign != 0 && s != sign) return false;
      sign = s;
    } else if (dot(d0, d1) < 0) {
      return false;  // the outline doubles back on itself
    }
    turning += std::atan2(static_cast<double>(c), static_cast<double>(dot(d0, d1)));
  }
  // A star polygon turns the same way at every corner but winds twice.
  return sign != 0 && std::fabs(std::fabs(turning) - 2 * std::numbers::pi) < 0.1;
}

FillGeometry buildFill(const Path& path, float fringe, std::uint32_t record,
                       std::vector<Vertex>& out) {
  FillGeometry g;
  const std::vector<Vec2>& pts = path.points();
  const std::vector<Contour>& contours = path.contours();

  // Usable contours: three points or more, orientation forced where asked.
  thread_local std::vector<Vec2> poly, inner, outer, offs, offsAll;
  thread_local std::vector<int> firsts, counts;
  thread_local std::vector<Vec2> flat;  // the contours' points, reoriented
  flat.clear();
  firsts.clear();
  counts.clear();
  float largest = 0;
  bool dominantPositive = true;
  for (const Contour& c : contours) {
    if (c.count < 3) continue;
    const int first = static_cast<int>(flat.size());
    flat.insert(flat.end(), pts.begin() + c.first, pts.begin() + c.first + c.count);
    float area = signedArea(flat.data() + first, c.count);
    // Solid is the turning sense rect() and ellipse() trace (counter-
    // clockwise on screen, a negative shoelace area in y-down pixels).
    const bool wantPositive = c.forced == Contour::Forced::Hole;
    if (c.forced != Contour::Forced::None && (area > 0) != wantPositive) {
      std::reverse(flat.begin() + first, flat.end());
      area = -area;
    }
    if (std::fabs(area) > largest) {
      largest = std::fabs(area);
      dominantPositive = area > 0;
    }
    firsts.push_back(first);
    counts.push_back(c.count);
  }
  if (firsts.empty()) return g;

  // Under the non-zero rule the filled side of every outline lies on the
  // same hand as the largest contour's inside (holes run the other way).
  const bool outwardRight = dominantPositive;
  g.convex = firsts.size() == 1 && isConvex(flat.data(), counts[0]);

  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  const float half = fringe * 0.5f;

  // Corner offsets of every contour, once for the fan and the fringe.
  offsAll.resize(flat.size());
  if (half > 0) {
    for (std::size_t k = 0; k < firsts.size(); ++k) {
      cornerOffsets(flat.data() + firsts[k], counts[k], outwardRight, offs);
      std::copy(offs.begin(), offs.end(), offsAll.begin() + firsts[k]);
    }
  }

  float base = -1e30f;
  for (std::size_t i = 0; i < flat.size(); ++i) base = std::max(base, flat[i].y - offsAll[i].y * half);
  g.fanFirst = static_cast<int>(out.size());
  for (std::size_t k = 0; k < firsts.size(); ++k) {
    const std::size_t first = static_cast<std::size_t>(firsts[k]);
    const std::size_t n = static_cast<std::size_t>(counts[k]);
    poly.resize(n);
    for (std::size_t i = 0; i < n; ++i) poly[i] = flat[first + i] - offsAll[first + i] * half;
    if (g.convex) {
      pushFan(poly, record, out);
    } else {
      pushTrapezoids(poly, base, record, out);
    }
  }
  g.fanCount = static_cast<int>(out.size()) - g.fanFirst;

  g.fringeFirst = static_cast<int>(out.size());
  for (std::size_t k = 0; k < firsts.size(); ++k) {
    const std::size_t first = static_cast<std::size_t>(firsts[k]);
    const std::size_t n = static_cast<std::size_t>(counts[k]);
    inner.resize(n);
    outer.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      inner[i] = flat[first + i] - offsAll[first + i] * half;
      outer[i] = flat[first + i] + offsAll[first + i] * half;
      lo = {std::min(lo.x, outer[i].x), std::min(lo.y, outer[i].y)};
      hi = {std::max(hi.x, outer[i].x), std::max(hi.y, outer[i].y)};
    }
    if (half > 0) pushFringe(inner, outer, record, out);
  }
  g.fringeCount = static_cast<int>(out.size()) - g.fringeFirst;

  if (!g.convex) {
    g.coverFirst = static_cast<int>(out.size());
    const Vertex a = solidVertex(lo.x, lo.y, record), b = solidVertex(hi.x, lo.y, record);
    const Vertex c = solidVertex(hi.x, hi.y, record), d = solidVertex(lo.x, hi.y, record);
    out.insert(out.end(), {a, b, c, a, c, d});
    g.coverCount = 6;
  }
  return g;
}

}  // namespace vg::detail
