// Strokes read back: widths, the crisp one-pixel line, caps, joins and
// strokes that cross themselves.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/vg/gl_canvas.h"

namespace {

using vgtest::Canvas;

class StrokePixels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!canvas.open(160, 120)) GTEST_SKIP() << "no OpenGL 3.3 context here";
  }
  // Summed coverage (0..1 per pixel) of row y.
  float rowCoverage(int y) {
    float sum = 0;
    for (int x = 0; x < canvas.width(); ++x) sum += static_cast<float>(canvas.at(x, y).r) / 255.0f;
    return sum;
  }
  Canvas canvas;
};

// A vertical line covers exactly its width (times the ratio) of every row,
// wherever it sits between pixels.
TEST_F(StrokePixels, WidthsAreAsAsked) {
  struct Case {
    float width, x, ratio;
  };
  const Case cases[] = {
      {1, 40.5f, 1}, {2, 40, 1}, {3, 40.25f, 1}, {7.5f, 41, 1}, {1.5f, 30.5f, 2}, {4, 20.3f, 2}, {0.5f, 40.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " at " << c.x << " ratio " << c.ratio);
    canvas.frame(c.ratio, [&](vg::Context& vg) {
      vg.beginPath();
      vg.moveTo(c.x, 10 / c.ratio);
      vg.lineTo(c.x, 110 / c.ratio);
      vg.strokeWidth(c.width);
      vg.strokeColor({1, 1, 1, 1});
      vg.stroke();
    });
    EXPECT_NEAR(rowCoverage(60), c.width * c.ratio, 0.08f);
  }
}

TEST_F(StrokePixels, OneUnitLineOnHalfUnitIsOneFullColumn) {
  canvas.frame(1, [&](vg::Context& vg) {
    vg.beginPath();
    vg.moveTo(10.5f, 0);
    vg.lineTo(10.5f, 120);
    vg.moveTo(0, 30.5f);
    vg.lineTo(160, 30.5f);
    vg.strokeWidth(1);
    vg.strokeColor(vg::hex(0x2F2B28));
    vg.stroke();
  });
  for (int y : {5, 60, 100}) {
    EXPECT_EQ(canvas.at(10, y).r, 0x2F) << y;
    EXPECT_EQ(canvas.at(9, y).r, 0) << y;
    EXPECT_EQ(canvas.at(11, y).r, 0) << y;
  }
  for (int x : {5, 80, 150}) {
    EXPECT_EQ(canvas.at(x, 30).g, 0x2B) << x;
    EXPECT_EQ(canvas.at(x, 29).g, 0) << x;
    EXPECT_EQ(canvas.at(x, 31).g, 0) << x;
  }
}

// A 10-wide horizontal line from x 40 to 100: butt ends stop at the end
// points, round and square ones reach 5 further.
TEST_F(StrokePixels, CapsEndWhereTheirShapeSays) {
  struct Case {
    vg::LineCap cap;
    int beyondEnd;     // coverage just past the end point, on the axis
    int cornerBeyond;  // at (end + 4, axis + 4): only the square reaches
  };
  const Case cases[] = {
      {vg::LineCap::Butt, 0, 0},
      {vg::LineCap::Round, 255, 0},
      {vg::LineCap::Square, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.cap));
    canvas.frame(1, [&](vg::Context& vg) {
      vg.beginPath();
      vg.moveTo(40, 60);
      vg.lineTo(100, 60);
      vg.strokeWidth(10);
      vg.lineCap(c.cap);
      vg.strokeColor({1, 1, 1, 1});
      vg.stroke();
    });
    EXPECT_EQ(canvas.at(102, 60).r, c.beyondEnd) << "past the right end";
    EXPECT_EQ(canvas.at(37, 59).r, c.beyondEnd) << "past the left end";
    EXPECT_EQ(canvas.at(104, 64).r, c.cornerBeyond) << "corner";
    EXPECT_EQ(canvas.at(70, 60).r, 255) << "middle";
    // The end itself is anti-aliased: butt at x = 100 exactly, so pixel 99
    // is full and 100 empty; round and square are full there.
    EXPECT_EQ(canvas.at(99, 60).r, 255);
  }
  canvas.frame(1, [&](vg::Context& vg) {
    vg.beginPath();
    vg.moveTo(40.5f, 60);
    vg.lineTo(100.5f, 60);
    vg.strokeWidth(10);
    vg.strokeColor({1, 1, 1, 1});
    vg.stroke();
  });
  EXPECT_NEAR(canvas.at(100, 60).r, 128, 12) << "butt end through a pixel centre";
  EXPECT_NEAR(canvas.at(40, 60).r, 128, 12);
}

// The outer corner of a right-angle turn: a miter fills the square corner,
// a round join stays inside the circle, a bevel cuts the corner off.
TEST_F(StrokePixels, JoinsShapeTheOuterCorner) {
  struct Case {
    vg::LineJoin join;
    int farCorner;   // pixel (104, 15): inside the miter's square corner only
    int nearCorner;  // pixel (102, 16): inside the round join, outside the bevel
  };
  const Case cases[] = {
      {vg::LineJoin::Miter, 255, 255},
      {vg::LineJoin::Round, 0, 255},
      {vg::LineJoin::Bevel, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.join));
    canvas.frame(1, [&](vg::Context& vg) {
      vg.beginPath();
      vg.moveTo(20, 20);
      vg.lineTo(100, 20);
      vg.lineTo(100, 100);
      vg.strokeWidth(10);
      vg.lineJoin(c.join);
      vg.strokeColor({1, 1, 1, 1});
      vg.stroke();
    });
    EXPECT_EQ(canvas.at(104, 15).r, c.farCorner);
    EXPECT_EQ(canvas.at(102, 16).r, c.nearCorner);
    EXPECT_EQ(canvas.at(60, 20).r, 255);
    EXPECT_EQ(canvas.at(100, 60).r, 255);
  }
}

