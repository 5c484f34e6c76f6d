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

Vertex rampVertex(Vec2 p, float d, std::uint32_t record) { return {p.x, p.y, 0, 0, 1, d, 1, 0, record}; }

// first: index of the contour's first inner vertex; n vertices follow.
void pushFan(std::uint32_t first, std::uint32_t n, Mesh& out) {
  for (std::uint32_t i = 1; i + 1 < n; ++i) out.triangle(first, first + i, first + i + 1);
}

// Winding counts for the stencil: every edge adds the area between itself
// and a line below the whole path, signed by the edge's direction. At any
// point the signed layers sum to the winding number, and the triangles are
// vertical strips rather than long slivers from a fan's corner (cheaper to
// rasterise; a spectrum-like fill is covered exactly once).
void pushTrapezoids(const Vec2* pts, std::uint32_t first, std::uint32_t n, float base, std::uint32_t record,
                    Mesh& out) {
  const std::uint32_t bottom = static_cast<std::uint32_t>(out.vertices.size());
  for (std::uint32_t i = 0; i < n; ++i) out.add(solidVertex(pts[i].x, base, record));
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t j = (i + 1) % n;
    if (std::fabs(pts[j].x - pts[i].x) < 1e-4f) continue;  // vertical edges cross no column
    if (pts[i].y == base && pts[j].y == base) continue;    // an edge on the line counts nothing
    out.triangle(first + i, first + j, bottom + j);
    out.triangle(first + i, bottom + j, bottom + i);
  }
}

// A contour whose (inset) points run, from the left end of one edge back
// along a horizontal base line, never back in x until they return to that
// edge's right end: the winding strips then count every point between the
// chain and the base line once (above it or, where the chain dips under
// it, below it) and nothing else. Returns the index of that edge, or -1.
int monotoneBaseEdge(const Vec2* q, std::uint32_t n) {
  int back = -1;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t j = (i + 1) % n;
    if (q[j].x - q[i].x >= 0) continue;
    if (back >= 0) return -1;
    back = static_cast<int>(i);
  }
  if (back < 0) return -1;
  // The base must be exactly horizontal, so that every vertex put on it
  // lies on the very line the strips would have counted against; and no
  // edge may cross it, since the crossing point would be a new vertex off
  // that edge by rounding (which moves pixels on the edge in or out).
  const float base = q[back].y;
  if (q[(static_cast<std::uint32_t>(back) + 1) % n].y != base) return -1;
  for (std::uint32_t i = 0; i < n; ++i) {
    const float y0 = q[i].y - base, y1 = q[(i + 1) % n].y - base;
    if ((y0 < 0 && y1 > 0) || (y0 > 0 && y1 < 0)) return -1;
  }
  return back;
}

// The inside of such a contour drawn directly, as the region between the
// chain and the base line y = base, which no edge crosses. Runs of up to kRun edges on one side
// of the base share a rectangle down (or up) to the run's innermost point,
// with a strip from each edge to that rectangle: far fewer thin triangles
// than a strip from every edge to the base, which a software rasteriser
// pays for along every one of their long sides. Every new vertex is made
// of coordinates the contour already has, so the pieces meet exactly and
// the outline is the contour's own.
void pushBetweenChainAndBase(const Vec2* q, std::uint32_t first, std::uint32_t n, std::uint32_t start,
                             float base, std::uint32_t record, Mesh& out) {
  constexpr std::uint32_t kRun = 8;
  const auto at = [&](std::uint32_t k) { return (start + k) % n; };
  const auto side = [&](float y) { return y < base ? -1 : (y > base ? 1 : 0); };
  const auto vertex = [&](float x, float y) { return out.add(solidVertex(x, y, record)); };
  // Every edge lies on one side; vertices on the base go with either.
  std::uint32_t k = 0;
  while (k + 1 < n) {
    const int sa = side(q[at(k)].y), sb = side(q[at(k + 1)].y);
    const int s = sa != 0 ? sa : sb;
    // The run: edges on side s (vertices on the base belong to any run).
    std::uint32_t e = k + 1;
    while (e + 1 < n && e - k < kRun) {
      const int sn = side(q[at(e + 1)].y);
      if (sn != 0 && sn != s) break;
      ++e;
    }
    float inner = base;  // the run's point nearest the base
    if (s != 0) {
      inner = q[at(k)].y;
      for (std::uint32_t i = k + 1; i <= e; ++i)
        inner = s < 0 ? std::max(inner, q[at(i)].y) : std::min(inner, q[at(i)].y);
    }
    const float x0 = q[at(k)].x, x1 = q[at(e)].x;
    if (inner != base && x1 > x0) {
      const std::uint32_t r0 = vertex(x0, inner), r1 = vertex(x1, inner);
      const std::uint32_t r2 = vertex(x1, base), r3 = vertex(x0, base);
      out.triangle(r0, r1, r2);
      out.triangle(r0, r2, r3);
    }
    for (std::uint32_t i = k; i < e; ++i) {
      const Vec2 u = q[at(i)], v = q[at(i + 1)];
      if (v.x - u.x < 1e-4f) continue;  // vertical edges cross no column
      const std::uint32_t bu = vertex(u.x, inner), bv = vertex(v.x, inner);
      out.triangle(first + at(i), first + at(i + 1), bv);
      out.triangle(first + at(i), bv, bu);
    }
    k = e;
  }
}

