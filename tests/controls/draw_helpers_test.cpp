// The drawing helpers' pixels: lamps, wells, button faces, glow strokes,
// capital labels against their measured width, and the rounded box's
// radius limit.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "tests/controls/gl_canvas.h"

namespace {

using kit::ui::colour;
using ui_test::Canvas;
using ui_test::Rgba;
using ui_test::rgb;

// Sets the helpers' theme for one test and puts the old one back.
struct ThemeScope {
  explicit ThemeScope(std::string_view name) : previous(kit::ui::currentTheme) {
    kit::ui::currentTheme = &kit::ui::findTheme(name);
  }
  ~ThemeScope() { kit::ui::currentTheme = previous; }
  const kit::ui::Theme* previous;
};

::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 1) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b
                                       << "), want (" << want.r << ", " << want.g << ", " << want.b
                                       << ")";
}

struct Drawing : ::testing::Test {
  void SetUp() override {
    canvas = Canvas::open(240, 120);
    if (!canvas) GTEST_SKIP() << "no display with OpenGL 3.3";
  }
  std::unique_ptr<Canvas> canvas;
};

TEST_F(Drawing, ALitLampHasItsHaloAndDiffersFromAnUnlitOneOnlyInsideRadiusTen) {
  const ThemeScope caldo("caldo");
  const kit::ui::Theme& t = *kit::ui::currentTheme;
  std::vector<Rgba> lit, unlit;
  for (bool on : {true, false}) {
    canvas->draw([&](vg::Context& ctx) { kit::ui::drawLamp(ctx, {60, 60}, on); });
    auto& pixels = on ? lit : unlit;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x) pixels.push_back(canvas->at(x, y));
  }
  const auto at = [](const std::vector<Rgba>& v, int x, int y) { return v[y * 120 + x]; };
  EXPECT_TRUE(near(at(lit, 60, 60), rgb(t.accent)));
  EXPECT_TRUE(near(at(unlit, 60, 60), rgb(t.accentDim)));
  // The halo fades evenly from 0.45 at radius 4 to nothing at radius 10.
  for (int x : {65, 67, 69}) {
    const double d = std::hypot(x + 0.5 - 60, 0.5);
    EXPECT_NEAR(at(lit, x, 60).r, 0.45 * (1 - (d - 4) / 6) * 0xED, 6) << "radius " << d;
  }
  EXPECT_EQ(at(unlit, 66, 60).r, 0) << "an unlit lamp has no halo";
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) {
      if (std::hypot(x + 0.5 - 60, y + 0.5 - 60) <= 10.5) continue;
      const Rgba a = at(lit, x, y), b = at(unlit, x, y);
      ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << x << ", " << y;
    }
}

TEST_F(Drawing, EachThemeLightsItsOwnAccent) {
  for (const kit::ui::Theme& theme : kit::ui::themes()) {
    const ThemeScope scope(theme.name);
    canvas->draw([&](vg::Context& ctx) { kit::ui::drawLamp(ctx, {20, 20}, true); });
    EXPECT_TRUE(near(canvas->at(20, 20), rgb(theme.accent))) << theme.name;
  }
}

TEST_F(Drawing, AWellShowsItsFaceOverATwoUnitShadowStrip) {
  const vg::Color face = colour(0xEDB793);
  canvas->draw([&](vg::Context& ctx) { kit::ui::drawWell(ctx, {10, 10, 60, 20}, face); }, 2);
  // Pixels at zoom 2: face rows 20..55, strip rows 56..59.
  const Rgba shadow{(0x2A + 0x05) / 2, (0x27 + 0x05) / 2, (0x24 + 0x05) / 2, 255};
  struct Probe {
    int y;
    Rgba want;
  };
  const Probe probes[] = {{22, rgb(0xEDB793)}, {40, rgb(0xEDB793)}, {54, rgb(0xEDB793)},
                          {57, shadow},         {58, shadow},         {62, {0, 0, 0, 255}}};
  for (const Probe& p : probes) EXPECT_TRUE(near(canvas->at(80, p.y), p.want)) << "row " << p.y;
}

TEST_F(Drawing, ButtonFacesAndLabelsFollowActiveAndHovered) {
  const ThemeScope caldo("caldo");
  const kit::ui::Theme& t = *kit::ui::currentTheme;
  struct Case {
    bool active, hovered;
    std::uint32_t face, label;
  };
  const Case cases[] = {{true, false, t.accent, t.onAccent},
                        {true, true, t.accent, t.onAccent},
                        {false, true, kit::ui::palette::kFaceHover, kit::ui::palette::kBright},
                        {false, false, kit::ui::palette::kFace, kit::ui::palette::kDim}};
  for (const Case& c : cases) {
    canvas->draw([&](vg::Context& ctx) {
      kit::ui::drawButton(ctx, {10, 10, 100, 32}, "mmmm", c.active, c.hovered);
    }, 2);
    EXPECT_TRUE(near(canvas->at(30, 40), rgb(c.face))) << c.active << c.hovered;
    // The label's ink: the pixel furthest from the face colour in the
    // middle of the button is the label colour (stems are wider than a
    // pixel at zoom 2).
    Rgba ink = rgb(c.face);
    int best = 0;
    for (int y = 40; y < 64; ++y)
      for (int x = 80; x < 140; ++x) {
        const Rgba p = canvas->at(x, y);
        const int d = std::abs(p.r - ink.r) + std::abs(p.g - ink.g) + std::abs(p.b - ink.b);
        if (d > best) {
          best = d;
          ink = p;
        }
      }
    EXPECT_TRUE(near(ink, rgb(c.label), 6)) << c.active << c.hovered;
  }
}

