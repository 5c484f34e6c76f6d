// Drawing without the stencil where nothing overlaps: which pieces of a
// stroke are apart, and fills over a base line triangulated directly. The
// checks sample the triangles themselves: a sample inside a piece drawn
// directly must be inside no other triangle of the stroke, and a direct
// fill must cover exactly the points its winding count would.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/vg/fill_geometry.h"
#include "platform/vg/piece_overlap.h"
#include "platform/vg/stroke_geometry.h"

namespace {

using vg::detail::Path;
using vg::detail::Vec2;
using vg::detail::Vertex;

// Inside by barycentric weights above `in`: strictly inside (a hair away
// from every edge) for overlap, so that shared edges and corners do not
// count, and including the edges for coverage.
bool inside(const Vertex& a, const Vertex& b, const Vertex& c, float x, float y, float in) {
  const float d = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (std::fabs(d) < 1e-9f) return false;
  const float w0 = ((b.x - x) * (c.y - y) - (b.y - y) * (c.x - x)) / d;
  const float w1 = ((c.x - x) * (a.y - y) - (c.y - y) * (a.x - x)) / d;
  const float w2 = 1 - w0 - w1;
  return w0 > in && w1 > in && w2 > in;
}

constexpr float kStrict = 1e-4f, kWithEdges = -1e-4f;

int trianglesAt(const std::vector<Vertex>& v, const std::vector<std::uint32_t>& idx, int first, int count,
                float x, float y, float in = kStrict) {
  int n = 0;
  for (int i = first; i < first + count; i += 3) {
    n += inside(v[idx[static_cast<std::size_t>(i)]], v[idx[static_cast<std::size_t>(i + 1)]],
                v[idx[static_cast<std::size_t>(i + 2)]], x, y, in)
             ? 1
             : 0;
  }
  return n;
}

TEST(PieceOverlap, ConvexityNeedsRoomInside) {
  struct Case {
    const char* name;
    std::vector<Vec2> pts;
    bool convex;
  };
  const Case cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
      {"square the other way", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true},
      {"sliver thinner than the margin", {{0, 0}, {10, 0}, {10, 0.001f}, {0, 0.001f}}, false},
      {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false},
      {"dent", {{0, 0}, {10, 0}, {5, 2}, {5, 10}}, false},
      {"corner twice", {{0, 0}, {10, 0}, {10, 0}, {0, 10}}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vg::detail::convexWithMargin(c.pts.data(), static_cast<int>(c.pts.size())), c.convex) << c.name;
}

TEST(PieceOverlap, ApartNeedsAGapOfTheMargin) {
  const std::vector<Vec2> a = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Case {
    const char* name;
    float dx, dy;
    bool apart;
  };
  const Case cases[] = {
      {"far right", 20, 0, true},     {"a pixel apart", 11, 0, true},   {"touching", 10, 0, false},
      {"within the margin", 10.005f, 0, false}, {"overlapping", 5, 5, false}, {"diagonal gap", 10.5f, 10.5f, true},
  };
  for (const Case& c : cases) {
    std::vector<Vec2> b;
    for (Vec2 p : a) b.push_back({p.x + c.dx, p.y + c.dy});
    EXPECT_EQ(vg::detail::apartWithMargin(a.data(), 4, b.data(), 4), c.apart) << c.name;
  }
  // Triangles beside the square: one on its right edge, one clear of it.
  const std::vector<Vec2> t = {{10, -5}, {20, 6}, {10, 6}};
  EXPECT_FALSE(vg::detail::apartWithMargin(a.data(), 4, t.data(), 3)) << "edge on edge";
  const std::vector<Vec2> u = {{12, 0}, {20, -8}, {20, 0}};
  EXPECT_TRUE(vg::detail::apartWithMargin(a.data(), 4, u.data(), 3));
}

struct StrokeCase {
  const char* name;
  std::vector<Vec2> pts;
  float halfWidth;
  bool closed = false;
  vg::LineJoin join = vg::LineJoin::Miter;
  vg::LineCap cap = vg::LineCap::Butt;
};

std::vector<Vec2> spectrumLike(int n, float step, float amplitude, float wiggle) {
  std::vector<Vec2> pts;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    pts.push_back({10 + static_cast<float>(i) * step,
                   120 - 60 * t + amplitude * std::sin(t * 37) + wiggle * std::sin(t * 211)});
  }
  return pts;
}

