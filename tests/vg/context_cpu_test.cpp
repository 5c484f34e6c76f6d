// A context without GPU: settings, save / restore of text state, text
// measuring and text-box bounds, images refused for bad sizes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fonts/fonts.h"
#include "platform/vg/context_impl.h"
#include "platform/vg/vg.h"

namespace {

class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = vg::Context::createWithoutGpu(vg::kAntialias);
    ASSERT_NE(ctx, nullptr);
    for (fonts::Role role : fonts::loadOrder()) {
      const fonts::Blob blob = fonts::data(role);
      ASSERT_GE(ctx->createFontMem(fonts::name(role), blob.data, blob.size), 0);
      if (auto fb = fonts::fallback(role)) {
        ASSERT_TRUE(ctx->addFallbackFont(fonts::name(role), fonts::name(*fb)));
      }
    }
    ctx->beginFrame(400, 300, 1);
  }
  void TearDown() override {
    if (ctx) ctx->endFrame();
  }
  std::unique_ptr<vg::Context> ctx;
};

TEST_F(Headless, TextBoundsFollowAlignment) {
  ctx->fontFace("mono");
  ctx->fontSize(20);
  float asc = 0, desc = 0;
  ctx->textMetrics(&asc, &desc, nullptr);
  EXPECT_NEAR(asc - desc, 20, 1e-3f) << "size is the ascender-to-descender height";
  const float w = ctx->textBounds(0, 0, "ABCD");
  struct Case {
    int align;
    float minX, minY;
  };
  const Case cases[] = {
      {vg::kAlignLeft | vg::kAlignBaseline, 100, 50 - asc},
      {vg::kAlignCenter | vg::kAlignTop, 100 - w / 2, 50},
      {vg::kAlignRight | vg::kAlignBottom, 100 - w, 50 - 20},
      {vg::kAlignLeft | vg::kAlignMiddle, 100, 50 - 10},
  };
  for (const Case& c : cases) {
    ctx->textAlign(c.align);
    vg::Bounds b;
    EXPECT_NEAR(ctx->textBounds(100, 50, "ABCD", &b), w, 1e-4f);
    EXPECT_NEAR(b.minX, c.minX, 1e-3f) << c.align;
    EXPECT_NEAR(b.minY, c.minY, 1e-3f) << c.align;
    EXPECT_NEAR(b.width(), w, 1e-3f);
    EXPECT_NEAR(b.height(), 20, 1e-3f);
  }
}

TEST_F(Headless, SaveRestoreCoversFontSettings) {
  ctx->fontFace("mono");
  ctx->fontSize(10);
  const float before = ctx->textBounds(0, 0, "Hello");
  ctx->save();
  ctx->fontFace("text");
  ctx->fontSize(30);
  ctx->letterSpacing(2);
  EXPECT_NE(ctx->textBounds(0, 0, "Hello"), before);
  ctx->restore();
  EXPECT_EQ(ctx->textBounds(0, 0, "Hello"), before);
  ctx->restore();  // unbalanced restores are ignored
  EXPECT_EQ(ctx->textBounds(0, 0, "Hello"), before);
  ctx->fontFace("no such face");
  EXPECT_EQ(ctx->textBounds(0, 0, "Hello"), before) << "an unknown face keeps the current one";
}

TEST_F(Headless, TextBoxBoundsStackRowsByTheLineHeight) {
  ctx->fontFace("text");
  ctx->fontSize(13);
  ctx->lineHeight(1.4f);
  ctx->textAlign(vg::kAlignLeft | vg::kAlignTop);
  float asc = 0, desc = 0, step = 0;
  ctx->textMetrics(&asc, &desc, &step);
  const float one = ctx->textBoxBounds(10, 20, 1000, "One line only").height();
  EXPECT_NEAR(one, asc - desc, 1e-3f);
  const vg::Bounds three = ctx->textBoxBounds(10, 20, 1000, "first\nsecond\nthird");
  EXPECT_NEAR(three.height(), 2 * step + (asc - desc), 1e-3f);
  EXPECT_NEAR(three.minY, 20, 1e-3f);
  EXPECT_NEAR(three.minX, 10, 1e-3f);
  const vg::Bounds none = ctx->textBoxBounds(10, 20, 100, "");
  EXPECT_EQ(none.height(), 0);
  // Centred rows share the box's centre line.
  ctx->textAlign(vg::kAlignCenter | vg::kAlignTop);
  const vg::Bounds centred = ctx->textBoxBounds(0, 0, 200, "a\nmuch longer row");
  EXPECT_NEAR(centred.minX + centred.maxX, 200, 1e-3f);
}

TEST_F(Headless, DrawingWithoutGpuRecordsAndDiscards) {
  ctx->beginPath();
  ctx->rect(0, 0, 10, 10);
  ctx->fill();
  ctx->fontFace("mono");
  EXPECT_GT(ctx->text(10, 10, "ok"), 10);
  ctx->endFrame();
  EXPECT_EQ(ctx->stats().drawCalls, 0);
  EXPECT_GT(ctx->stats().vertices, 0);
  ctx->beginFrame(400, 300, 1);
}

