// Stroke tessellation checked through the coverage its vertices give.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/vg/stroke_geometry.h"
#include "tests/vg/coverage_model.h"

namespace {

using vg::detail::Path;
using vg::detail::StrokeStyle;

struct Stroke {
  std::vector<vg::detail::Vertex> v;
  std::vector<std::uint32_t> idx;
  std::size_t size() const { return idx.size(); }  // three indices a triangle
};

Stroke strokeOf(const Path& p, const StrokeStyle& s) {
  Stroke out;
  vg::detail::Mesh mesh{out.v, out.idx};
  vg::detail::buildStroke(p, s, 0, mesh);
  return out;
}

float cov(const Stroke& st, float x, float y) {
  return vgtest::coverageAt(st.v, st.idx, 0, static_cast<int>(st.idx.size()), x, y);
}

// A horizontal line at y = 50, x from 20 to 80, 6 pixels wide.
TEST(StrokeGeometry, AcrossTheStrokeCoverageFallsOverOnePixelAtTheEdge) {
  Path p;
  p.setTransform({});
  p.moveTo(20, 50);
  p.lineTo(80, 50);
  StrokeStyle s;
  s.halfWidth = 3;
  const auto v = strokeOf(p, s);
  struct Probe {
    float dy, expect;
  };
  for (const Probe& pr : {Probe{0, 1}, Probe{2.5f, 1}, Probe{2.75f, 0.75f}, Probe{3, 0.5f}, Probe{3.25f, 0.25f},
                          Probe{3.6f, 0}}) {
    EXPECT_NEAR(cov(v, 50, 50 + pr.dy), pr.expect, 0.01f) << pr.dy;
    EXPECT_NEAR(cov(v, 50, 50 - pr.dy), pr.expect, 0.01f) << -pr.dy;
  }
}

TEST(StrokeGeometry, EndsFollowTheirCap) {
  struct Case {
    vg::LineCap cap;
    float atEnd, halfPast, atHalfWidth, cornerPast;
  };
  // Samples on the axis at the end point, 0.5 past, 3 past (the half
  // width), and off the axis at (end + 2.5, 2.5).
  const Case cases[] = {
      {vg::LineCap::Butt, 0.5f, 0, 0, 0},
      {vg::LineCap::Round, 1, 1, 0.5f, 0},
      {vg::LineCap::Square, 1, 1, 0.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.cap));
    Path p;
    p.setTransform({});
    p.moveTo(20, 50);
    p.lineTo(40, 50);
    p.lineTo(80, 50.0001f);
    StrokeStyle s;
    s.halfWidth = 3;
    s.cap = c.cap;
    const auto v = strokeOf(p, s);
    for (float sign : {1.0f, -1.0f}) {
      const float end = sign > 0 ? 80 : 20;
      EXPECT_NEAR(cov(v, end, 50), c.atEnd, 0.02f);
      EXPECT_NEAR(cov(v, end + sign * 0.5f, 50), c.halfPast, 0.02f);
      EXPECT_NEAR(cov(v, end + sign * 3, 50), c.atHalfWidth, 0.05f);
      EXPECT_NEAR(cov(v, end + sign * 2.5f, 52.5f), c.cornerPast, 0.05f);
    }
  }
}

// A single segment carries both ends on one quad.
TEST(StrokeGeometry, SingleSegmentFadesAtBothButtEnds) {
  Path p;
  p.setTransform({});
  p.moveTo(10, 10);
  p.lineTo(10, 13);  // three pixels long
  StrokeStyle s;
  s.halfWidth = 2;
  const auto v = strokeOf(p, s);
  EXPECT_NEAR(cov(v, 10, 10), 0.5f, 0.01f);
  EXPECT_NEAR(cov(v, 10, 13), 0.5f, 0.01f);
  EXPECT_NEAR(cov(v, 10, 11.5f), 1, 0.01f);
  EXPECT_NEAR(cov(v, 10, 9.4f), 0, 0.01f);
}

TEST(StrokeGeometry, JoinsFillTheOuterCorner) {
  struct Case {
    vg::LineJoin join;
    float tip, rim;  // coverage at the miter tip region, and on the round rim
  };
  // Right-angle turn at (50, 50): in along +x, out along +y. The outer
  // corner is towards (+x, -y).
  const Case cases[] = {
      {vg::LineJoin::Miter, 1, 1},
      {vg::LineJoin::Round, 0, 1},
      {vg::LineJoin::Bevel, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.join));
    Path p;
    p.setTransform({});
    p.moveTo(10, 50);
    p.lineTo(50, 50);
    p.lineTo(50, 90);
    StrokeStyle s;
    s.halfWidth = 4;
    s.join = c.join;
    const auto v = strokeOf(p, s);
    EXPECT_NEAR(cov(v, 53.2f, 46.8f), c.tip, 0.02f) << "near the square corner";
    EXPECT_NEAR(cov(v, 52.4f, 47.6f), c.rim, 0.02f) << "inside the round join";
  }
}

