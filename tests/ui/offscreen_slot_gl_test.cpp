// Offscreen slots on a real GL context (skipped where there is none): the
// image is made cleared, kept while its size holds, remade when it changes,
// and unbinding returns to the framebuffer that was bound at first use.
#include <gtest/gtest.h>

#include "platform/gl/gl.h"

#include <array>
#include <memory>

#include "kit/ui/offscreen_slot.h"
#include "kit/ui/view.h"
#include "platform/vg/vg.h"
#include "platform/window/offscreen_gl.h"

namespace {

using kit::ui::OffscreenSlot;
using Pixel = std::array<unsigned char, 4>;

struct SlotGl : ::testing::Test {
  std::unique_ptr<native::OffscreenGl> gl;
  std::unique_ptr<vg::Context> ctx;

  void SetUp() override {
    gl = native::OffscreenGl::create();
    if (!gl) GTEST_SKIP() << "no OpenGL 3.3 context here";
    ctx = vg::Context::create(vg::kAntialias | vg::kStencilStrokes);
    ASSERT_TRUE(ctx);
  }

  // The bottom-left pixel of the bound framebuffer.
  static Pixel corner() {
    Pixel p{};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
  }
  static void paint(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
};

TEST_F(SlotGl, AnImageIsMadeClearedAndKeptWhileItsSizeHolds) {
  OffscreenSlot slot;
  ASSERT_TRUE(slot.ensure(*ctx, 64, 32));
  ASSERT_TRUE(slot.image());
  EXPECT_EQ(slot.width(), 64);
  EXPECT_EQ(slot.height(), 32);
  const int image = *slot.image();
  slot.bind();
  EXPECT_EQ(corner(), (Pixel{0, 0, 0, 255}));
  paint(1, 0, 0);
  slot.unbind();

  // The same size keeps the picture.
  ASSERT_TRUE(slot.ensure(*ctx, 64, 32));
  EXPECT_EQ(*slot.image(), image);
  slot.bind();
  EXPECT_EQ(corner(), (Pixel{255, 0, 0, 255}));
  slot.unbind();

  // A new size starts from black again.
  ASSERT_TRUE(slot.ensure(*ctx, 80, 32));
  EXPECT_EQ(slot.width(), 80);
  slot.bind();
  EXPECT_EQ(corner(), (Pixel{0, 0, 0, 255}));
  slot.unbind();
  slot.release();
  EXPECT_TRUE(slot.empty());
  EXPECT_FALSE(slot.image());
}

TEST_F(SlotGl, UnbindReturnsToTheFramebufferBoundAtFirstUse) {
  std::unique_ptr<vg::Framebuffer> outer = vg::Framebuffer::create(*ctx, 16, 16, 0);
  ASSERT_TRUE(outer);
  outer->bind();
  const unsigned outerName = vg::Framebuffer::currentBinding();
  ASSERT_NE(outerName, 0u);

  OffscreenSlot slot;
  ASSERT_TRUE(slot.ensure(*ctx, 32, 32));
  EXPECT_EQ(vg::Framebuffer::currentBinding(), outerName);  // ensure puts it back
  slot.bind();
  EXPECT_NE(vg::Framebuffer::currentBinding(), outerName);
  slot.unbind();
  EXPECT_EQ(vg::Framebuffer::currentBinding(), outerName);

  // Remembered, not asked again.
  vg::Framebuffer::bindFramebuffer(0);
  slot.bind();
  slot.unbind();
  EXPECT_EQ(vg::Framebuffer::currentBinding(), outerName);
  slot.release();
  vg::Framebuffer::bindFramebuffer(0);
}

TEST_F(SlotGl, ASizeGlRefusesLeavesTheSlotEmpty) {
  OffscreenSlot slot;
  ASSERT_TRUE(slot.ensure(*ctx, 32, 32));
  EXPECT_FALSE(slot.ensure(*ctx, 1 << 20, 32));
  EXPECT_TRUE(slot.empty());
  EXPECT_FALSE(slot.image());
  EXPECT_FALSE(slot.ensure(*ctx, 0, 32));
  EXPECT_TRUE(slot.ensure(*ctx, 32, 32));  // and it recovers
  slot.release();
}

TEST_F(SlotGl, TheViewReleasesEveryImageWhenTheContextGoes) {
  kit::ui::View view(400, 300);
  OffscreenSlot& a = view.offscreen();
  OffscreenSlot& b = view.offscreen();
  ASSERT_TRUE(a.ensure(*ctx, 16, 16));
  ASSERT_TRUE(b.ensure(*ctx, 24, 24));
  view.releaseOffscreen();
  EXPECT_TRUE(a.empty());
  EXPECT_TRUE(b.empty());
  // The slots themselves stay in the pool for the next context.
  view.relayout(400, 300);
  EXPECT_EQ(&view.offscreen(), &a);
  EXPECT_TRUE(a.ensure(*ctx, 16, 16));
  view.releaseOffscreen();
}

}  // namespace