TEST_F(Headless, ImagesOfImpossibleSizesAreRefused) {
  EXPECT_EQ(ctx->createImageRgba(0, 10, 0, nullptr), 0);
  EXPECT_EQ(ctx->createImageRgba(10, -1, 0, nullptr), 0);
  EXPECT_EQ(ctx->createImageRgba(1 << 20, 4, 0, nullptr), 0);
  const int img = ctx->createImageRgba(4, 3, 0, nullptr);
  EXPECT_GT(img, 0);
  int w = 0, h = 0;
  EXPECT_TRUE(ctx->imageSize(img, &w, &h));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 3);
  ctx->deleteImage(img);
  ctx->endFrame();
  EXPECT_FALSE(ctx->imageSize(img, &w, &h));
  ctx->deleteImage(img);  // twice is harmless
  ctx->beginFrame(400, 300, 1);
}

TEST(Colors, HelpersBuildFloats) {
  const vg::Color c = vg::hex(0xEDB793);
  EXPECT_FLOAT_EQ(c.r, 0xED / 255.0f);
  EXPECT_FLOAT_EQ(c.g, 0xB7 / 255.0f);
  EXPECT_FLOAT_EQ(c.b, 0x93 / 255.0f);
  EXPECT_FLOAT_EQ(c.a, 1);
  EXPECT_FLOAT_EQ(vg::withAlpha(c, 0.55f).a, 0.55f);
  const vg::Color mix = vg::lerp(vg::hex(0x2A2724), vg::hex(0x050505), 0.5f);
  EXPECT_FLOAT_EQ(mix.r, (0x2A + 0x05) / 2.0f / 255.0f);
  EXPECT_FLOAT_EQ(vg::rgba(0, 0, 0, 51).a, 0.2f);
}

}  // namespace

namespace {

// Coordinates a caller computed badly (NaN, infinities, absurd sizes) draw
// nothing sensible but never crash or hang.
// The vertices of the frame being recorded, as the renderer would upload them.
bool allVerticesFinite(vg::Context& ctx) {
  for (const auto& v : ctx.impl().list.vertices())
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.u) || !std::isfinite(v.v))
      return false;
  return true;
}

// What a plain frame records: the same on a fresh context and after any
// amount of bad input, or the bad input left something behind.
std::size_t plainFrame(vg::Context& ctx) {
  ctx.beginFrame(100, 100, 1);
  ctx.beginPath();
  ctx.roundedRect(10, 10, 50, 20, 4);
  ctx.fill();
  ctx.strokeWidth(2);
  ctx.stroke();
  ctx.fontFace("mono");
  ctx.fontSize(12);
  ctx.text(10, 50, "abc");
  const std::size_t vertices = ctx.impl().list.vertices().size();
  EXPECT_TRUE(allVerticesFinite(ctx));
  ctx.endFrame();
  return vertices;
}

TEST(HeadlessInput, NonFiniteNumbersAreSurvived) {
  auto ctx = vg::Context::createWithoutGpu(vg::kAntialias | vg::kStencilStrokes);
  const fonts::Blob mono = fonts::data(fonts::Role::Mono);
  ctx->createFontMem("mono", mono.data, mono.size);
  const std::size_t clean = plainFrame(*ctx);
  ASSERT_GT(clean, 0u);
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), 1e30f};
  for (float v : bad) {
    SCOPED_TRACE(v);
    ctx->beginFrame(100, 100, 1);
    ctx->scissor(v, 0, v, 10);
    ctx->beginPath();
    ctx->moveTo(0, 0);
    ctx->bezierTo(v, 1, 2, v, 3, 3);
    ctx->quadTo(v, v, 5, 5);
    ctx->arc(10, 10, v, 0, v, vg::Direction::Clockwise);
    ctx->arc(10, 10, 5, 0, v, vg::Direction::CounterClockwise);
    ctx->roundedRect(0, 0, v, 10, v);
    ctx->circle(v, v, v);
    ctx->fill();
    ctx->strokeWidth(v);
    ctx->stroke();
    ctx->strokeWidth(2);
    ctx->lineJoin(vg::LineJoin::Round);
    ctx->lineCap(vg::LineCap::Round);
    ctx->stroke();
    ctx->globalAlpha(v);
    ctx->fontSize(v);
    ctx->text(v, 10, "abc");
    ctx->fontSize(12);
    ctx->text(v, v, "abc");
    ctx->textBox(0, 0, v, "a few words to wrap");
    ctx->textBoxBounds(v, 0, 50, "a few words");
    // Nothing that could reach the GPU as a non-finite number was recorded.
    EXPECT_TRUE(allVerticesFinite(*ctx));
    ctx->endFrame();
    EXPECT_EQ(plainFrame(*ctx), clean) << "the bad frame left nothing behind";
  }
}

}  // namespace
