// Marks drawn with the vector-graphics layer: the glow under the core
// stroke, and the exported images on a dark and on a transparent canvas.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "kit/draw/theme.h"
#include "kit/glyph/draw_mark.h"
#include "kit/glyph/mark_image.h"
#include "tests/controls/gl_canvas.h"
#include "vexa/tables/mark.h"

namespace {

using kit::glyph::PathOp;
using ui_test::Canvas;
using ui_test::Rgba;

// One horizontal line through the middle of the unit box.
constexpr std::array<PathOp, 2> kBar{{{0, 0.1f, 0.5f, 0, 0, 0, 0}, {1, 0.9f, 0.5f, 0, 0, 0, 0}}};

TEST(DrawMark, TheGlowSpreadsUnderACoreStrokeOfEightPercent) {
  auto canvas = Canvas::open(200, 200);
  if (!canvas) GTEST_SKIP() << "no display with OpenGL 3.3";
  const vg::Color accent = kit::ui::colour(0xEDB793);
  // Box 100 wide: the core is 8 wide, the widest glow (8 glow + 1) x 8.
  const auto draw = [&](float glow) {
    canvas->draw([&](vg::Context& ctx) {
      kit::glyph::drawMark(ctx, kBar, {50, 50, 100, 100}, accent, glow);
    });
  };
  draw(0);
  EXPECT_EQ(canvas->at(100, 100).r, 0xED);
  EXPECT_EQ(canvas->at(100, 102).g, 0xB7) << "inside the 8-unit core";
  EXPECT_EQ(canvas->at(100, 110).r, 0) << "no glow at glow 0";
  EXPECT_EQ(canvas->at(160, 100).r, 0) << "butt or round, the stroke ends near x = 140";

  draw(1);
  EXPECT_EQ(canvas->at(100, 100).r, 0xED) << "the core is drawn last, unchanged";
  const Rgba near = canvas->at(100, 110);   // inside the (3 + 1) x 8 layer
  const Rgba far = canvas->at(100, 130);    // only the (8 + 1) x 8 layer
  EXPECT_GT(near.r, far.r);
  EXPECT_GT(far.r, 0);
  // 0.07 of the accent over black, alone: about 0.07 x 237.
  EXPECT_NEAR(far.r, 0.07 * 0xED, 3);
  EXPECT_EQ(canvas->at(100, 140).r, 0) << "beyond half of 72 units from the line";
  EXPECT_GT(canvas->at(175, 100).r, 0) << "round caps carry the glow past the ends";
}

struct MarkImages {
  std::unique_ptr<Canvas> canvas;
  std::vector<Rgba> clear, dark;
};

MarkImages drawBoth(kit::glyph::Mark mark) {
  MarkImages out;
  out.canvas = Canvas::open(kit::glyph::kMarkImageSize, kit::glyph::kMarkImageSize);
  if (!out.canvas) return out;
  const vg::Color accent = kit::ui::colour(0xEDB793);
  for (bool dark : {false, true}) {
    out.canvas->capture([&](vg::Context& ctx) { kit::glyph::drawMarkImage(ctx, mark, accent, dark); });
    auto& pixels = dark ? out.dark : out.clear;
    for (int y = 0; y < kit::glyph::kMarkImageSize; ++y)
      for (int x = 0; x < kit::glyph::kMarkImageSize; ++x) pixels.push_back(out.canvas->at(x, y));
  }
  return out;
}

TEST(MarkImage, DarkAndTransparentDifferOnlyWhereTheStrokesLeaveCanvasShowing) {
  const MarkImages images = drawBoth(vexa::mark());
  if (!images.canvas) GTEST_SKIP() << "no display with OpenGL 3.3";
  int covered = 0, open = 0, partial = 0;
  for (std::size_t i = 0; i < images.clear.size(); ++i) {
    const Rgba c = images.clear[i];
    const Rgba d = images.dark[i];
    EXPECT_EQ(d.a, 255) << i;
    if (c.a == 255) {
      ++covered;
      EXPECT_TRUE(c.r == d.r && c.g == d.g && c.b == d.b) << "pixel " << i;
    } else if (c.a == 0) {
      ++open;
      EXPECT_TRUE(c.r == 0 && c.g == 0 && c.b == 0) << "pixel " << i;
      EXPECT_TRUE(d.r == 5 && d.g == 5 && d.b == 5) << "pixel " << i;
    } else {
      ++partial;
      EXPECT_GE(d.r, c.r) << "the dark canvas shows through: pixel " << i;
    }
  }
  EXPECT_GT(covered, 500) << "the core strokes are opaque";
  EXPECT_GT(partial, 5000) << "the halo layers are translucent";
  EXPECT_GT(open, 20000) << "the corners stay empty";
  // The image is centred on the box (32, 32, 192, 192): its corners are empty.
  EXPECT_EQ(images.clear.front().a, 0);
  EXPECT_EQ(images.clear.back().a, 0);
}

TEST(MarkImage, AnEmptyMarkLeavesOnlyTheCanvas) {
  const MarkImages images = drawBoth({});
  if (!images.canvas) GTEST_SKIP() << "no display with OpenGL 3.3";
  for (std::size_t i = 0; i < images.clear.size(); ++i) {
    ASSERT_EQ(images.clear[i].a, 0) << i;
    ASSERT_EQ(images.dark[i].r, 5) << i;
  }
}

}  // namespace
