// The offscreen context that tools, tests and benchmarks draw with.
// gtest first: the X11 headers define macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/gl/gl.h"
#include "platform/window/offscreen_gl.h"
#include "tests/window/window_test_support.h"

namespace {

// Draws into a framebuffer object of its own, the way the vector-graphics
// layer and the screenshot code use the context.
std::array<std::uint8_t, 4> clearFramebufferAndRead(float r, float g, float b) {
  GLuint texture = 0;
  GLuint framebuffer = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  glViewport(0, 0, 8, 8);
  glClearColor(r, g, b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  std::array<std::uint8_t, 4> pixel{};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(3, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &texture);
  return pixel;
}

class OffscreenGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (window_test::testDisplay() == nullptr) GTEST_SKIP() << "no X display";
  }
};

TEST_F(OffscreenGlTest, GivesA33CoreContextWithStencilBits) {
  auto gl = native::OffscreenGl::create();
  ASSERT_NE(gl, nullptr);
  ASSERT_TRUE(gl->makeCurrent());
  GLint major = 0, minor = 0, profile = 0, stencil = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                        &stencil);
  EXPECT_GE(major * 10 + minor, 33);
  EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
  EXPECT_EQ(stencil, 8);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OffscreenGlTest, DrawsIntoAFramebufferObject) {
  auto gl = native::OffscreenGl::create();
  ASSERT_NE(gl, nullptr);
  const auto pixel = clearFramebufferAndRead(1.0f, 0.5f, 0.0f);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_NEAR(pixel[1], 128, 1);
  EXPECT_EQ(pixel[2], 0);
  EXPECT_EQ(pixel[3], 255);
}

// Two contexts at once, each keeping its own objects: switching between them
// must not mix up what the other has drawn or bound.
TEST_F(OffscreenGlTest, TwoContextsSwitchCleanly) {
  auto first = native::OffscreenGl::create();
  auto second = native::OffscreenGl::create();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(first->makeCurrent());
  EXPECT_EQ(clearFramebufferAndRead(0.0f, 0.0f, 1.0f)[2], 255);
  ASSERT_TRUE(second->makeCurrent());
  EXPECT_EQ(clearFramebufferAndRead(0.0f, 1.0f, 0.0f)[1], 255);
  first.reset();
  // The survivor still works after the other one is gone.
  ASSERT_TRUE(second->makeCurrent());
  EXPECT_EQ(clearFramebufferAndRead(1.0f, 0.0f, 0.0f)[0], 255);
}

}  // namespace
