// Path flattening: curves and arcs against their true shapes, the shapes
// built from them, transforms applied at each command.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/vg/path.h"

namespace {

using vg::detail::Path;
using vg::detail::Vec2;
using vg::detail::apply;

// Checks the points that Path stores for its drawing commands against closed-form geometry. A test
// sets a transform, issues commands, then reads the result through points(), contours() or
// bounds(). Points are stored already transformed, so expected values are in output pixels. Curves
// go through hausdorff, while arcs and rounded rectangles are compared with their circles
// directly.
constexpr float kPi = std::numbers::pi_v<float>;

// Largest distance from any point of segment list `pts` (as a polyline) to
// the curve sampled densely by f(t), t in [0, 1]; and the other way round.
template <class F>
float hausdorff(const std::vector<Vec2>& pts, F f) {
  auto toPolyline = [&](Vec2 q) {
    float best = 1e30f;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      const Vec2 a = pts[i], b = pts[i + 1];
      const Vec2 ab = b - a;
      const float l2 = dot(ab, ab);
      // Projects q onto the segment and clamps to its ends. A zero-length segment gives t = 0,
      // which avoids dividing by zero and measures to its start point.
      const float t = l2 > 0 ? std::clamp(dot(q - a, ab) / l2, 0.0f, 1.0f) : 0;
      best = std::min(best, length(q - (a + ab * t)));
    }
    return best;
  };
  float worst = 0;
  // Takes 2001 curve samples, both ends included, and keeps the one furthest from the polyline.
  // With fewer than two points the inner loop never runs, so the result is 1e30 and the caller's
  // check fails.
  for (int i = 0; i <= 2000; ++i) worst = std::max(worst, toPolyline(f(static_cast<float>(i) / 2000)));
  return worst;
}