std::vector<StrokeCase> strokeCases() {
  return {
      {"gentle spectrum, thin", spectrumLike(200, 4.5f, 18, 1), 1.25f},
      {"gentle spectrum, wide", spectrumLike(200, 4.5f, 18, 1), 7.25f},
      {"jagged spectrum, thin", spectrumLike(200, 4.5f, 18, 8), 1.25f},
      {"jagged spectrum, wide", spectrumLike(200, 4.5f, 18, 8), 7.25f},
      {"jagged, round joins", spectrumLike(120, 4.5f, 18, 8), 3.5f, false, vg::LineJoin::Round},
      {"round caps", spectrumLike(60, 6, 10, 0), 4, false, vg::LineJoin::Miter, vg::LineCap::Round},
      {"crossing itself", {{10, 10}, {100, 100}, {100, 10}, {10, 100}}, 3},
      {"hairpin", {{10, 50}, {200, 50}, {10, 56}}, 4},
      {"closed polygon", {{20, 20}, {180, 30}, {170, 150}, {30, 140}}, 5, true},
      {"closed circle", {}, 3, true},
  };
}

Path pathOf(const StrokeCase& c) {
  Path p;
  p.setTransform({});
  if (c.pts.empty()) {
    p.ellipse(100, 100, 60, 60);
    return p;
  }
  p.moveTo(c.pts[0].x, c.pts[0].y);
  for (std::size_t i = 1; i < c.pts.size(); ++i) p.lineTo(c.pts[i].x, c.pts[i].y);
  if (c.closed) p.close();
  return p;
}

// The apart triangles are a reordering of the same triangles, and every
// sample inside one of them lies in no other triangle of the stroke.
TEST(PieceOverlap, ApartStrokePiecesShareNoPointWithTheRest) {
  for (const StrokeCase& c : strokeCases()) {
    SCOPED_TRACE(c.name);
    const Path path = pathOf(c);
    vg::detail::StrokeStyle style;
    style.halfWidth = c.halfWidth - 0.5f;
    style.join = c.join;
    style.cap = c.cap;
    std::vector<Vertex> v0, v1;
    std::vector<std::uint32_t> i0, i1;
    vg::detail::Mesh plain{v0, i0}, split{v1, i1};
    const int n0 = vg::detail::buildStroke(path, style, 0, plain);
    int apart = -1;
    const int n1 = vg::detail::buildStroke(path, style, 0, split, &apart);
    ASSERT_EQ(n0, n1);
    ASSERT_GE(apart, 0);
    ASSERT_LE(apart, n1);
    ASSERT_EQ(apart % 3, 0);
    ASSERT_EQ(v0.size(), v1.size());
    auto sorted = [](std::vector<std::uint32_t> idx) {
      std::vector<std::array<std::uint32_t, 3>> t;
      for (std::size_t k = 0; k + 2 < idx.size(); k += 3) t.push_back({idx[k], idx[k + 1], idx[k + 2]});
      std::sort(t.begin(), t.end());
      return t;
    };
    EXPECT_EQ(sorted(i0), sorted(i1)) << "the same triangles";

    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vertex& q : v1) {
      x0 = std::min(x0, q.x);
      y0 = std::min(y0, q.y);
      x1 = std::max(x1, q.x);
      y1 = std::max(y1, q.y);
    }
    // Triangles by 4-pixel column, so that each sample meets only its own.
    const auto column = [&](float x) { return static_cast<std::size_t>(std::max(0.0f, (x - x0) / 4)); };
    std::vector<std::vector<int>> columns(column(x1) + 1);
    for (int t = 0; t < n1; t += 3) {
      float lo = 1e9f, hi = -1e9f;
      for (int k = 0; k < 3; ++k) {
        lo = std::min(lo, v1[i1[static_cast<std::size_t>(t + k)]].x);
        hi = std::max(hi, v1[i1[static_cast<std::size_t>(t + k)]].x);
      }
      for (std::size_t col = column(lo); col <= column(hi); ++col) columns[col].push_back(t);
    }
    for (float y = std::floor(y0) + 0.125f; y < y1; y += 0.25f) {
      for (float x = std::floor(x0) + 0.125f; x < x1; x += 0.25f) {
        int inApart = 0, inRest = 0;
        for (int t : columns[column(x)]) {
          const bool in = inside(v1[i1[static_cast<std::size_t>(t)]], v1[i1[static_cast<std::size_t>(t + 1)]],
                                 v1[i1[static_cast<std::size_t>(t + 2)]], x, y, kStrict);
          if (in) (t < apart ? inApart : inRest) += 1;
        }
        if (inApart > 0) {
          ASSERT_EQ(inApart + inRest, 1) << "at " << x << ", " << y;
        }
      }
    }
    if (std::string(c.name).find("gentle") != std::string::npos) {
      EXPECT_EQ(apart, n1) << "a strip without tight turns is drawn directly whole";
    }
    if (std::string(c.name) == "crossing itself" || std::string(c.name) == "hairpin") {
      EXPECT_LT(apart, n1) << "overlaps keep the stencil";
    }
  }
}

