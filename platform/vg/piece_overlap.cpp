#include "platform/vg/piece_overlap.h"

#include <algorithm>
#include <cmath>

namespace vg::detail {
namespace {

// +1 or -1 for the turning sense of a polygon, 0 when it has no area.
// Pieces are mostly quads: N = 4 is the same sum with the loop unrolled.
template <int N>
float orientationOf(const Vec2* p, int n) {
  if constexpr (N > 0) n = N;
  double a = 0;
  for (int i = 0; i < n; ++i) {
    const Vec2 u = p[i], v = p[(i + 1) % n];
    a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
  }
  return a > 0 ? 1.0f : (a < 0 ? -1.0f : 0.0f);
}

float orientation(const Vec2* p, int n) { return n == 4 ? orientationOf<4>(p, n) : orientationOf<0>(p, n); }

// convexWithMargin for an outline of turning sense s (not 0).
template <int N>
bool convexTurning(const Vec2* p, int n, float s) {
  if constexpr (N > 0) n = N;
  for (int i = 0; i < n; ++i) {
    const Vec2 q = p[i], e = p[(i + 1) % n] - q;
    const float len = length(e);
    if (!(len > kPieceMargin)) return false;
    for (int j = 0; j < n; ++j) {
      if (j == i || j == (i + 1) % n) continue;
      if (!(s * cross(e, p[j] - q) >= kPieceMargin * len)) return false;
    }
  }
  return true;
}

bool convexTurning(const Vec2* p, int n, float s) {
  return n == 4 ? convexTurning<4>(p, n, s) : convexTurning<0>(p, n, s);
}

// Whether every point of b lies at least the margin outside one edge of a.
bool edgeOfASeparates(const Vec2* a, int na, const Vec2* b, int nb) {
  const float s = orientation(a, na);
  if (s == 0) return false;
  for (int i = 0; i < na; ++i) {
    const Vec2 p = a[i], e = a[(i + 1) % na] - p;
    const float len = length(e);
    if (!(len > 0)) continue;
    bool outside = true;
    for (int j = 0; j < nb && outside; ++j) outside = s * cross(e, b[j] - p) <= -kPieceMargin * len;
    if (outside) return true;
  }
  return false;
}

struct Box {
  float x0, y0, x1, y1;
  int piece;
};

}  // namespace

bool convexWithMargin(const Vec2* p, int n) {
  if (n < 3) return false;
  const float s = orientation(p, n);
  return s != 0 && convexTurning(p, n, s);
}

bool apartWithMargin(const Vec2* a, int na, const Vec2* b, int nb) {
  // Two convex outlines are apart exactly when an edge of one of them
  // separates them.
  return edgeOfASeparates(a, na, b, nb) || edgeOfASeparates(b, nb, a, na);
}

void markSharedPieces(std::vector<Piece>& pieces, const std::vector<Vec2>& corners) {
  const auto outline = [&](const Piece& p) { return corners.data() + p.corner0; };
  // Strip neighbours: both convex and turning the same way, so that they
  // lie on either side of the edge they share.
  thread_local std::vector<char> convex;
  thread_local std::vector<float> turning;
  convex.assign(pieces.size(), 0);
  turning.assign(pieces.size(), 0);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    turning[i] = orientation(outline(p), p.corners);
    convex[i] = p.corners >= 3 && turning[i] != 0 && convexTurning(outline(p), p.corners, turning[i]);
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Piece& p = pieces[i];
    if (!convex[i]) p.shared = true;
    if (p.follows < 0) continue;
    const std::size_t f = static_cast<std::size_t>(p.follows);
    Piece& q = pieces[f];
    if (!convex[i] || !convex[f] || turning[i] != turning[f]) p.shared = q.shared = true;
  }

  // Every other pair whose boxes meet must be apart: sweep along x.
  thread_local std::vector<Box> boxes;
  thread_local std::vector<int> active;
  boxes.clear();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Vec2* c = outline(pieces[i]);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y, static_cast<int>(i)};
    for (int k = 1; k < pieces[i].corners; ++k) {
      b.x0 = std::min(b.x0, c[k].x);
      b.y0 = std::min(b.y0, c[k].y);
      b.x1 = std::max(b.x1, c[k].x);
      b.y1 = std::max(b.y1, c[k].y);
    }
    boxes.push_back(b);
  }
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.x0 < b.x0; });
  active.clear();
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    const Box& b = boxes[k];
    std::size_t kept = 0;
    for (int j : active) {
      const Box& o = boxes[static_cast<std::size_t>(j)];
      if (o.x1 + kPieceMargin < b.x0) continue;  // behind the sweep for good
      active[kept++] = j;
      if (o.y1 + kPieceMargin < b.y0 || b.y1 + kPieceMargin < o.y0) continue;
      Piece& p = pieces[static_cast<std::size_t>(b.piece)];
      Piece& q = pieces[static_cast<std::size_t>(o.piece)];
      if (p.shared && q.shared) continue;
      if (p.follows == o.piece || q.follows == b.piece) continue;
      if (!apartWithMargin(outline(p), p.corners, outline(q), q.corners)) p.shared = q.shared = true;
    }
    active.resize(kept);
    active.push_back(static_cast<int>(k));
  }
}

int putUnsharedFirst(const std::vector<Piece>& pieces, std::vector<std::uint32_t>& indices, int first,
                     int count) {
  // The pieces must tile the range in order; anything else stays as it is,
  // all of it counted as shared.
  int expect = first;
  for (const Piece& p : pieces) {
    if (p.first != expect) return 0;
    expect += p.count;
  }
  if (expect != first + count) return 0;
  thread_local std::vector<std::uint32_t> sharedIdx;
  sharedIdx.clear();
  int at = first;
  for (const Piece& p : pieces) {
    const auto begin = indices.begin() + p.first, end = begin + p.count;
    if (p.shared) {
      sharedIdx.insert(sharedIdx.end(), begin, end);
    } else {
      // Pieces come in index order, so this never overtakes what it reads.
      std::copy(begin, end, indices.begin() + at);
      at += p.count;
    }
  }
  const int unshared = at - first;
  std::copy(sharedIdx.begin(), sharedIdx.end(), indices.begin() + at);
  return unshared;
}

}  // namespace vg::detail