void pushFringe(std::uint32_t inner, std::uint32_t outer, std::uint32_t n, Mesh& out) {
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t j = (i + 1) % n;
    out.triangle(inner + i, outer + i, outer + j);
    out.triangle(inner + i, outer + j, inner + j);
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

FillGeometry buildFill(const Path& path, float fringe, std::uint32_t record, Mesh& out, bool monotone,
                       bool coverInPieces) {
  FillGeometry g;
  const std::vector<Vec2>& pts = path.points();
  const std::vector<Contour>& contours = path.contours();

  // Usable contours: three points or more, orientation forced where asked.
  thread_local std::vector<Vec2> offs, offsAll, inset;
  thread_local std::vector<int> firsts, counts;
  thread_local std::vector<std::uint32_t> innerAt, outerAt;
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
  const float half = fringe * 0.5f;

  // Corner offsets of every contour, once for the interior and the fringe.
  offsAll.assign(flat.size(), Vec2{});
  if (half > 0) {
    for (std::size_t k = 0; k < firsts.size(); ++k) {
      cornerOffsets(flat.data() + firsts[k], counts[k], outwardRight, offs);
      std::copy(offs.begin(), offs.end(), offsAll.begin() + firsts[k]);
    }
  }

  // Each contour's inner points (pulled in by half the fringe) serve the
  // interior and the fringe's inner edge; the outer points its outer edge.
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  float base = -1e30f;
  inset.resize(flat.size());
  innerAt.clear();
  outerAt.clear();
  for (std::size_t k = 0; k < firsts.size(); ++k) {
    const std::size_t first = static_cast<std::size_t>(firsts[k]);
    const std::size_t n = static_cast<std::size_t>(counts[k]);
    innerAt.push_back(static_cast<std::uint32_t>(out.vertices.size()));
    for (std::size_t i = first; i < first + n; ++i) {
      inset[i] = flat[i] - offsAll[i] * half;
      out.add(rampVertex(inset[i], 0, record));
      base = std::max(base, inset[i].y);
    }
    outerAt.push_back(static_cast<std::uint32_t>(out.vertices.size()));
    for (std::size_t i = first; i < first + n; ++i) {
      const Vec2 q = flat[i] + offsAll[i] * half;
      if (half > 0) out.add(rampVertex(q, 1, record));
      lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
      hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
  }

  const int baseEdge = monotone && !g.convex && firsts.size() == 1
                           ? monotoneBaseEdge(inset.data() + firsts[0], static_cast<std::uint32_t>(counts[0]))
                           : -1;
  g.monotone = baseEdge >= 0;
  g.fanFirst = out.indexCount();
  for (std::size_t k = 0; k < firsts.size(); ++k) {
    const std::uint32_t n = static_cast<std::uint32_t>(counts[k]);
    const Vec2* q = inset.data() + firsts[k];
    if (g.convex) {
      pushFan(innerAt[k], n, out);
    } else if (g.monotone) {
      const std::uint32_t left = (static_cast<std::uint32_t>(baseEdge) + 1) % n;
      pushBetweenChainAndBase(q, innerAt[k], n, left, q[left].y, record, out);
    } else {
      pushTrapezoids(q, innerAt[k], n, base, record, out);
    }
  }
  g.fanCount = out.indexCount() - g.fanFirst;

  g.fringeFirst = out.indexCount();
  if (half > 0) {
    for (std::size_t k = 0; k < firsts.size(); ++k) {
      pushFringe(innerAt[k], outerAt[k], static_cast<std::uint32_t>(counts[k]), out);
    }
  }
  g.fringeCount = out.indexCount() - g.fringeFirst;

  if (!g.convex && !g.monotone) {
    g.coverFirst = out.indexCount();
    const auto box = [&](Vec2 l, Vec2 h) {
      const std::uint32_t a = out.add(solidVertex(l.x, l.y, record));
      const std::uint32_t b = out.add(solidVertex(h.x, l.y, record));
      const std::uint32_t c = out.add(solidVertex(h.x, h.y, record));
      const std::uint32_t d = out.add(solidVertex(l.x, h.y, record));
      out.triangle(a, b, c);
      out.triangle(a, c, d);
    };
    if (coverInPieces) {
      // Each run's strips reach from its edges down to the base, and its
      // fringe out to the outer points; a pixel more on every side keeps
      // every pixel they can draw inside, whatever the rasteriser's rules
      // for pixels on an edge.
      constexpr std::size_t kRun = 16;
      for (std::size_t k = 0; k < firsts.size(); ++k) {
        const std::size_t first = static_cast<std::size_t>(firsts[k]);
        const std::size_t n = static_cast<std::size_t>(counts[k]);
        for (std::size_t r = 0; r < n; r += kRun) {
          Vec2 l{1e30f, 1e30f}, h{-1e30f, base};
          for (std::size_t e = r; e < std::min(n, r + kRun) + 1; ++e) {
            const std::size_t i = first + e % n;
            for (const Vec2 q : {inset[i], flat[i] + offsAll[i] * half}) {
              l = {std::min(l.x, q.x), std::min(l.y, q.y)};
              h = {std::max(h.x, q.x), std::max(h.y, q.y)};
            }
          }
          box({l.x - 1, l.y - 1}, {h.x + 1, h.y + 1});
        }
      }
    } else {
      box(lo, hi);
    }
    g.coverCount = out.indexCount() - g.coverFirst;
  }
  return g;
}

}  // namespace vg::detail