// Fills over a base line: which take the direct path, and that its
// triangles cover the region between the curve and the base once.
struct FillCase {
  const char* name;
  std::vector<Vec2> curve;  // from left to right, closed down to y = 100
  bool monotone;            // with anti-aliasing
  bool monotoneSharp;       // without: nothing is pulled in
};

std::vector<FillCase> fillCases() {
  std::vector<Vec2> spectrum, floorTouching, backStep;
  for (int i = 0; i < 120; ++i) {
    const float t = static_cast<float>(i) / 120;
    spectrum.push_back({2.25f + 4.5f * static_cast<float>(i), 40 + 30 * t + 12 * std::sin(t * 40) + 4 * std::sin(t * 300)});
    floorTouching.push_back({2.25f + 4.5f * static_cast<float>(i), i % 30 < 10 ? 100.0f : 70.0f});
  }
  backStep = {{10, 50}, {30, 40}, {25, 30}, {60, 45}};
  return {
      {"spectrum", spectrum, true, true},
      // Pulled in by half a pixel, the parts on the floor dip under the
      // pulled-in base: the winding count keeps that.
      {"resting on the floor", floorTouching, false, true},
      {"stepping back", backStep, false, false},
  };
}

TEST(MonotoneFill, CoversTheRegionUnderTheCurveOnce) {
  for (const FillCase& c : fillCases()) {
    SCOPED_TRACE(c.name);
    const float right = c.curve.back().x + 2.25f;
    Path p;
    p.setTransform({});
    p.moveTo(0, 100);
    for (Vec2 q : c.curve) p.lineTo(q.x, q.y);
    p.lineTo(right, 100);
    for (const float fringe : {1.0f, 0.0f}) {
      SCOPED_TRACE(fringe);
      std::vector<Vertex> v;
      std::vector<std::uint32_t> idx;
      vg::detail::Mesh mesh{v, idx};
      const vg::detail::FillGeometry g = vg::detail::buildFill(p, fringe, 0, mesh);
      EXPECT_EQ(g.monotone, fringe > 0 ? c.monotone : c.monotoneSharp);
      if (!g.monotone) continue;
      EXPECT_EQ(g.coverCount, 0) << "no bounding quad";
      // The inset outline: the fill's first vertices, in contour order.
      const int n = static_cast<int>(c.curve.size()) + 2;
      auto insideOutline = [&](float x, float y) {
        // Crossings of a ray to the left (even-odd equals non-zero here).
        bool in = false;
        for (int i = 0, j = n - 1; i < n; j = i++) {
          const Vertex &a = v[static_cast<std::size_t>(i)], &b = v[static_cast<std::size_t>(j)];
          if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
      };
      for (float y = 20.1f; y < 101; y += 0.53f) {
        for (float x = 0.1f; x < right; x += 0.61f) {
          const int hits = trianglesAt(v, idx, g.fanFirst, g.fanCount, x, y);
          ASSERT_LE(hits, 1) << "at " << x << ", " << y;
          // Away from the outline (where a sample can sit on an edge), the
          // interior is exactly the outline's inside.
          bool nearEdge = false;
          for (int i = 0, j = n - 1; i < n && !nearEdge; j = i++) {
            const Vertex &a = v[static_cast<std::size_t>(i)], &b = v[static_cast<std::size_t>(j)];
            const float ex = b.x - a.x, ey = b.y - a.y, len2 = ex * ex + ey * ey;
            const float t = len2 > 0 ? std::clamp(((x - a.x) * ex + (y - a.y) * ey) / len2, 0.0f, 1.0f) : 0;
            nearEdge = std::hypot(x - a.x - ex * t, y - a.y - ey * t) < 0.01f;
          }
          if (!nearEdge) {
            const int touching = trianglesAt(v, idx, g.fanFirst, g.fanCount, x, y, kWithEdges);
            ASSERT_EQ(touching > 0, insideOutline(x, y)) << "at " << x << ", " << y;
          }
        }
      }
    }
  }
}

}  // namespace
