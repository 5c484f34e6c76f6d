// The ways of drawing without the stencil read back against the stencil
// paths they stand in for: translucent strokes whose apart pieces skip the
// stencil, fills over a base line triangulated directly, and other fills
// covered and cleared in boxes around runs of edges, must leave exactly the
// same pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/vg/context_impl.h"
#include "tests/vg/gl_canvas.h"

namespace {

using vgtest::Canvas;

class DirectPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!canvas.open(320, 200)) GTEST_SKIP() << "no OpenGL 3.3 context here";
  }
  std::vector<vgtest::Rgba> frame(float ratio, bool direct, const std::function<void(vg::Context&)>& draw) {
    canvas.ctx().impl().apartStrokePieces = direct;
    canvas.ctx().impl().directMonotoneFills = direct;
    canvas.ctx().impl().coverInPieces = direct;
    canvas.frame(ratio, draw, {18, 17, 16, 255});
    std::vector<vgtest::Rgba> px;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) px.push_back(canvas.at(x, y));
    return px;
  }
  Canvas canvas;
};

// A spectrum-like curve in stage units: gentle or jagged, resting on the
// floor in places or not.
void curve(vg::Context& vg, float w, float h, int frame, float jag, bool floor, bool filled) {
  const int n = 128;
  auto level = [&](int i) {
    const float t = static_cast<float>(i) / n;
    float v = -30 - 40 * t + 18 * std::sin(t * 37 + static_cast<float>(frame)) + jag * std::sin(t * 211);
    if (floor && (i / 16) % 2 == 1) v = -90;
    return h - h * std::clamp((v + 84) / 84, 0.0f, 1.0f);
  };
  auto x = [&](int i) { return (static_cast<float>(i) + 0.5f) / n * w; };
  vg.beginPath();
  if (filled) {
    vg.moveTo(0, h);
    for (int i = 0; i < n; ++i) vg.lineTo(x(i), level(i));
    vg.lineTo(w, h);
  } else {
    vg.moveTo(x(0), level(0));
    for (int i = 1; i < n; ++i) vg.lineTo(x(i), level(i));
  }
}

struct Scene {
  std::string name;
  std::function<void(vg::Context&)> draw;
};

std::vector<Scene> scenes() {
  const vg::Color ink = vg::hex(0xEDB793);
  std::vector<Scene> out;
  for (float jag : {1.0f, 8.0f}) {
    for (bool floor : {false, true}) {
      const std::string name = std::string(jag > 1 ? "jagged" : "gentle") + (floor ? " on the floor" : "");
      // Two traces: the second fills over the stencil marks of the first's strokes.
      out.push_back({"glowing traces, " + name, [=](vg::Context& vg) {
                       vg.save();
                       vg.scissor(10, 10, 300, 180);
                       vg.translate(10, 10);
                       vg.globalCompositeAdditive();
                       for (int trace : {3, 7}) {
                         curve(vg, 300, 180, trace, jag, floor, true);
                         vg.fillColor(vg::withAlpha(ink, 0.28f));
                         vg.fill();
                         curve(vg, 300, 180, trace, jag, floor, false);
                         for (const auto& [width, alpha] : {std::pair{13.5f, 0.07f}, {6.0f, 0.2f}, {1.5f, 1.0f}}) {
                           vg.strokeWidth(width);
                           vg.strokeColor(vg::withAlpha(ink, alpha));
                           vg.stroke();
                         }
                       }
                       vg.restore();
                     }});
    }
  }
  out.push_back({"translucent strokes over each other", [](vg::Context& vg) {
                   vg.beginPath();
                   vg.moveTo(20, 20);
                   vg.lineTo(300, 180);
                   vg.lineTo(300, 20);
                   vg.lineTo(20, 180);
                   vg.lineTo(160, 10);
                   vg.strokeWidth(9);
                   vg.strokeColor({0.3f, 0.8f, 0.6f, 0.5f});
                   vg.stroke();
                   vg.beginPath();
                   vg.circle(160, 100, 60);
                   vg.lineJoin(vg::LineJoin::Round);
                   vg.strokeWidth(7);
                   vg.strokeColor({0.9f, 0.4f, 0.2f, 0.4f});
                   vg.stroke();
                 }});
  out.push_back({"round caps and joins", [](vg::Context& vg) {
                   vg.beginPath();
                   for (int i = 0; i < 30; ++i)
                     vg.lineTo(20 + static_cast<float>(i) * 9.5f, 100 + 60 * std::sin(static_cast<float>(i) * 0.9f));
                   vg.lineCap(vg::LineCap::Round);
                   vg.lineJoin(vg::LineJoin::Round);
                   vg.strokeWidth(11);
                   vg.strokeColor({1, 1, 1, 0.3f});
                   vg.stroke();
                 }});
  return out;
}

TEST_F(DirectPaths, DrawTheSamePixelsAsTheStencilPaths) {
  for (const Scene& scene : scenes()) {
    for (float ratio : {1.0f, 2.0f}) {
      SCOPED_TRACE(testing::Message() << scene.name << " at ratio " << ratio);
      const auto plain = frame(ratio, false, scene.draw);
      const auto direct = frame(ratio, true, scene.draw);
      int differing = 0;
      for (std::size_t i = 0; i < plain.size(); ++i) {
        const vgtest::Rgba a = plain[i], b = direct[i];
        if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) ++differing;
      }
      EXPECT_EQ(differing, 0);
    }
  }
}

// A fill from a level line with a dip down to a base: full inside, half on
// an edge through the middle of a pixel row, nothing outside; drawn
// directly in an interior and a fringe call.
TEST_F(DirectPaths, FillOverABaseHasExactEdgesAndInterior) {
  auto draw = [](vg::Context& vg) {
    vg.beginPath();
    vg.moveTo(20, 150);
    vg.lineTo(20, 60.5f);
    vg.lineTo(170, 60.5f);
    vg.lineTo(230, 90);
    vg.lineTo(300, 70);
    vg.lineTo(300, 150);
    vg.fillColor({1, 1, 1, 1});
    vg.fill();
  };
  const auto direct = frame(1, true, draw);
  EXPECT_EQ(canvas.ctx().stats().drawCalls, 2) << "interior and fringe, no counting pass";
  auto at = [&](const std::vector<vgtest::Rgba>& px, int x, int y) {
    return px[static_cast<std::size_t>(y * canvas.width() + x)].r;
  };
  for (int x : {40, 100, 160}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(at(direct, x, 59), 18);
    EXPECT_NEAR(at(direct, x, 60), (18 + 255) / 2, 3);
    EXPECT_EQ(at(direct, x, 61), 255);
    EXPECT_EQ(at(direct, x, 120), 255);
    EXPECT_EQ(at(direct, x, 149), 255);
    EXPECT_EQ(at(direct, x, 150), 18);
  }
  EXPECT_EQ(at(direct, 230, 85), 18) << "above the dip";
  EXPECT_EQ(at(direct, 230, 95), 255) << "below the dip";
  const auto plain = frame(1, false, draw);
  EXPECT_EQ(canvas.ctx().stats().drawCalls, 3) << "the stencil path counts, draws the fringe, covers";
  for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(plain[i].r, direct[i].r) << i;
}

}  // namespace