TEST(Path, CurvesStayWithinAQuarterPixel) {
  struct Case {
    const char* name;
    vg::Transform xf;
  };
  const Case cases[] = {{"unit", {}}, {"ratio 2", {2, 0, 0, 2, 0, 0}}, {"ratio 3 shifted", {3, 0, 0, 3, 7, -4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Path p;
    p.setTransform(c.xf);
    p.moveTo(10, 100);
    p.bezierTo(40, -40, 120, 200, 150, 20);
    // Transforming the control points first gives the same curve as transforming each curve point,
    // because the map is affine. The third case takes (10, 100) to (37, 296). The error is
    // therefore measured after scaling, against the same tolerance at each scale.
    const Vec2 p0 = apply(c.xf, {10, 100}), p1 = apply(c.xf, {40, -40}), p2 = apply(c.xf, {120, 200}),
               p3 = apply(c.xf, {150, 20});
    const float err = hausdorff(p.points(), [&](float t) {
      const float u = 1 - t;
      return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
    });
    EXPECT_LE(err, Path::kTolerance * 1.05f);
    EXPECT_LT(p.points().size(), 200u) << "no more segments than needed";

    Path q;
    q.setTransform(c.xf);
    q.moveTo(0, 0);
    q.quadTo(50, 80, 100, 0);
    const Vec2 a = apply(c.xf, {0, 0}), b = apply(c.xf, {50, 80}), d = apply(c.xf, {100, 0});
    EXPECT_LE(hausdorff(q.points(), [&](float t) {
                const float u = 1 - t;
                return a * (u * u) + b * (2 * u * t) + d * (t * t);
              }),
              Path::kTolerance * 1.05f);
  }
}

TEST(Path, ArcsFollowTheCircleInTheAskedDirection) {
  struct Case {
    float a0, a1;
    bool clockwise;
    float sweep;  // expected signed sweep
  };
  // Positive sweeps are clockwise, since y points down. Counterclockwise from 0 to pi/2 has to end
  // at pi/2 - 2 pi, hence -1.5 pi; clockwise from pi/2 to 0 ends at 2 pi, hence 1.5 pi.
  const Case cases[] = {
      {0.75f * kPi, 2.25f * kPi, true, 1.5f * kPi},   // the knob track
      {0, kPi / 2, false, -1.5f * kPi},               // the long way round
      {kPi / 2, 0, true, 1.5f * kPi},
      {0, 4 * kPi, true, 2 * kPi},                    // capped at one turn
      {0, 0.0f, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a0 << " to " << c.a1 << (c.clockwise ? " cw" : " ccw"));
    Path p;
    p.setTransform({});
    p.arc(50, 50, 40, c.a0, c.a1, c.clockwise);
    const auto& pts = p.points();
    // Stops the test here when there are no points, since front() on an empty vector is undefined.
    ASSERT_FALSE(pts.empty());
    EXPECT_NEAR(pts.front().x, 50 + 40 * std::cos(c.a0), 1e-3f);
    EXPECT_NEAR(pts.front().y, 50 + 40 * std::sin(c.a0), 1e-3f);
    float swept = 0;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      const float t0 = std::atan2(pts[i].y - 50, pts[i].x - 50);
      const float t1 = std::atan2(pts[i + 1].y - 50, pts[i + 1].x - 50);
      float d = t1 - t0;
      // atan2 jumps by a full turn at the negative x axis. A step from 3.1 to -3.1 gives d = -6.2,
      // which becomes about 0.08 after adding 2 pi. This holds while each segment turns less than
      // half a circle.
      if (d > kPi) d -= 2 * kPi;
      if (d < -kPi) d += 2 * kPi;
      swept += d;
      // Chord midpoints sag at most the tolerance inside the circle.
      const Vec2 mid = (pts[i] + pts[i + 1]) * 0.5f;
      EXPECT_LE(40 - length(mid - Vec2{50, 50}), Path::kTolerance * 1.01f);
    }
    EXPECT_NEAR(swept, c.sweep, 0.02f);
  }
}

TEST(Path, ArcContinuesAnOpenContourWithALine) {
  Path p;
  p.setTransform({});
  p.moveTo(0, 0);
  // The arc starts at angle pi, which is (50 - 10, 0) = (40, 0). Without a moveTo in between it
  // stays in the first contour, so that start is the second point.
  p.arc(50, 0, 10, kPi, 0, true);
  ASSERT_EQ(p.contours().size(), 1u);
  EXPECT_EQ(p.points()[1].x, 40);  // the line to the arc's start
}

TEST(Path, RoundedRectRadiusIsClampedToHalfTheShortSide) {
  // 10 x 4 with radius 3 uses radius 2: the left and right ends are half
  // circles, so the outline touches x = 0 only at y = 2.
  Path p;
  p.setTransform({});
  p.roundedRect(0, 0, 10, 4, 3);
  Vec2 lo, hi;
  p.bounds(lo, hi);
  EXPECT_NEAR(lo.x, 0, 1e-4f);
  EXPECT_NEAR(lo.y, 0, 1e-4f);
  EXPECT_NEAR(hi.x, 10, 1e-4f);
  EXPECT_NEAR(hi.y, 4, 1e-4f);
  for (const Vec2& q : p.points()) {
    // With the radius cut to 2, the corner centres on each side fall together, at (2, 2) and (8,
    // 2).
    if (q.x < 2) {
      EXPECT_NEAR(length(q - Vec2{2, 2}), 2, 1e-3f) << q.x << "," << q.y;
    }
    if (q.x > 8) {
      EXPECT_NEAR(length(q - Vec2{8, 2}), 2, 1e-3f) << q.x << "," << q.y;
    }
  }
  EXPECT_TRUE(p.contours()[0].closed);
}

TEST(Path, ShapesAreClosedContoursAndRepeatsAreDropped) {
  Path p;
  p.setTransform({});
  p.rect(0, 0, 10, 10);
  p.ellipse(0, 0, 5, 5);
  p.moveTo(1, 1);
  p.lineTo(1, 1);
  // Only 0.001 from the last kept point, so it is dropped like the exact repeat before it. The
  // contour keeps (1, 1) and (5, 1).
  p.lineTo(1.001f, 1);
  p.lineTo(5, 1);
  ASSERT_EQ(p.contours().size(), 3u);
  EXPECT_EQ(p.contours()[0].count, 4);
  EXPECT_TRUE(p.contours()[0].closed);
  EXPECT_TRUE(p.contours()[1].closed);
  EXPECT_FALSE(p.contours()[2].closed);
  EXPECT_EQ(p.contours()[2].count, 2) << "points closer than a hundredth pixel merge";
}

TEST(Path, EachCommandUsesTheTransformSetBeforeIt) {
  Path p;
  p.setTransform({});
  p.moveTo(1, 1);
  // Applies to later commands only: the stored (1, 1) stays, and the next (1, 1) lands at (2 * 1 +
  // 10, 2 * 1) = (12, 2).
  p.setTransform({2, 0, 0, 2, 10, 0});
  p.lineTo(1, 1);
  ASSERT_EQ(p.points().size(), 2u);
  EXPECT_EQ(p.points()[0].x, 1);
  EXPECT_EQ(p.points()[1].x, 12);
  EXPECT_EQ(p.points()[1].y, 2);
}

}  // namespace

