// Paints and blending read back: gradients, image patterns, offscreen
// images drawn in a later frame, additive and source-over composition.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/vg/gl_canvas.h"

namespace {

using vgtest::Canvas;
using vgtest::Rgba;

class PaintPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!canvas.open(160, 120)) GTEST_SKIP() << "no OpenGL 3.3 context here";
  }
  Canvas canvas;
};

TEST_F(PaintPixels, RadialGradientRunsFromInnerToOuterRadius) {
  canvas.frame(1, [&](vg::Context& vg) {
    vg.beginPath();
    vg.rect(0, 0, 160, 120);
    // Inner radius 10, outer 50, around pixel centre (80.5, 60.5).
    vg.fillPaint(vg.radialGradient(80.5f, 60.5f, 10, 50, vg::rgb(255, 0, 0), vg::rgb(0, 0, 255)));
    vg.fill();
  });
  struct Probe {
    int dx;
    int r, b;
  };
  const Probe probes[] = {{0, 255, 0}, {8, 255, 0}, {30, 128, 128}, {20, 191, 64}, {50, 0, 255}, {70, 0, 255}};
  for (const Probe& p : probes) {
    const Rgba px = canvas.at(80 + p.dx, 60);
    EXPECT_NEAR(px.r, p.r, 3) << "distance " << p.dx;
    EXPECT_NEAR(px.b, p.b, 3) << "distance " << p.dx;
  }
}

TEST_F(PaintPixels, RadialGradientToTransparentFadesAlpha) {
  // The lamp halo: accent at 0.45 alpha fading to nothing, over black.
  canvas.frame(1, [&](vg::Context& vg) {
    vg.beginPath();
    vg.circle(80.5f, 60.5f, 10);
    vg.fillPaint(vg.radialGradient(80.5f, 60.5f, 4, 10, vg::withAlpha(vg::rgb(255, 255, 255), 0.45f),
                                   vg::withAlpha(vg::rgb(255, 255, 255), 0)));
    vg.fill();
  });
  EXPECT_NEAR(canvas.at(80, 60).r, 115, 2);  // 0.45 of white
  EXPECT_NEAR(canvas.at(87, 60).r, 57, 3);   // halfway from 4 to 10
  EXPECT_EQ(canvas.at(95, 60).r, 0);
}

TEST_F(PaintPixels, LinearGradientIsLinearAlongItsAxis) {
  canvas.frame(1, [&](vg::Context& vg) {
    vg.beginPath();
    vg.rect(0, 0, 160, 120);
    vg.fillPaint(vg.linearGradient(20.5f, 0, 120.5f, 0, vg::rgb(0, 0, 0), vg::rgb(200, 100, 0)));
    vg.fill();
  });
  for (int x : {10, 20, 45, 70, 95, 120, 150}) {
    const float t = std::clamp((static_cast<float>(x) - 20) / 100.0f, 0.0f, 1.0f);
    EXPECT_NEAR(canvas.at(x, 60).r, 200 * t, 2) << x;
    EXPECT_NEAR(canvas.at(x, 60).g, 100 * t, 2) << x;
  }
}

TEST_F(PaintPixels, ImagePatternShowsTheImageAtItsOriginAndSize) {
  // 2 x 2 image: red, green / blue, white, drawn nearest over 40 x 40.
  const unsigned char texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  int image = 0;
  for (float alpha : {1.0f, 0.5f}) {
    SCOPED_TRACE(alpha);
    canvas.frame(1, [&](vg::Context& vg) {
      if (image == 0) image = vg.createImageRgba(2, 2, vg::kImageNearest, texels);
      vg.beginPath();
      vg.rect(20, 30, 40, 40);
      vg.fillPaint(vg.imagePattern(20, 30, 40, 40, 0, image, alpha));
      vg.fill();
    });
    const int full = static_cast<int>(std::lround(255 * alpha));
    const Rgba tl = canvas.at(25, 35), tr = canvas.at(55, 35), bl = canvas.at(25, 65), br = canvas.at(55, 65);
    EXPECT_NEAR(tl.r, full, 1);
    EXPECT_EQ(tl.g, 0);
    EXPECT_NEAR(tr.g, full, 1);
    EXPECT_EQ(tr.r, 0);
    EXPECT_NEAR(bl.b, full, 1);
    EXPECT_EQ(bl.r, 0);
    EXPECT_NEAR(br.r, full, 1);
    EXPECT_NEAR(br.b, full, 1);
    EXPECT_EQ(canvas.at(10, 35).r, 0) << "outside the shape";
  }
}

