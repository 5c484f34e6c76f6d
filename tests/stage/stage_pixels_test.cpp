// The stage, its traces, its controls and the frequency lines drawn through
// an offscreen GL context and read back: trails that add up and fade in
// gathered steps, the keep-alive after the traces stop, Freeze, the fills'
// alpha and additive drawing, the grid's positions, crisp frequency lines.
// Skipped where no display can be had.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "kit/base/signal_ring.h"
#include "kit/draw/theme.h"
#include "kit/ui/stage/frequency_lines.h"
#include "kit/ui/stage/spectrum_trace.h"
#include "kit/ui/stage/stage.h"
#include "kit/ui/stage/stage_controls.h"
#include "tests/stage/band_product.h"
#include "tests/stage/gl_surface.h"
#include "tests/stage/ring_signals.h"
#include "tests/support/realtime_probe.h"
#include "tools/host/host.h"

namespace stagetest {
namespace {

using kit::ui::Rect;
using kit::ui::Stage;

// A trace that paints its whole area in a set colour, live or into the
// trails image, and says it is animating when told so.
struct PaintTrace final : kit::ui::Trace {
  void update(double) override { ++updates; }
  bool animating() const override { return moving; }
  void draw(vg::Context& c, Rect area, float) override { paint(c, area, live); }
  void drawTrail(vg::Context& c, Rect area, float) override { paint(c, area, trail); }
  bool drawsTrails() const override { return leavesTrails; }
  static void paint(vg::Context& c, Rect area, std::optional<vg::Color> colour) {
    if (!colour) return;
    c.beginPath();
    c.rect(area.x, area.y, area.width, area.height);
    c.fillColor(*colour);
    c.fill();
  }
  int updates = 0;
  bool moving = false;
  bool leavesTrails = true;
  std::optional<vg::Color> live, trail;
};

struct StagePixels : ::testing::Test {
  static constexpr int kWidth = 256, kHeight = 168;
  void SetUp() override {
    if (!surface.open(kWidth, kHeight)) GTEST_SKIP() << "no OpenGL 3.3 context here";
  }
  Stage& makeStage(Rect area = {0, 0, kWidth, kHeight}) {
    stage = std::make_unique<Stage>(surface.view(), plugin, area);
    return *stage;
  }
  // Draws the stage as the View does and reads it back.
  void show() {
    surface.frame([&](vg::Context& c) {
      c.save();
      stage->draw(c);
      c.restore();
    });
  }
  GlSurface surface;
  host::Host host;
  BandProduct plugin{host.clap()};
  std::unique_ptr<Stage> stage;
};

TEST_F(StagePixels, TrailsAddUpAndTrailsOffClearsEveryFrame) {
  struct Case {
    float trails;
    int frames;
    int red;
  };
  for (const Case c : {Case{0.7f, 1, 51}, Case{0.7f, 2, 102}, Case{0.7f, 3, 153}, Case{0.2f, 2, 102},
                       Case{0.0f, 3, 51}}) {
    SCOPED_TRACE(testing::Message() << "trails " << c.trails << ", " << c.frames << " frames");
    plugin.setTrails(c.trails);
    surface.view().relayout(kWidth, kHeight);
    surface.view().releaseOffscreen();  // a fresh, black image
    Stage& s = makeStage();
    auto& trace = s.emplaceTrace<PaintTrace>();
    trace.trail = vg::rgbaf(0.2f, 0, 0, 1);
    for (int f = 0; f < c.frames; ++f) s.prepare(surface.ctx(), 1, 0.001);
    show();
    EXPECT_NEAR(surface.at(128, 84).r, c.red, 2);
    EXPECT_EQ(surface.at(128, 84).g, 0) << "the image covers the background";
  }
}

TEST_F(StagePixels, SmallFadesAreGatheredUntilTheyReachSixPercent) {
  plugin.setTrails(0.7f);  // Long: a fade every 0.0866 s
  Stage& s = makeStage();
  auto& trace = s.emplaceTrace<PaintTrace>();
  trace.trail = vg::rgbaf(0.8f, 0, 0, 1);
  const double dt = 1.0 / 60;
  // Frames 1 to 5 gather 1/12 s: nothing fades; the sixth fades 1 - e^(-0.1/1.4).
  const int expect[] = {204, 204, 204, 204, 204, 190, 190};
  for (int f = 0; f < 7; ++f) {
    SCOPED_TRACE(f + 1);
    s.prepare(surface.ctx(), 1, dt);
    trace.trail.reset();  // painted in the first frame only
    show();
    EXPECT_NEAR(surface.at(100, 100).r, expect[f], 1);
    EXPECT_NEAR(s.fadeTime(), f < 5 ? (f + 1) * dt : (f - 5) * dt, 1e-9);
  }
  EXPECT_NEAR(kit::ui::trailsFade(0.7f, 0.1), 1 - std::exp(-0.1 / 1.4), 1e-6);
  EXPECT_EQ(kit::ui::trailsFade(0.0f, 0.0), 1.0f);
}

TEST_F(StagePixels, TheStageKeepsAnimatingUntilItsTrailsHaveFaded) {
  struct Case {
    float trails;
    bool leavesTrails;
    double seconds;
  };
  // Traces that leave nothing in a trails image that never held anything
  // leave nothing to fade: the stage rests as soon as they do, whatever the
  // Trails setting. (First: the stages that follow reuse the view's image.)
  for (const Case c : {Case{0.7f, false, 0}, Case{0.7f, true, 5.6}, Case{0.2f, true, 1.6},
                       Case{0.0f, true, 0}}) {
    SCOPED_TRACE(testing::Message() << c.trails << (c.leavesTrails ? " with trails" : " without"));
    plugin.setTrails(c.trails);
    surface.view().relayout(kWidth, kHeight);
    Stage& s = makeStage();
    EXPECT_FALSE(s.animating());
    auto& trace = s.emplaceTrace<PaintTrace>();
    trace.leavesTrails = c.leavesTrails;
    trace.moving = true;
    EXPECT_TRUE(s.animating());
    s.prepare(surface.ctx(), 1, 0.1);
    EXPECT_NEAR(s.keepAlive(), c.seconds, 1e-6);
    trace.moving = false;
    int frames = 0;
    while (s.animating() && frames < 1000) {
      s.prepare(surface.ctx(), 1, 0.1);
      ++frames;
    }
    EXPECT_NEAR(frames, c.seconds * 10, 1);
    EXPECT_EQ(trace.updates, frames + 1);
  }
}

TEST_F(StagePixels, FreezeHoldsTracesTrailsAndTimers) {
  plugin.setTrails(0.7f);
  Stage& s = makeStage();
  auto& trace = s.emplaceTrace<PaintTrace>();
  trace.moving = true;
  trace.trail = vg::rgbaf(0.2f, 0, 0, 1);
  s.prepare(surface.ctx(), 1, 0.01);
  trace.moving = false;
  s.prepare(surface.ctx(), 1, 0.01);
  ASSERT_EQ(trace.updates, 2);
  const double keepAlive = s.keepAlive(), fadeTime = s.fadeTime();

  plugin.setFrozen(true);
  trace.moving = true;
  EXPECT_FALSE(s.animating()) << "a frozen stage asks for no frames";
  for (int f = 0; f < 10; ++f) s.prepare(surface.ctx(), 1, 0.01);
  EXPECT_EQ(trace.updates, 2);
  EXPECT_EQ(s.keepAlive(), keepAlive);
  EXPECT_EQ(s.fadeTime(), fadeTime);
  show();
  EXPECT_NEAR(surface.at(50, 50).r, 102, 2) << "the trails image holds its picture";

  plugin.setFrozen(false);
  EXPECT_TRUE(s.animating());
  s.prepare(surface.ctx(), 1, 0.01);
  EXPECT_EQ(trace.updates, 3);
  show();
  EXPECT_NEAR(surface.at(50, 50).r, 153, 2);
}

TEST_F(StagePixels, AnImageNoTraceDrawsIntoIsLeftAloneAndDrawsTheSamePixels) {
  // A trace that draws nothing into the trails image, and says so.
  struct NoTrails final : kit::ui::Trace {
    void update(double) override {}
    bool animating() const override { return true; }
    void draw(vg::Context&, Rect, float) override {}
    void drawTrail(vg::Context&, Rect, float) override {}
    bool drawsTrails() const override { return false; }
  };
  // An area off the pixel grid, so that the box's edges are anti-aliased.
  const Rect area{10.3f, 20.6f, 200.5f, 100.2f};
  for (const float trails : {0.0f, 0.7f}) {
    SCOPED_TRACE(trails);
    plugin.setTrails(trails);
    std::vector<Rgba> pictures[2];
    double fadeTimes[2][8];
    for (const bool saysSo : {false, true}) {
      surface.view().relayout(kWidth, kHeight);
      surface.view().releaseOffscreen();
      Stage& s = makeStage(area);
      if (saysSo)
        s.emplaceTrace<NoTrails>();
      else
        s.emplaceTrace<PaintTrace>();  // draws nothing either, but may
      for (int f = 0; f < 8; ++f) {
        s.prepare(surface.ctx(), 1, 1.0 / 60);
        fadeTimes[saysSo][f] = s.fadeTime();
      }
      EXPECT_EQ(s.trailsImage().untouched(), saysSo);
      show();
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pictures[saysSo].push_back(surface.at(x, y));
    }
    int differing = 0;
    for (std::size_t i = 0; i < pictures[0].size(); ++i) {
      const Rgba a = pictures[0][i], b = pictures[1][i];
      differing += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    for (int f = 0; f < 8; ++f) EXPECT_EQ(fadeTimes[0][f], fadeTimes[1][f]) << "frame " << f;
  }
}

TEST_F(StagePixels, TheTrailsImageFollowsTheZoomAndComesBackAfterARebuild) {
  Stage& s = makeStage({10, 20, 100.4f, 50.2f});
  s.prepare(surface.ctx(), 1.5f, 0.01);
  EXPECT_EQ(s.trailsImage().width(), 151);  // 150.6 rounded
  EXPECT_EQ(s.trailsImage().height(), 75);  // 75.3
  const auto image = s.trailsImage().image();
  ASSERT_TRUE(image.has_value());
  surface.view().relayout(kWidth, kHeight);
  Stage& rebuilt = makeStage({10, 20, 100.4f, 50.2f});
  EXPECT_EQ(rebuilt.trailsImage().image(), image);
}

// A ring whose newest window holds one impulse in its middle: every bin,
// and so every column, reads 20 log10(64 * 4 / 2048) = -18.06 dB.
std::unique_ptr<kit::SignalRing> flatSpectrumRing() {
  auto ring = std::make_unique<kit::SignalRing>();
  ring->write(2048, [](std::size_t i) { return i == 1024 ? 64.0f : 0.0f; });
  return ring;
}

TEST_F(StagePixels, FillsAddUpUnderTheCurveWithTheirKindsAlpha) {
  auto ring = flatSpectrumRing();
  const auto white = [] { return vg::rgbf(1, 1, 1); };
  using kit::ui::SpectrumTrace;
  struct Case {
    const char* what;
    std::vector<int> kinds;
    int level;  // 255 times the sum of the fills' alphas
  };
  const Case cases[] = {
      {"a band", {SpectrumTrace::kBand}, 71},
      {"the input", {SpectrumTrace::kInput}, 41},
      {"two bands add", {SpectrumTrace::kBand, SpectrumTrace::kBand}, 143},
      {"input and band add", {SpectrumTrace::kInput, SpectrumTrace::kBand}, 112},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    surface.view().relayout(kWidth, kHeight);
    Stage& s = makeStage();
    for (int kind : c.kinds) s.emplaceTrace<SpectrumTrace>(*ring, kind, white);
    s.prepare(surface.ctx(), 1, 0);
    auto& first = static_cast<const SpectrumTrace&>(*s.traces().front());
    ASSERT_NEAR(first.points()[100], -18.06f, 0.01f);
    show();
    // The curve is at y = 168 * 18.06 / 84 = 36; well below it, away from the
    // glow and the grid, only the fills show.
    EXPECT_NEAR(surface.at(100, 120).r, c.level, 2);
    EXPECT_NEAR(surface.at(100, 120).b, c.level, 2);
    EXPECT_EQ(surface.at(100, 10).r, 0) << "nothing above the curve";
  }
}

TEST_F(StagePixels, TheGridMarks100Hz1kHzAnd10kHz) {
  kit::SignalRing silent;
  Stage& s = makeStage({0, 0, kWidth, kHeight});
  s.emplaceTrace<kit::ui::SpectrumTrace>(silent, kit::ui::SpectrumTrace::kInput,
                                         [] { return vg::rgbf(0, 0, 0); });
  show();
  // The weighted middle of the line's red across a row, against 23.3 %,
  // 56.6 % and 89.9 % of the width.
  for (const double across : {0.233, 0.566, 0.8997}) {
    SCOPED_TRACE(across);
    const double expect = across * kWidth;
    double sum = 0, weight = 0;
    for (int x = static_cast<int>(expect) - 8; x <= static_cast<int>(expect) + 8; ++x) {
      const int r = surface.at(x, 60).r - 5;  // over the stage's #050505
      sum += r * (x + 0.5);
      weight += r;
    }
    ASSERT_GT(weight, 10);
    EXPECT_NEAR(sum / weight, expect, 0.5);
    // #2F2B28 at 0.45 over the background, spread over about two pixels.
    EXPECT_NEAR(weight, 0x2F * 0.45, 4);
  }
}

TEST_F(StagePixels, FrequencyLinesAreCrispAndTwiceAsWideWhenPointed) {
  plugin.params().setValue(kBand1Low, 100);  // x 233.5 on a 1000-wide area
  std::vector<kit::ui::FrequencyLine> list;
  list.push_back({kBand1Low, 0, "", {}, [] { return vg::rgbf(1, 1, 1); }});
  list.push_back({kBand2Low, 0, "", [this] { return plugin.params().value(kBand2On) > 0.5; },
                  [] { return vg::rgbf(0, 1, 0); }});
  kit::ui::FrequencyLines lines(plugin, {0, 0, 1000, kHeight}, std::move(list));
  plugin.params().setValue(kBand2Low, 1000);  // x 566.5: outside this 256-wide surface
  // Draw in a frame shifted so that both lines fall on the surface.
  const auto drawShifted = [&](float dx) {
    surface.frame([&](vg::Context& c) {
      c.translate(dx, 0);
      lines.draw(c);
    });
  };
  drawShifted(-200);  // band 1's line at 33.5
  EXPECT_EQ(surface.at(33, 80).r, 255);
  EXPECT_EQ(surface.at(32, 80).r, 0);
  EXPECT_EQ(surface.at(34, 80).r, 0);
  EXPECT_EQ(surface.at(31, 2).r, 255) << "the knob: 6 x 6 at the top";
  EXPECT_EQ(surface.at(33, 7).r, 255);
  EXPECT_EQ(surface.at(31, 7).r, 0);

  lines.hovered = true;
  lines.hover({235, 80});
  drawShifted(-200);
  EXPECT_EQ(surface.at(33, 80).r, 255);
  EXPECT_NEAR(surface.at(32, 80).r, 128, 3) << "2 wide, centred on the pixel";
  EXPECT_NEAR(surface.at(34, 80).r, 128, 3);

  drawShifted(-500);  // band 2's line at 66.5, green, not pointed
  EXPECT_EQ(surface.at(66, 80).g, 255);
  EXPECT_EQ(surface.at(65, 80).g, 0);
  plugin.params().setValue(kBand2On, 0);
  drawShifted(-500);
  EXPECT_EQ(surface.at(66, 80).g, 0) << "a hidden line is not drawn";
}

TEST_F(StagePixels, TheFreezeButtonLightsInTheAccentAndThePointedButtonIsRaised) {
  kit::ui::StageControls controls(plugin, {0, 0, kWidth, kHeight});  // buttons from x 180
  const auto draw = [&] { surface.frame([&](vg::Context& c) { controls.draw(c); }); };
  const vg::Color accent = kit::ui::colour(kit::ui::currentTheme->accent);
  const int lit = static_cast<int>(std::lround(accent.r * 255));
  const int dim = static_cast<int>(std::lround(0x9B * 0.55 + 0x05 * 0.45));
  // The left bar of the pause sign: (centre x - 4, centre y - 5, 3, 10).
  const int barX = 180 + 48 + 11 - 3, barY = 6 + 11;
  struct Case {
    bool frozen;
    int red;
  };
  for (const Case c : {Case{false, dim}, Case{true, lit}}) {
    SCOPED_TRACE(c.frozen);
    plugin.setFrozen(c.frozen);
    draw();
    EXPECT_NEAR(surface.at(barX, barY).r, c.red, 2);
  }
  // A button's corner shows #34302C only while the pointer is over it.
  const int cornerX = 180 + 48 + 3, cornerY = 6 + 3;
  draw();
  EXPECT_EQ(surface.at(cornerX, cornerY).r, 0x05);
  controls.hovered = true;
  controls.hover({180 + 48 + 5, 10});
  draw();
  EXPECT_EQ(surface.at(cornerX, cornerY).r, 0x34);
  controls.hover({180 + 5, 10});  // now over Glow
  draw();
  EXPECT_EQ(surface.at(cornerX, cornerY).r, 0x05);
}

TEST_F(StagePixels, DrawingATraceAllocatesNothingOnceWarm) {
  auto ring = flatSpectrumRing();
  kit::ui::SpectrumTrace trace(*ring, kit::ui::SpectrumTrace::kInput, [] { return vg::rgbf(1, 1, 1); });
  trace.update(0);
  const Rect area{0, 0, kWidth, kHeight};
  surface.frame([&](vg::Context& c) { trace.draw(c, area, 1); });  // glyphs and buffers settle
  probe::Counts counts;
  surface.frame([&](vg::Context& c) {
    probe::RealtimeScope scope;
    trace.draw(c, area, 1);
    counts = scope.counts();
  });
  EXPECT_EQ(counts.allocations, 0u);
}

}  // namespace
}  // namespace stagetest