// A gentle corner is stroked as one strip: no join triangles, and the
// coverage across it is as exact as along a straight segment, on the
// inner and the outer side.
TEST(StrokeGeometry, GentleCornersJoinWithoutAWedge) {
  const float turn = 20 * 3.14159265f / 180;
  auto polyline = [&](float angle) {
    Path p;
    p.setTransform({});
    p.moveTo(10, 50);
    p.lineTo(50, 50);
    p.lineTo(50 + 40 * std::cos(angle), 50 + 40 * std::sin(angle));
    return p;
  };
  StrokeStyle s;
  s.halfWidth = 3;
  const auto gentle = strokeOf(polyline(turn), s);
  EXPECT_EQ(gentle.size(), 12u) << "two quads";
  // Around a circle every corner is gentle: one strip whose segments share
  // their corner vertices.
  Path circle;
  circle.setTransform({});
  circle.ellipse(50, 50, 30, 30);
  const std::size_t corners = static_cast<std::size_t>(circle.contours()[0].count);
  const auto ring = strokeOf(circle, s);
  EXPECT_EQ(ring.size(), 6 * corners);
  EXPECT_EQ(ring.v.size(), 2 * corners + 2);
  // A round join on a wide turn would look unlike a miter: it gets its fan.
  StrokeStyle round = s;
  round.join = vg::LineJoin::Round;
  EXPECT_EQ(strokeOf(polyline(turn), round).size(), 12u) << "a slight turn reads the same either way";
  EXPECT_GT(strokeOf(polyline(1.2f), round).size(), 12u) << "two quads and a fan";
  StrokeStyle limited = s;
  limited.miterLimit = 1.1f;
  EXPECT_GT(strokeOf(polyline(1.2f), limited).size(), 12u) << "past the miter limit: a bevel";
  // Along the corner's bisector, the nearest edge of the stroke is an
  // offset line at 3 from each segment's centre line.
  const float c = std::cos(turn / 2);
  const float bx = -std::sin(turn / 2), by = std::cos(turn / 2);  // bisector normal, pointing inwards
  for (float t : {0.0f, 1.5f, 2.5f, 3.0f, 3.3f}) {
    const float expect = std::clamp(3.5f - t * c, 0.0f, 1.0f);
    EXPECT_NEAR(cov(gentle, 50 + bx * t, 50 + by * t), expect, 0.02f) << "inner " << t;
    EXPECT_NEAR(cov(gentle, 50 - bx * t, 50 - by * t), expect, 0.02f) << "outer " << t;
  }
}

TEST(StrokeGeometry, SharpMiterFallsBackToBevelPastTheLimit) {
  Path p;
  p.setTransform({});
  p.moveTo(10, 50);
  p.lineTo(50, 50);
  p.lineTo(10, 54);  // nearly turns back
  StrokeStyle s;
  s.halfWidth = 2;
  s.join = vg::LineJoin::Miter;
  s.miterLimit = 4;
  const auto v = strokeOf(p, s);
  float furthest = 0;
  for (const auto& vert : v.v) furthest = std::max(furthest, vert.x);
  EXPECT_LT(furthest, 50 + 2.5f + 0.01f) << "no spike beyond the bevel";
  s.miterLimit = 100;
  const auto spiked = strokeOf(p, s);
  furthest = 0;
  for (const auto& vert : spiked.v) furthest = std::max(furthest, vert.x);
  EXPECT_GT(furthest, 60);
}

TEST(StrokeGeometry, ClosedContoursJoinAtTheirStart) {
  Path p;
  p.setTransform({});
  p.rect(20, 20, 40, 40);
  StrokeStyle s;
  s.halfWidth = 3;
  const auto v = strokeOf(p, s);
  EXPECT_NEAR(cov(v, 18, 18), 1, 0.01f) << "miter at the first corner";
  EXPECT_NEAR(cov(v, 62, 62), 1, 0.01f);
  EXPECT_EQ(cov(v, 40, 40), 0) << "hollow";
}

TEST(StrokeGeometry, LonePointShowsOnlyWithARoundOrSquareCap) {
  for (vg::LineCap cap : {vg::LineCap::Butt, vg::LineCap::Round, vg::LineCap::Square}) {
    Path p;
    p.setTransform({});
    p.moveTo(30, 30);
    p.lineTo(30, 30);
    StrokeStyle s;
    s.halfWidth = 3;
    s.cap = cap;
    const auto v = strokeOf(p, s);
    EXPECT_EQ(cov(v, 30, 30), cap == vg::LineCap::Butt ? 0.0f : 1.0f) << static_cast<int>(cap);
    // Just outside the round cap's circle, inside the square's corner.
    EXPECT_NEAR(cov(v, 32.5f, 32.5f), cap == vg::LineCap::Square ? 1.0f : 0.0f, 0.06f);
  }
}

TEST(StrokeGeometry, WithoutAntialiasingCoverageIsFullToTheEdge) {
  Path p;
  p.setTransform({});
  p.moveTo(20, 50);
  p.lineTo(80, 50);
  StrokeStyle s;
  s.halfWidth = 3;
  s.antialias = false;
  const auto v = strokeOf(p, s);
  EXPECT_EQ(cov(v, 50, 52.9f), 1);
  EXPECT_EQ(cov(v, 79.9f, 50), 1);
  EXPECT_EQ(cov(v, 50, 53.1f), 0);
}

TEST(StrokeGeometry, RoundPartsUseEnoughSegments) {
  // Chords of a round join sag at most a tenth of a pixel.
  for (float r : {2.0f, 10.0f, 100.0f}) {
    const int n = vg::detail::roundSegments(3.14159265f, r);
    const float sag = r * (1 - std::cos(3.14159265f / static_cast<float>(n) / 2));
    EXPECT_LE(sag, 0.1f) << r;
  }
  // Around a round cap the coverage ramp stays within a few hundredths of
  // the true distance to the circle.
  Path p;
  p.setTransform({});
  p.moveTo(50, 50);
  p.lineTo(50, 50.0f);
  StrokeStyle s;
  s.halfWidth = 6;
  s.cap = vg::LineCap::Round;
  p.lineTo(50.0f, 50.0f);
  const auto v = strokeOf(p, s);
  for (int i = 0; i < 64; ++i) {
    const float a = static_cast<float>(i) * 0.0982f;
    EXPECT_NEAR(cov(v, 50 + 6 * std::cos(a), 50 + 6 * std::sin(a)), 0.5f, 0.05f) << a;
  }
}

}  // namespace