// What is drawn into a framebuffer shows the right way up when its image
// is drawn with a pattern in a later frame (the stage's trails).
TEST_F(PaintPixels, OffscreenImageDrawsInALaterFrame) {
  auto offscreen = vg::Framebuffer::create(canvas.ctx(), 64, 32, vg::kImageFlipY);
  ASSERT_NE(offscreen, nullptr);
  for (float ratio : {1.0f, 2.0f}) {
    SCOPED_TRACE(ratio);
    canvas.frameInto(*offscreen, ratio, [&](vg::Context& vg) {
      const float w = 64 / ratio, h = 32 / ratio;
      vg.beginPath();
      vg.rect(0, 0, w, h / 2);
      vg.fillColor(vg::rgb(255, 0, 0));
      vg.fill();
      vg.beginPath();
      vg.rect(0, h / 2, w / 2, h / 2);
      vg.fillColor(vg::rgb(0, 0, 255));
      vg.fill();
    }, {0, 0, 0, 255});
    canvas.frame(1, [&](vg::Context& vg) {
      vg.beginPath();
      vg.roundedRect(10, 20, 128, 64, 4);
      vg.fillPaint(vg.imagePattern(10, 20, 128, 64, 0, offscreen->image(), 1));
      vg.fill();
    }, {0, 255, 0, 255});
    canvas.dump("offscreen");
    EXPECT_EQ(canvas.at(70, 35).r, 255) << "top half red";
    EXPECT_EQ(canvas.at(40, 70).b, 255) << "bottom left blue";
    const Rgba bottomRight = canvas.at(110, 70);
    EXPECT_EQ(bottomRight.r + bottomRight.g + bottomRight.b, 0) << "bottom right black";
    EXPECT_EQ(canvas.at(5, 50).g, 255) << "outside the box";
  }
  canvas.gl().makeCurrent();
  offscreen.reset();
}

TEST_F(PaintPixels, AdditiveBlendingAddsAndSourceOverCovers) {
  struct Case {
    const char* name;
    bool additive;
    vg::Color first, second;
    Rgba expect;
  };
  const Case cases[] = {
      {"additive adds", true, vg::rgbf(0.25f, 0.1f, 0), vg::rgbf(0.25f, 0.3f, 0), {128, 102, 0, 255}},
      {"additive saturates", true, vg::rgbf(0.75f, 0, 0), vg::rgbf(0.75f, 0, 0), {255, 0, 0, 255}},
      {"additive translucent", true, vg::rgbaf(1, 0, 0, 0.5f), vg::rgbaf(1, 0, 0, 0.25f), {191, 0, 0, 255}},
      {"source over", false, vg::rgbf(0, 0, 1), vg::rgbaf(1, 0, 0, 0.5f), {128, 0, 128, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.frame(1, [&](vg::Context& vg) {
      if (c.additive) vg.globalCompositeAdditive();
      for (vg::Color col : {c.first, c.second}) {
        vg.beginPath();
        vg.rect(20, 20, 60, 60);
        vg.fillColor(col);
        vg.fill();
      }
    });
    const Rgba p = canvas.at(50, 50);
    EXPECT_NEAR(p.r, c.expect.r, 2);
    EXPECT_NEAR(p.g, c.expect.g, 2);
    EXPECT_NEAR(p.b, c.expect.b, 2);
    EXPECT_NEAR(p.a, c.expect.a, 2);
  }
}

// Translucent drawing onto a transparent target leaves premultiplied
// colour: half-transparent red reads (128, 0, 0, 128).
TEST_F(PaintPixels, TargetsHoldPremultipliedColour) {
  canvas.frame(1, [&](vg::Context& vg) {
    vg.beginPath();
    vg.rect(20, 20, 60, 60);
    vg.globalAlpha(0.5f);
    vg.fillColor(vg::rgb(255, 0, 0));
    vg.fill();
  }, {0, 0, 0, 0});
  const Rgba p = canvas.at(50, 50);
  EXPECT_NEAR(p.r, 128, 1);
  EXPECT_NEAR(p.a, 128, 1);
}

}  // namespace
