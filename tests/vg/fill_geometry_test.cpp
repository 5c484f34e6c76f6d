// Fill tessellation: orientation, convexity, and the fringe's coverage.

#include <gtest/gtest.h>

#include <vector>

#include "platform/vg/fill_geometry.h"
#include "tests/vg/coverage_model.h"

namespace {

using vg::detail::Path;
using vg::detail::Vec2;

struct Built {
  std::vector<vg::detail::Vertex> v;
  std::vector<std::uint32_t> idx;
  vg::detail::FillGeometry g;
};

Built fillOf(const Path& p, float fringe, std::uint32_t record = 0) {
  Built b;
  vg::detail::Mesh mesh{b.v, b.idx};
  b.g = vg::detail::buildFill(p, fringe, record, mesh);
  return b;
}

TEST(FillGeometry, ConvexityIsDecidedByTurnsAndWinding) {
  struct Case {
    const char* name;
    std::vector<Vec2> pts;
    bool convex;
  };
  const Case cases[] = {
      {"square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true},
      {"triangle reversed", {{0, 0}, {10, 0}, {5, 8}}, true},
      {"square with a point on an edge", {{0, 0}, {0, 5}, {0, 10}, {10, 10}, {10, 0}}, true},
      {"L shape", {{0, 0}, {0, 10}, {10, 10}, {10, 5}, {5, 5}, {5, 0}}, false},
      {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false},
      {"pentagram", {{5, 0}, {8, 10}, {0, 4}, {10, 4}, {2, 10}}, false},
      {"doubling back", {{0, 0}, {10, 0}, {5, 0}, {5, 5}}, false},
      {"two points", {{0, 0}, {1, 1}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vg::detail::isConvex(c.pts.data(), static_cast<int>(c.pts.size())), c.convex) << c.name;
  }
}

TEST(FillGeometry, ConvexShapeIsOneFanWithAFringeAndNoCover) {
  Path p;
  p.setTransform({});
  p.rect(10, 10, 20, 20);
  const Built b = fillOf(p, 1.0f, 7);
  const auto& g = b.g;
  EXPECT_TRUE(g.convex);
  EXPECT_EQ(g.fanCount, 6);
  EXPECT_EQ(g.fringeCount, 4 * 6);
  EXPECT_EQ(g.coverCount, 0);
  EXPECT_EQ(g.fringeFirst, g.fanFirst + g.fanCount) << "one contiguous range";
  EXPECT_EQ(b.v.size(), 8u) << "the fan shares the fringe's inner corners";
  for (const auto& vert : b.v) EXPECT_EQ(vert.record, 7u);
}

// Coverage along a row through a rectangle with edges at 10 and 30: the
// edge sample reads half, half a pixel in reads full, half out nothing.
TEST(FillGeometry, FringeRampsAcrossTheOutline) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    Path p;
    p.setTransform({});
    if (reversed) {
      p.moveTo(10, 10);
      p.lineTo(30, 10);
      p.lineTo(30, 30);
      p.lineTo(10, 30);
      p.close();
    } else {
      p.rect(10, 10, 20, 20);
    }
    const Built b = fillOf(p, 1.0f);
    const auto& g = b.g;
    const int n = g.fanCount + g.fringeCount;
    struct Probe {
      float x, cov;
    };
    for (const Probe& pr : {Probe{9.4f, 0}, Probe{9.75f, 0.25f}, Probe{10, 0.5f}, Probe{10.5f, 1}, Probe{20, 1},
                            Probe{29.75f, 0.75f}, Probe{30.6f, 0}}) {
      EXPECT_NEAR(vgtest::coverageAt(b.v, b.idx, g.fanFirst, n, pr.x, 20), pr.cov, 0.02f) << pr.x;
    }
  }
}

TEST(FillGeometry, NonConvexPathsGetACoverQuadAroundTheFringe) {
  Path p;
  p.setTransform({});
  p.moveTo(0, 0);
  p.lineTo(0, 10);
  p.lineTo(10, 10);
  p.lineTo(10, 5);
  p.lineTo(5, 5);
  p.lineTo(5, 0);
  p.close();
  const Built b = fillOf(p, 1.0f);
  const auto& g = b.g;
  EXPECT_FALSE(g.convex);
  ASSERT_EQ(g.coverCount, 6);
  float x0 = 1e9f, x1 = -1e9f;
  for (int i = g.coverFirst; i < g.coverFirst + 6; ++i) {
    x0 = std::min(x0, b.v[b.idx[static_cast<std::size_t>(i)]].x);
    x1 = std::max(x1, b.v[b.idx[static_cast<std::size_t>(i)]].x);
  }
  EXPECT_NEAR(x0, -0.5f, 1e-4f);
  EXPECT_NEAR(x1, 10.5f, 1e-4f);
}

TEST(FillGeometry, WithoutAntialiasingThereIsNoFringe) {
  Path p;
  p.setTransform({});
  p.ellipse(20, 20, 10, 10);
  const Built b = fillOf(p, 0.0f);
  EXPECT_EQ(b.g.fringeCount, 0);
  EXPECT_EQ(vgtest::coverageAt(b.v, b.idx, 0, b.g.fanCount, 20, 20), 1.0f);
  EXPECT_EQ(vgtest::coverageAt(b.v, b.idx, 0, b.g.fanCount, 29.5f, 20), 1.0f);
}

TEST(FillGeometry, DegenerateContoursDrawNothing) {
  Path p;
  p.setTransform({});
  p.moveTo(1, 1);
  p.lineTo(5, 5);
  const Built b = fillOf(p, 1.0f);
  EXPECT_TRUE(b.g.empty());
  EXPECT_TRUE(b.v.empty());
}

}  // namespace
