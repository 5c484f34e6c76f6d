// Scissors, transforms and save / restore read back.

#include <gtest/gtest.h>

#include <functional>

#include "tests/vg/gl_canvas.h"

namespace {

using vgtest::Canvas;
using vgtest::Rgba;

// Draws small scenes through vg::Context and reads single pixels back to see which drawing state
// was in force. The fixture opens a 160 by 120 canvas before each test and skips the test if that
// fails. A test passes its drawing to canvas.frame and samples with canvas.at once that returns.
class StatePixels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!canvas.open(160, 120)) GTEST_SKIP() << "no OpenGL 3.3 context here";
  }
  Canvas canvas;
};

// The rectangle goes through the current transform, so it covers the whole canvas only when no
// shift or shrink is left over. The restore test relies on this.
void fillAll(vg::Context& vg) {
  vg.beginPath();
  vg.rect(0, 0, 160, 120);
  vg.fill();
}

TEST_F(StatePixels, ScissorClipsToItsRectangleInTheCurrentTransform) {
  for (float ratio : {1.0f, 2.0f}) {
    SCOPED_TRACE(ratio);
    canvas.frame(ratio, [&](vg::Context& vg) {
      // Dividing by the ratio keeps the pixel rectangle the same: at ratio 2 the shift is (5, 10)
      // and the size 15 by 20, which again gives (10, 20) to (40, 60).
      vg.translate(10 / ratio, 20 / ratio);
      vg.scissor(0, 0, 30 / ratio, 40 / ratio);  // pixels (10, 20) to (40, 60)
      vg.fillColor({1, 1, 1, 1});
      fillAll(vg);
    });
    EXPECT_EQ(canvas.at(10, 20).r, 255);
    EXPECT_EQ(canvas.at(39, 59).r, 255);
    EXPECT_EQ(canvas.at(9, 30).r, 0);
    EXPECT_EQ(canvas.at(40, 30).r, 0);
    EXPECT_EQ(canvas.at(20, 19).r, 0);
    EXPECT_EQ(canvas.at(20, 60).r, 0);
  }
}

TEST_F(StatePixels, IntersectedScissorKeepsOnlyTheOverlap) {
  canvas.frame(1, [&](vg::Context& vg) {
    // The two rectangles span 10 to 70 and 40 to 100 on both axes, so only 40 to 70 is shared. The
    // dark samples each lie in just one of them.
    vg.scissor(10, 10, 60, 60);
    vg.intersectScissor(40, 40, 60, 60);
    vg.fillColor({1, 1, 1, 1});
    fillAll(vg);
  });
  EXPECT_EQ(canvas.at(50, 50).r, 255);
  EXPECT_EQ(canvas.at(20, 20).r, 0);
  EXPECT_EQ(canvas.at(80, 80).r, 0);
}

// Each setting changed between save and restore is gone after restore: a
// full-size white fill then looks as if the setting was never made.
TEST_F(StatePixels, RestoreUndoesEverySettingMadeSinceSave) {
  struct Case {
    const char* name;
    std::function<void(vg::Context&)> change;
  };
  // Each change would spoil at least one sample if it outlived restore: the scissor and the scale
  // leave only a corner filled, the shift misses (5, 5), and the blend keeps the background.
  const Case cases[] = {
      {"scissor", [](vg::Context& vg) { vg.scissor(0, 0, 10, 10); }},
      {"transform", [](vg::Context& vg) { vg.translate(100, 100); }},
      {"scale", [](vg::Context& vg) { vg.scale(0.1f, 0.1f); }},
      {"composite", [](vg::Context& vg) { vg.globalCompositeBlend(vg::Blend::Zero, vg::Blend::One); }},
      {"fill colour", [](vg::Context& vg) { vg.fillColor(vg::rgb(255, 0, 0)); }},
      {"fill paint", [](vg::Context& vg) {
         vg.fillPaint(vg.radialGradient(0, 0, 0, 1, vg::rgb(0, 0, 0), vg::rgb(0, 0, 0)));
       }},
      {"global alpha", [](vg::Context& vg) { vg.globalAlpha(0.1f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.frame(1, [&](vg::Context& vg) {
      vg.fillColor({1, 1, 1, 1});
      vg.save();
      c.change(vg);
      vg.restore();
      fillAll(vg);
    }, {0, 0, 255, 255});
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{80, 60}, std::pair{150, 110}}) {
      const Rgba p = canvas.at(x, y);
      EXPECT_EQ(p.r, 255) << x << "," << y;
      // Blue tells white from a leaked red fill, which would pass the red check alone.
      EXPECT_EQ(p.b, 255) << x << "," << y;
    }
  }
}

TEST_F(StatePixels, RestoreUndoesStrokeSettings) {
  canvas.frame(1, [&](vg::Context& vg) {
    vg.strokeColor({1, 1, 1, 1});
    vg.save();
    // Width and cap are not set before save, so restore has to bring back their defaults, while
    // the white colour was set explicitly.
    vg.strokeWidth(20);
    vg.lineCap(vg::LineCap::Round);
    vg.strokeColor(vg::rgb(255, 0, 0));
    vg.restore();
    vg.beginPath();
    // At y = 60.5 a one-unit line fills exactly pixel row 60, so row 62 stays empty unless the
    // width of 20 leaked.
    vg.moveTo(40, 60.5f);
    vg.lineTo(120, 60.5f);
    vg.stroke();
  });
  EXPECT_EQ(canvas.at(80, 60).g, 255) << "white, not red";
  EXPECT_EQ(canvas.at(80, 62).g, 0) << "one unit wide, not twenty";
  EXPECT_EQ(canvas.at(38, 60).g, 0) << "butt, not round";
}

TEST_F(StatePixels, PathsAreBuiltInTheTransformAtEachCommand) {
  canvas.frame(1, [&](vg::Context& vg) {
    vg.beginPath();
    vg.moveTo(10, 10);
    vg.lineTo(40, 10);
    vg.translate(0, 50);
    vg.lineTo(40, 10);  // lands at (40, 60)
    vg.lineTo(10, 10);  // (10, 60)
    vg.resetTransform();
    // Closing returns to the stored start (10, 10) whatever the transform is now, which completes
    // the rectangle from (10, 10) to (40, 60).
    vg.closePath();
    vg.fillColor({1, 1, 1, 1});
    vg.fill();
  });
  EXPECT_EQ(canvas.at(25, 35).r, 255);
  EXPECT_EQ(canvas.at(25, 65).r, 0);
}

TEST_F(StatePixels, RotationTurnsShapes) {
  canvas.frame(1, [&](vg::Context& vg) {
    vg.translate(80, 60);
    // Comes after the translate, so it turns about (80, 60). The rectangle lands on x 75 to 85, y
    // 70 to 100; unrotated it would have covered (105, 60).
    vg.rotate(3.14159265f / 2);  // +x now points down
    vg.beginPath();
    vg.rect(10, -5, 30, 10);
    vg.fillColor({1, 1, 1, 1});
    vg.fill();
  });
  EXPECT_EQ(canvas.at(80, 85).r, 255) << "below the origin";
  EXPECT_EQ(canvas.at(105, 60).r, 0) << "not to its right";
}

}  // namespace
