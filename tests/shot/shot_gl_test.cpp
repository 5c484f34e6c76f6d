// Frame shots and the mark's pictures through an offscreen GL context:
// rows the right way up, straight colours, the files a mark export writes.
#include "platform/gl/gl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "kit/glyph/mark_svg.h"
#include "kit/shot/frame_shot.h"
#include "kit/shot/mark_export.h"
#include "platform/vg/vg.h"
#include "platform/window/offscreen_gl.h"
#include "tests/shot/shot_image.h"
#include "tests/window/window_test_support.h"
#include "vexa/tables/mark.h"

namespace {

namespace fs = std::filesystem;
using shottest::Image;

constexpr std::uint32_t kAccent = 0xEDB793;

class ShotGl : public ::testing::Test {
 protected:
  void SetUp() override {
    if (window_test::testDisplay() == nullptr) GTEST_SKIP() << "no display";
    gl = native::OffscreenGl::create();
    if (!gl) GTEST_SKIP() << "no OpenGL 3.3";
    ctx = vg::Context::create(vg::kAntialias | vg::kStencilStrokes);
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override {
    if (gl) gl->makeCurrent();
    ctx.reset();
  }

  std::unique_ptr<native::OffscreenGl> gl;
  std::unique_ptr<vg::Context> ctx;
  shottest::TempFolder folder{"kit-shot-gl"};
};

TEST_F(ShotGl, AFrameShotHasTheTopRowFirst) {
  constexpr int kW = 40, kH = 30;
  auto target = vg::Framebuffer::create(*ctx, kW, kH, vg::kImageFlipY);
  ASSERT_NE(target, nullptr);
  target->bind();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  ctx->beginFrame(kW, kH, 1);
  ctx->beginPath();
  ctx->rect(0, 0, kW, 10);  // a red band along the top
  ctx->fillColor(vg::hex(0xFF0000));
  ctx->fill();
  ctx->beginPath();
  ctx->rect(0, kH - 10, kW, 10);  // a blue one along the bottom
  ctx->fillColor(vg::hex(0x0000FF));
  ctx->fill();
  ctx->endFrame();

  const fs::path file = folder / "frame.png";
  ASSERT_TRUE(kit::shot::writeFrameShot(file.string(), kW, kH));
  vg::Framebuffer::unbind();
  const Image image = shottest::loadPng(file);
  ASSERT_EQ(image.width, kW);
  ASSERT_EQ(image.height, kH);
  EXPECT_EQ(image.channels, 4);
  const Image::Pixel top = image.at(20, 2), middle = image.at(20, 15), bottom = image.at(20, 27);
  EXPECT_EQ(top.r, 255);
  EXPECT_EQ(top.b, 0);
  EXPECT_EQ(middle.r + middle.g + middle.b, 0);
  EXPECT_EQ(middle.a, 255);
  EXPECT_EQ(bottom.b, 255);
  EXPECT_EQ(bottom.r, 0);

  // A folder that does not exist: refused, and nothing else happens.
  EXPECT_FALSE(kit::shot::writeFrameShot((folder / "none" / "frame.png").string(), kW, kH));
  EXPECT_FALSE(kit::shot::writeFrameShot((folder / "empty.png").string(), 0, kH));
  EXPECT_FALSE(fs::exists(folder / "empty.png"));
}

TEST_F(ShotGl, TheMarkExportWritesTheSvgAndBothPicturesInStraightColours) {
  const std::string prefix = (folder / "mark").string();
  auto host = vg::Framebuffer::create(*ctx, 16, 16, vg::kImageFlipY);
  ASSERT_NE(host, nullptr);
  host->bind();
  const unsigned before = vg::Framebuffer::currentBinding();
  kit::shot::exportMark(*ctx, vexa::mark(), kAccent, prefix);
  EXPECT_EQ(vg::Framebuffer::currentBinding(), before) << "the framebuffer bound before is bound again";
  vg::Framebuffer::unbind();

  EXPECT_EQ(shottest::fileBytes(prefix + ".svg"), kit::glyph::markSvg(vexa::mark(), kAccent));
  const Image clear = shottest::loadPng(prefix + ".png");
  const Image dark = shottest::loadPng(prefix + "-dark.png");
  ASSERT_EQ(clear.width, 256);
  ASSERT_EQ(clear.height, 256);
  ASSERT_EQ(dark.width, 256);
  ASSERT_EQ(dark.height, 256);
  EXPECT_EQ(clear.channels, 4);

  // Corners: transparent, and the dark canvas.
  EXPECT_EQ(clear.at(0, 0).a, 0);
  const Image::Pixel corner = dark.at(255, 255);
  EXPECT_EQ(corner.r, 5);
  EXPECT_EQ(corner.g, 5);
  EXPECT_EQ(corner.b, 5);
  EXPECT_EQ(corner.a, 255);
  // The first record's point (112.64, 78.08) lies on the core stroke: opaque accent.
  const Image::Pixel core = clear.at(112, 80);
  EXPECT_EQ(core.a, 255);
  EXPECT_NEAR(core.r, 0xED, 2);
  EXPECT_NEAR(core.g, 0xB7, 2);
  EXPECT_NEAR(core.b, 0x93, 2);

  // The glow's soft pixels carry the accent itself, not a darkened one:
  // premultiplied, a pixel of alpha a would read a / 255 of it (under half
  // for the soft pixels counted here). Sixteen layers blended in 8 bits leave
  // some rounding, which turning the colours back enlarges.
  const int accent[3] = {0xED, 0xB7, 0x93};
  int soft = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const Image::Pixel p = clear.at(x, y);
      if (p.a < 24 || p.a > 128) continue;
      ++soft;
      const int channel[3] = {p.r, p.g, p.b};
      for (int k = 0; k < 3; ++k)
        ASSERT_NEAR(channel[k], accent[k], accent[k] * 0.12) << x << "," << y << " alpha " << p.a;
    }
  }
  EXPECT_GT(soft, 1000);
  // The two pictures differ only where the strokes leave the canvas showing.
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      if (clear.at(x, y).a != 255) continue;
      ASSERT_EQ(clear.at(x, y).r, dark.at(x, y).r) << x << "," << y;
    }
  }
}

TEST_F(ShotGl, AnEmptyMarkWritesNothing) {
  const std::string prefix = (folder / "none").string();
  kit::shot::exportMark(*ctx, {}, kAccent, prefix);
  for (const char* suffix : {".svg", ".png", "-dark.png"}) EXPECT_FALSE(fs::exists(prefix + suffix)) << suffix;
}

TEST_F(ShotGl, AnUnwritablePrefixIsSkippedWithoutHarm) {
  const std::string prefix = (folder / "missing" / "mark").string();
  kit::shot::exportMark(*ctx, vexa::mark(), kAccent, prefix);
  EXPECT_FALSE(fs::exists(folder / "missing"));
  // The context still draws: a later export works.
  kit::shot::exportMark(*ctx, vexa::mark(), kAccent, (folder / "again").string());
  EXPECT_EQ(shottest::loadPng(folder / "again.png").width, 256);
}

}  // namespace
