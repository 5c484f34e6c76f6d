#include "platform/vg/stroke_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vg::detail {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Along-the-stroke offset that reads as "far from any end".
constexpr float kFar = 1.0e5f;

struct Emitter {
  Mesh& out;
  std::uint32_t record;
  float e0;  // the across ramp's extent (every vertex)
  // With pieces: the convex pieces the triangles come in, and their outlines.
  std::vector<Piece>* pieces = nullptr;
  std::vector<Vec2>* corners = nullptr;
  int pieceStart = 0;
  std::uint32_t pieceVertex = 0;

  void beginPiece() {
    pieceStart = out.indexCount();
    pieceVertex = static_cast<std::uint32_t>(out.vertices.size());
  }
  Vec2 at(std::uint32_t v) const { return {out.vertices[v].x, out.vertices[v].y}; }
  // A strip quad: its outline is its own four corners.
  void endQuad(std::uint32_t al, std::uint32_t ar, std::uint32_t br, std::uint32_t bl, int follows) {
    if (pieces == nullptr) return;
    Piece p;
    p.first = pieceStart;
    p.count = out.indexCount() - pieceStart;
    p.corner0 = static_cast<int>(corners->size());
    p.corners = 4;
    p.follows = follows;
    corners->insert(corners->end(), {at(al), at(ar), at(br), at(bl)});
    pieces->push_back(p);
  }
  // Joins and caps always take the stencil; their outline is the box of the
  // vertices made since beginPiece, which holds every triangle.
  void endOther() {
    if (pieces == nullptr || out.indexCount() == pieceStart) return;
    Vec2 lo = at(pieceVertex), hi = lo;
    for (std::uint32_t v = pieceVertex + 1; v < out.vertices.size(); ++v) {
      const Vec2 q = at(v);
      lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
      hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    Piece p;
    p.first = pieceStart;
    p.count = out.indexCount() - pieceStart;
    p.corner0 = static_cast<int>(corners->size());
    p.corners = 4;
    p.shared = true;
    corners->insert(corners->end(), {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}});
    pieces->push_back(p);
  }

  std::uint32_t vertex(Vec2 p, float d0, float e1 = 1, float d1 = 0) {
    return out.add({p.x, p.y, 0, 0, e0, d0, e1, d1, record});
  }
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { out.triangle(a, b, c); }
};

Vec2 unit(Vec2 v) {
  const float l = length(v);
  return l > 1e-12f ? v * (1.0f / l) : Vec2{1, 0};
}

// Left-hand normal on screen terms: (dx, dy) turned to (-dy, dx).
Vec2 leftOf(Vec2 d) { return {-d.y, d.x}; }

// A fan around c from direction a0 sweeping `sweep` radians, radius r; the
// rim carries across-offset d. The coverage ramp is linear inside each
// triangle, so the rim sits a little outside the circle: that splits the
// chord error evenly between too much and too little coverage.
void fan(Emitter& em, Vec2 c, float a0, float sweep, float r, float d) {
  const int n = roundSegments(std::fabs(sweep), r);
  const float k = std::cos(std::fabs(sweep) / static_cast<float>(n) * 0.5f);
  const float rim = r * (1 + k) / (2 * k);
  const std::uint32_t centre = em.vertex(c, 0);
  std::uint32_t prev = em.vertex(c + Vec2{std::cos(a0), std::sin(a0)} * rim, d);
  for (int i = 1; i <= n; ++i) {
    const float a = a0 + sweep * static_cast<float>(i) / static_cast<float>(n);
    const std::uint32_t next = em.vertex(c + Vec2{std::cos(a), std::sin(a)} * rim, d);
    em.triangle(centre, prev, next);
    prev = next;
  }
}

float angleOf(Vec2 v) { return std::atan2(v.y, v.x); }

// The wedge on the outer side of the corner at p between segments with
// directions d0 (in) and d1 (out).
void join(Emitter& em, const StrokeStyle& s, Vec2 p, Vec2 d0, Vec2 d1, float r) {
  const float turn = cross(d0, d1);
  const float along = dot(d0, d1);
  if (std::fabs(turn) < 1e-6f && along > 0) return;  // straight on
  // Turning towards the left normal puts the gap on the right.
  const float side = turn > 0 ? -1.0f : 1.0f;
  const Vec2 o0 = leftOf(d0) * side, o1 = leftOf(d1) * side;
  const float d = r * side;  // across offset of the outer rim (sign = side)
  const Vec2 a = p + o0 * r, b = p + o1 * r;
  switch (s.join) {
    case LineJoin::Round: {
      float sweep = angleOf(o1) - angleOf(o0);
      while (sweep > kPi) sweep -= 2 * kPi;
      while (sweep < -kPi) sweep += 2 * kPi;
      fan(em, p, angleOf(o0), sweep, r, d);
      return;
    }
    case LineJoin::Miter: {
      const Vec2 m = o0 + o1;
      const float ml = length(m);
      if (ml > 1e-6f) {
        const Vec2 mu = m * (1.0f / ml);
        const float cosHalf = dot(mu, o0);
        const float tip = r / std::max(cosHalf, 1e-6f);
        const float hw = std::max(s.halfWidth, 1e-6f);
        if (tip / hw <= s.miterLimit || tip - r < 0.5f) {
          // The tip lies on both outer edge lines, so its across offset is
          // the rim's for either half of the wedge.
          const std::uint32_t ip = em.vertex(p, 0), ia = em.vertex(a, d), ib = em.vertex(b, d);
          const std::uint32_t it = em.vertex(p + mu * tip, d);
          em.triangle(ip, ia, it);
          em.triangle(ip, it, ib);
          return;
        }
      }
      [[fallthrough]];
    }
    case LineJoin::Bevel:
      em.triangle(em.vertex(p, 0), em.vertex(a, d), em.vertex(b, d));
      return;
  }
}