TEST_F(Drawing, GlowStrokesLayerTwoTranslucentWidthsUnderTheLine) {
  struct Case {
    float glow;
    int distance;  // pixels above the line's centre, at zoom 1
    int alpha;     // of white over black
  };
  // Width 2: glow 1 adds (3 + 1) x 2 = 8 at 0.2 and (8 + 1) x 2 = 18 at 0.07;
  // glow 0.5 adds 5 at 0.1 and 10 at 0.035.
  const Case cases[] = {
      {1, 0, 255},  {1, 2, static_cast<int>(std::lround(255 * (1 - 0.93 * 0.8)))},
      {1, 6, 18},   {1, 10, 0},
      {0.5f, 0, 255}, {0.5f, 1, static_cast<int>(std::lround(255 * (1 - 0.965 * 0.9)))},
      {0.5f, 3, 9},   {0.5f, 6, 0},
      {0, 0, 255},  {0, 2, 0},
  };
  for (const Case& c : cases) {
    canvas->draw([&](vg::Context& ctx) {
      ctx.beginPath();
      ctx.moveTo(20, 60);
      ctx.lineTo(220, 60);
      kit::ui::glowStroke(ctx, colour(0xFFFFFF), 2, c.glow);
    });
    // Row 59 - d lies d to d + 1 from the line's centre.
    EXPECT_NEAR(canvas->at(120, 59 - c.distance).r, c.alpha, 2)
        << "glow " << c.glow << ", " << c.distance << " px";
  }
}

TEST_F(Drawing, CapitalLabelsDrawAsWideAsTheyMeasure) {
  struct Case {
    const char* text;
    int align;
  };
  for (const Case c : {Case{"amount", vg::kAlignLeft}, Case{"band 1 / low", vg::kAlignLeft},
                       Case{"character", vg::kAlignCenter}}) {
    float width = 0;
    const float ratio = 2;
    const float x = c.align == vg::kAlignCenter ? 60 : 10;
    canvas->draw([&](vg::Context& ctx) {
      width = kit::ui::measureCaps(ctx, c.text);
      kit::ui::drawCaps(ctx, x, 30, c.text, colour(0xFFFFFF), c.align | vg::kAlignMiddle);
    }, ratio);
    int first = 0, last = 0;
    ASSERT_TRUE(canvas->inkColumns(0, canvas->height(), first, last)) << c.text;
    const float left = c.align == vg::kAlignCenter ? x - width / 2 : x;
    // The advance holds the glyphs' side bearings: the ink lies within it,
    // less than a unit in from each end.
    EXPECT_GE(first, std::floor(left * ratio)) << c.text;
    EXPECT_LE(first, std::ceil((left + 1.5f) * ratio)) << c.text;
    EXPECT_LE(last, std::ceil((left + width) * ratio)) << c.text;
    EXPECT_GE(last, std::floor((left + width - 1.5f) * ratio)) << c.text;
  }
}

TEST_F(Drawing, ARoundedBoxNeverRoundsMoreThanHalfItsSide) {
  struct Case {
    kit::ui::Rect box;
    float radius;
    float expected;
  };
  const Case cases[] = {{{10, 10, 10, 4}, 3, 2}, {{10, 10, 4, 10}, 3, 2}, {{10, 10, 20, 12}, 3, 3}};
  constexpr float kRatio = 4;
  for (const Case& c : cases) {
    canvas->draw([&](vg::Context& ctx) {
      kit::ui::roundedBox(ctx, c.box, c.radius);
      ctx.fillColor(colour(0xFFFFFF));
      ctx.fill();
    }, kRatio);
    std::vector<Rgba> got;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 240; ++x) got.push_back(canvas->at(x, y));
    canvas->draw([&](vg::Context& ctx) {
      ctx.beginPath();
      ctx.roundedRect(c.box.x, c.box.y, c.box.width, c.box.height, c.expected);
      ctx.fillColor(colour(0xFFFFFF));
      ctx.fill();
    }, kRatio);
    int differing = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 240; ++x) differing += got[y * 240 + x].r != canvas->at(x, y).r;
    EXPECT_EQ(differing, 0) << c.box.width << " x " << c.box.height;
    // The corner pixel of the box stays dark; its middle is filled.
    EXPECT_LT(canvas->at(40, 40).r, 64);
    EXPECT_EQ(canvas->at(static_cast<int>((c.box.x + c.box.width / 2) * kRatio),
                         static_cast<int>((c.box.y + c.box.height / 2) * kRatio)).r, 255);
  }
}

}  // namespace