// With stencil strokes a translucent stroke that crosses itself, or whose
// joins overlap, still covers each pixel once.
TEST_F(StrokePixels, TranslucentStrokeCoversCrossingsOnce) {
  canvas.frame(1, [&](vg::Context& vg) {
    vg.beginPath();
    vg.moveTo(20, 20);
    vg.lineTo(140, 100);
    vg.lineTo(140, 20);
    vg.lineTo(20, 100);  // crosses the first segment at (80, 60)
    vg.strokeWidth(8);
    vg.lineJoin(vg::LineJoin::Round);
    vg.strokeColor({1, 1, 1, 0.5f});
    vg.stroke();
  });
  canvas.dump("crossing");
  const int single = canvas.at(140, 60).r;
  EXPECT_NEAR(single, 128, 2);
  EXPECT_NEAR(canvas.at(80, 60).r, single, 2) << "the crossing";
  EXPECT_NEAR(canvas.at(140, 20).r, single, 2) << "a join";
}

// Strokes mark the stencil with ids of their own; past 255 of them, and
// before any fill that needs a clean stencil, it is cleared. Every stroke
// still covers its pixels once and the fill drawn after them is whole.
TEST_F(StrokePixels, ManyStencilStrokesThenAFill) {
  canvas.frame(1, [&](vg::Context& vg) {
    vg.strokeWidth(1);
    vg.strokeColor({1, 1, 1, 0.25f});
    for (int i = 0; i < 300; ++i) {
      // Two overlapping passes over the same row: a bent polyline each.
      const float y = 0.5f + static_cast<float>(i % 100);
      vg.beginPath();
      vg.moveTo(0, y);
      vg.lineTo(60, y);
      vg.lineTo(60.001f, y + 0.0001f);
      vg.lineTo(120, y);
      vg.stroke();
    }
    vg.beginPath();
    vg.moveTo(130, 10);
    vg.lineTo(150, 10);
    vg.lineTo(150, 50);
    vg.lineTo(140, 30);
    vg.lineTo(130, 50);
    vg.closePath();
    vg.fillColor(vg::rgb(255, 0, 0));
    vg.fill();
  });
  // Three strokes reach each row (i, i + 100, i + 200): 1 - 0.75^3.
  EXPECT_NEAR(canvas.at(30, 40).g, 148, 3);
  EXPECT_NEAR(canvas.at(90, 40).g, 148, 3);
  EXPECT_EQ(canvas.at(135, 20).r, 255);
  EXPECT_EQ(canvas.at(140, 45).r, 0) << "the fill's notch";
}

// A target whose stencil nobody cleared (the stage's trails image is only
// faded, never cleared) still gets strokes that cover each pixel once.
TEST_F(StrokePixels, StaleStencilFromAnEarlierFrameDoesNotLeak) {
  auto draw = [&](vg::Color colour) {
    canvas.target().bind();
    canvas.ctx().beginFrame(160, 120, 1);
    vg::Context& vg = canvas.ctx();
    vg.beginPath();
    vg.moveTo(20, 60);
    vg.lineTo(80, 60);
    vg.lineTo(140, 61);
    vg.strokeWidth(10);
    vg.strokeColor(colour);
    vg.stroke();
    vg.endFrame();
  };
  canvas.frame(1, [](vg::Context&) {});  // clears colour and stencil once
  for (int i = 0; i < 3; ++i) draw({0, 0, 1, 1});
  draw({1, 0, 0, 0.5f});
  canvas.readTarget();
  for (int x : {30, 80, 130}) {
    EXPECT_NEAR(canvas.at(x, 60).r, 128, 2) << x;
    EXPECT_NEAR(canvas.at(x, 60).b, 128, 2) << x;
  }
}

// Opaque strokes skip the stencil; where they cross or fold they still
// show their exact colour, and their outer edges stay smooth.
TEST_F(StrokePixels, OpaqueStrokesCrossingThemselvesKeepTheirColour) {
  canvas.frame(1, [&](vg::Context& vg) {
    vg.beginPath();
    vg.moveTo(20, 20);
    vg.lineTo(140, 100);
    vg.lineTo(140, 20);
    vg.lineTo(20, 100);
    vg.strokeWidth(8);
    vg.strokeColor(vg::hex(0x55DDAE));
    vg.stroke();
  });
  for (const auto& [x, y] : {std::pair{80, 60}, std::pair{140, 20}, std::pair{140, 60}}) {
    EXPECT_EQ(canvas.at(x, y).r, 0x55) << x << "," << y;
    EXPECT_EQ(canvas.at(x, y).g, 0xDD) << x << "," << y;
  }
  EXPECT_EQ(canvas.ctx().stats().drawCalls, 1) << "no stencil passes";
}

// Arcs as the knobs draw them: from 3/4 pi to 9/4 pi clockwise through the top.
TEST_F(StrokePixels, ClockwiseArcPassesThroughTheTop) {
  canvas.frame(1, [&](vg::Context& vg) {
    vg.beginPath();
    const float pi = std::numbers::pi_v<float>;
    vg.arc(80, 60, 30, 0.75f * pi, 2.25f * pi, vg::Direction::Clockwise);
    vg.strokeWidth(4);
    vg.strokeColor({1, 1, 1, 1});
    vg.stroke();
  });
  EXPECT_EQ(canvas.at(80, 30).r, 255) << "top";
  EXPECT_EQ(canvas.at(50, 60).r, 255) << "left";
  EXPECT_EQ(canvas.at(110, 60).r, 255) << "right";
  EXPECT_EQ(canvas.at(80, 90).r, 0) << "the gap at the bottom";
}

}  // namespace