// Round cap: the half disc beyond the end at p, facing direction dir.
void roundCap(Emitter& em, Vec2 p, Vec2 dir, float r) {
  const Vec2 n = leftOf(dir);
  // From the left edge round through the outward direction to the right.
  const float a0 = angleOf(n);
  const float sweep = cross(n, dir) > 0 ? kPi : -kPi;
  fan(em, p, a0, sweep, r, r);
}

}  // namespace

int roundSegments(float radians, float radius) {
  // A tenth of a pixel: the chord error shows in the coverage ramp.
  constexpr float kSag = 0.1f;
  if (!(radius > kSag)) return boundedCount(radians / (kPi / 2), 1, 4);
  const float step = 2.0f * std::acos(1.0f - kSag / radius);
  return boundedCount(radians / std::max(step, 1e-3f), 1, 256);
}

int buildStroke(const Path& path, const StrokeStyle& s, std::uint32_t record, Mesh& out, int* apartCount) {
  const int start = out.indexCount();
  const float aa = s.antialias ? 0.5f : 0.0f;
  const float r = s.halfWidth + aa;  // geometry reaches this far from the centre line
  // Without anti-aliasing the ramps never fall below 1 inside the geometry.
  Emitter em{out, record, s.antialias ? r : r + kFar};
  thread_local std::vector<Piece> pieces;
  thread_local std::vector<Vec2> corners;
  pieces.clear();
  corners.clear();
  if (apartCount != nullptr) {
    em.pieces = &pieces;
    em.corners = &corners;
  }
  const float capExt = s.cap == LineCap::Square ? s.halfWidth : 0.0f;
  const std::vector<Vec2>& pts = path.points();

  for (const Contour& c : path.contours()) {
    const Vec2* p = pts.data() + c.first;
    const int n = c.count;
    if (n == 1) {
      // A lone point shows only with a cap that has extent.
      em.beginPiece();
      if (s.cap == LineCap::Round) {
        fan(em, p[0], 0, 2 * kPi, r, r);
      } else if (s.cap == LineCap::Square) {
        const float h = s.halfWidth + aa;
        const Vec2 q = p[0];
        const std::uint32_t c0 = em.vertex(q + Vec2{-h, -h}, -r, r, -r);
        const std::uint32_t c1 = em.vertex(q + Vec2{h, -h}, -r, r, r);
        const std::uint32_t c2 = em.vertex(q + Vec2{h, h}, r, r, r);
        const std::uint32_t c3 = em.vertex(q + Vec2{-h, h}, r, r, -r);
        em.triangle(c0, c1, c2);
        em.triangle(c0, c2, c3);
      }
      em.endOther();
      continue;
    }
    const bool closed = c.closed && n > 2;
    const int segments = closed ? n : n - 1;

    // Gentle corners need no join of their own: the two segments meet on
    // the corner's miter line, inside and out, so the stroke is one strip
    // of two triangles a segment. The across ramp stays exact because each
    // triangle still has its edges on the two offset lines. Sharp corners
    // (past the miter limit, visibly unlike a round or bevel join, or so
    // tight that the inner corner would pass a neighbouring segment's far
    // end) end their segments square and get a join wedge.
    thread_local std::vector<Vec2> miter;
    thread_local std::vector<char> smooth;
    miter.assign(static_cast<std::size_t>(n), Vec2{});
    smooth.assign(static_cast<std::size_t>(n), 0);
    const float hw = std::max(s.halfWidth, 1e-6f);
    for (int i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
      const Vec2 prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
      const Vec2 n0 = leftOf(unit(cur - prev)), n1 = leftOf(unit(next - cur));
      const float k = 1.0f + dot(n0, n1);
      if (k < 1e-3f) continue;
      const Vec2 m = (n0 + n1) * (1.0f / k);
      const float stretch = length(m);  // 1 / cos(half the turn)
      const float tanHalf = std::sqrt(std::max(0.0f, stretch * stretch - 1.0f));
      const float shortest = std::min(length(cur - prev), length(next - cur));
      bool ok = r * tanHalf <= 0.5f * shortest;
      if (s.join == LineJoin::Miter) {
        ok = ok && (r * stretch / hw <= s.miterLimit);
      } else {
        ok = ok && r * (stretch - 1.0f) <= 0.1f;
      }
      if (ok) {
        miter[static_cast<std::size_t>(i)] = m;
        smooth[static_cast<std::size_t>(i)] = 1;
      }
    }

    // The far corners of the previous segment, reused as this one's near
    // corners where the strip runs on without a join.
    std::uint32_t prevLeft = 0, prevRight = 0;
    float prevE1 = 0, prevD1 = 0;
    bool havePrev = false;
    const int firstQuad = static_cast<int>(pieces.size());
    for (int i = 0; i < segments; ++i) {
      Vec2 a = p[i], b = p[(i + 1) % n];
      const Vec2 dir = unit(b - a);
      const Vec2 nl = leftOf(dir);
      const float len = length(b - a);
      // Along-ramp values at a and b: far from an end unless this segment
      // carries a butt or square end.
      float e1 = 1, da = 0, db = 0;
      const bool startEnd = !closed && i == 0 && s.cap != LineCap::Round;
      const bool finishEnd = !closed && i == segments - 1 && s.cap != LineCap::Round;
      const float ext = capExt + aa;
      if (startEnd && finishEnd) {
        // One segment with two ends: the ramp peaks in its middle and
        // reaches zero at both outermost edges of the geometry.
        const float half = (len + 2 * ext) * 0.5f;
        e1 = half;
        da = -half;
        db = half;
        a = a - dir * ext;
        b = b + dir * ext;
      } else if (startEnd) {
        e1 = kFar;
        da = -kFar;
        db = -kFar + len + ext;
        a = a - dir * ext;
      } else if (finishEnd) {
        e1 = kFar;
        db = kFar;
        da = kFar - len - ext;
        b = b + dir * ext;
      }
      if (!s.antialias && (startEnd || finishEnd)) e1 += kFar;
      const int ia = i, ib = (i + 1) % n;
      const Vec2 oa = smooth[static_cast<std::size_t>(ia)] ? miter[static_cast<std::size_t>(ia)] : nl;
      const Vec2 ob = smooth[static_cast<std::size_t>(ib)] ? miter[static_cast<std::size_t>(ib)] : nl;
      std::uint32_t al = 0, ar = 0;
      em.beginPiece();
      int follows = -1;
      // At a smooth corner this segment starts on the previous one's end
      // edge: the same positions, whether or not the ramps let it share
      // the vertices.
      if (havePrev && smooth[static_cast<std::size_t>(ia)]) follows = static_cast<int>(pieces.size()) - 1;
      if (havePrev && smooth[static_cast<std::size_t>(ia)] && prevE1 == e1 && prevD1 == da) {
        al = prevLeft;
        ar = prevRight;
      } else {
        al = em.vertex(a + oa * r, r, e1, da);
        ar = em.vertex(a - oa * r, -r, e1, da);
      }
      const std::uint32_t bl = em.vertex(b + ob * r, r, e1, db), br = em.vertex(b - ob * r, -r, e1, db);
      em.triangle(al, ar, br);
      em.triangle(al, br, bl);
      em.endQuad(al, ar, br, bl, follows);
      prevLeft = bl;
      prevRight = br;
      prevE1 = e1;
      prevD1 = db;
      havePrev = true;
    }
    // A closed strip that runs on through its first corner ends on the
    // edge it started with: same positions, same ramps.
    if (apartCount != nullptr && closed && smooth[0] && static_cast<int>(pieces.size()) - firstQuad >= 3) {
      Piece& head = pieces[static_cast<std::size_t>(firstQuad)];
      const Vec2* h = corners.data() + head.corner0;
      const Vec2* t = corners.data() + pieces.back().corner0;
      if (h[0].x == t[3].x && h[0].y == t[3].y && h[1].x == t[2].x && h[1].y == t[2].y)
        head.follows = static_cast<int>(pieces.size()) - 1;
    }
    // Joins at every inner corner (and all corners of a closed contour).
    const int firstJoin = closed ? 0 : 1;
    const int lastJoin = closed ? n - 1 : n - 2;
    for (int i = firstJoin; i <= lastJoin; ++i) {
      if (smooth[static_cast<std::size_t>(i)]) continue;
      const Vec2 prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
      em.beginPiece();
      join(em, s, cur, unit(cur - prev), unit(next - cur), r);
      em.endOther();
    }
    if (!closed && s.cap == LineCap::Round) {
      em.beginPiece();
      roundCap(em, p[0], unit(p[0] - p[1]), r);
      em.endOther();
      em.beginPiece();
      roundCap(em, p[n - 1], unit(p[n - 1] - p[n - 2]), r);
      em.endOther();
    }
  }
  const int count = out.indexCount() - start;
  if (apartCount != nullptr) {
    markSharedPieces(pieces, corners);
    *apartCount = putUnsharedFirst(pieces, out.indices, start, count);
  }
  return count;
}

}  // namespace vg::detail
