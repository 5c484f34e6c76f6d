// Fills read back from the framebuffer: exact colours inside, edge
// coverage, non-convex and self-intersecting outlines.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/vg/gl_canvas.h"

namespace {

using vgtest::Canvas;
using vgtest::Rgba;

class FillPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!canvas.open(160, 120)) GTEST_SKIP() << "no OpenGL 3.3 context here";
  }
  Canvas canvas;
};

TEST_F(FillPixels, InteriorsTakeTheFillColourExactly) {
  struct Case {
    const char* shape;
    vg::Color color;
    Rgba expect;
  };
  const Case cases[] = {
      {"rect", vg::hex(0xEDB793), {0xED, 0xB7, 0x93, 255}},
      {"rounded", vg::hex(0x2A2724), {0x2A, 0x27, 0x24, 255}},
      {"circle", vg::rgb(12, 200, 77), {12, 200, 77, 255}},
      {"half-alpha", vg::rgba(255, 0, 0, 128), {128, 0, 0, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    canvas.frame(1, [&](vg::Context& vg) {
      vg.beginPath();
      const std::string shape = c.shape;
      if (shape == "rounded") {
        vg.roundedRect(20, 20, 100, 60, 8);
      } else if (shape == "circle") {
        vg.circle(70, 50, 30);
      } else {
        vg.rect(20, 20, 100, 60);
      }
      vg.fillColor(c.color);
      vg.fill();
    }, {0, 0, 0, 0});
    const Rgba p = canvas.at(70, 50);
    EXPECT_NEAR(p.r, c.expect.r, 1);
    EXPECT_NEAR(p.g, c.expect.g, 1);
    EXPECT_NEAR(p.b, c.expect.b, 1);
    EXPECT_NEAR(p.a, c.expect.a, 1);
    EXPECT_EQ(canvas.at(5, 5).a, 0) << "nothing outside";
  }
}

// An edge through the middle of a pixel column covers it by half, at every
// device pixel ratio; the columns either side are full and empty.
TEST_F(FillPixels, EdgeThroughAPixelCentreCoversItByHalf) {
  for (float ratio : {1.0f, 2.0f, 1.5f}) {
    SCOPED_TRACE(ratio);
    // Left edge at pixel 20.5, right edge at 60.5 whatever the ratio.
    const float left = 20.5f / ratio, right = 60.5f / ratio;
    canvas.frame(ratio, [&](vg::Context& vg) {
      vg.beginPath();
      vg.rect(left, 10 / ratio, right - left, 80 / ratio);
      vg.fillColor({1, 1, 1, 1});
      vg.fill();
    });
    const int y = 50;
    EXPECT_NEAR(canvas.at(20, y).r, 128, 12);
    EXPECT_NEAR(canvas.at(60, y).r, 128, 12);
    EXPECT_EQ(canvas.at(19, y).r, 0);
    EXPECT_EQ(canvas.at(21, y).r, 255);
    EXPECT_EQ(canvas.at(59, y).r, 255);
    EXPECT_EQ(canvas.at(61, y).r, 0);
  }
}

// Along a slanted edge coverage changes gradually: no pixel jumps from
// empty to full, and the summed coverage of a row matches the true area.
TEST_F(FillPixels, SlantedEdgesAreSmoothAtAnyRatio) {
  for (float ratio : {1.0f, 1.25f, 2.0f}) {
    SCOPED_TRACE(ratio);
    canvas.frame(ratio, [&](vg::Context& vg) {
      vg.beginPath();
      // A triangle whose hypotenuse rises one pixel per three.
      vg.moveTo(10 / ratio, 100 / ratio);
      vg.lineTo(150 / ratio, 100 / ratio);
      vg.lineTo(150 / ratio, (100 - 140.0f / 3) / ratio);
      vg.closePath();
      vg.fillColor({1, 1, 1, 1});
      vg.fill();
    });
    for (int y = 70; y < 95; y += 5) {
      float sum = 0;
      int partial = 0;
      for (int x = 0; x < 160; ++x) {
        const int v = canvas.at(x, y).r;
        sum += static_cast<float>(v) / 255.0f;
        if (v > 10 && v < 245) ++partial;
      }
      // The row through pixel centres y + 0.5 is covered from the
      // hypotenuse, x = 10 + 3 (100 - y), to x = 150.
      const float expected = 140 - 3 * (100 - (static_cast<float>(y) + 0.5f));
      EXPECT_NEAR(sum, expected, 0.75f) << "row " << y;
      EXPECT_GE(partial, 2) << "row " << y << " has a soft edge";
    }
  }
}

std::vector<std::pair<float, float>> starPoints(float cx, float cy, float outer, float inner, int tips) {
  std::vector<std::pair<float, float>> pts;
  for (int k = 0; k < tips * 2; ++k) {
    const float a = static_cast<float>(k) * std::numbers::pi_v<float> / static_cast<float>(tips) -
                    std::numbers::pi_v<float> / 2;
    const float r = (k % 2 == 0) ? outer : inner;
    pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return pts;
}

TEST_F(FillPixels, ConcaveStarFillsItsArmsButNotItsNotches) {
  const auto pts = starPoints(80, 60, 50, 20, 5);
  canvas.frame(1, [&](vg::Context& vg) {
    vg.beginPath();
    vg.moveTo(pts[0].first, pts[0].second);
    for (std::size_t i = 1; i < pts.size(); ++i) vg.lineTo(pts[i].first, pts[i].second);
    vg.closePath();
    vg.fillColor(vg::rgb(0, 255, 0));
    vg.fill();
  });
  canvas.dump("star");
  EXPECT_EQ(canvas.at(80, 60).g, 255) << "centre";
  EXPECT_EQ(canvas.at(80, 20).g, 255) << "top arm";
  // Between two arms, just outside the inner radius's notch.
  const float a = -std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> / 5;
  const int nx = static_cast<int>(80 + 35 * std::cos(a)), ny = static_cast<int>(60 + 35 * std::sin(a));
  EXPECT_EQ(canvas.at(nx, ny).g, 0) << "notch";
  EXPECT_EQ(canvas.at(5, 5).g, 0);
}

// The non-zero rule: a pentagram drawn in one stroke winds twice around
// its centre, which stays filled; a figure-of-eight fills both loops.
TEST_F(FillPixels, SelfIntersectingOutlinesFollowTheNonZeroRule) {
  canvas.frame(1, [&](vg::Context& vg) {
    vg.beginPath();
    const auto tips = starPoints(50, 60, 40, 40, 5);  // ten points, tips at even indices
    for (int k = 0; k < 5; ++k) {
      const auto& p = tips[static_cast<std::size_t>((k * 4) % 10)];
      if (k == 0) {
        vg.moveTo(p.first, p.second);
      } else {
        vg.lineTo(p.first, p.second);
      }
    }
    vg.closePath();
    // Bow tie on the right: crosses at (125, 60).
    vg.moveTo(105, 30);
    vg.lineTo(145, 90);
    vg.lineTo(145, 30);
    vg.lineTo(105, 90);
    vg.closePath();
    vg.fillColor({1, 1, 1, 1});
    vg.fill();
  });
  canvas.dump("selfintersect");
  EXPECT_EQ(canvas.at(50, 60).r, 255) << "pentagram centre, winding 2";
  EXPECT_EQ(canvas.at(50, 28).r, 255) << "pentagram top tip";
  EXPECT_EQ(canvas.at(110, 60).r, 255) << "bow tie left loop";
  EXPECT_EQ(canvas.at(140, 60).r, 255) << "bow tie right loop";
  EXPECT_EQ(canvas.at(125, 35).r, 0) << "above the crossing";
  EXPECT_EQ(canvas.at(125, 85).r, 0) << "below the crossing";
}

TEST_F(FillPixels, HoleContoursCutOutOfTheFill) {
  canvas.frame(1, [&](vg::Context& vg) {
    vg.beginPath();
    vg.rect(20, 20, 120, 80);
    vg.circle(80, 60, 25.5f);  // its rim crosses the centre of pixel 105
    vg.pathWinding(vg::Winding::Hole);
    vg.fillColor({1, 1, 1, 1});
    vg.fill();
  });
  EXPECT_EQ(canvas.at(80, 60).r, 0) << "hole";
  EXPECT_EQ(canvas.at(30, 30).r, 255) << "frame";
  // The hole's rim is anti-aliased like any outer edge.
  EXPECT_NEAR(canvas.at(105, 60).r, 128, 20);
  EXPECT_EQ(canvas.at(103, 60).r, 0);
  EXPECT_EQ(canvas.at(107, 60).r, 255);
}

// A spectrum-like fill: 256 points, deep valleys, filled down to a base.
TEST_F(FillPixels, JaggedCurveFillsUnderItsOutline) {
  canvas.frame(1, [&](vg::Context& vg) {
    vg.beginPath();
    vg.moveTo(0, 110);
    for (int i = 0; i < 256; ++i) {
      const float x = (static_cast<float>(i) + 0.5f) / 256 * 160;
      const float y = (i % 2 == 0) ? 20.0f : 90.0f;
      vg.lineTo(x, y);
    }
    vg.lineTo(160, 110);
    vg.fillColor({1, 1, 1, 1});
    vg.fill();
  });
  EXPECT_EQ(canvas.at(80, 100).r, 255) << "below every valley";
  EXPECT_EQ(canvas.at(80, 10).r, 0) << "above every peak";
}

}  // namespace
