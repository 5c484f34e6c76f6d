#include "tests/vg/gl_canvas.h"

#include <cstdlib>

#include "fonts/fonts.h"
#include "kit/shot/png_file.h"
#include "platform/gl/gl.h"

namespace vgtest {

namespace {

// One GL context serves every test of the process.
native::OffscreenGl* sharedGl() {
  static std::unique_ptr<native::OffscreenGl> gl = native::OffscreenGl::create();
  return gl.get();
}

}  // namespace

bool Canvas::open(int width, int height, int flags) {
  gl_ = sharedGl();
  if (gl_ == nullptr || !gl_->makeCurrent()) return false;
  ctx_ = vg::Context::create(flags);
  if (!ctx_) return false;
  fb_ = vg::Framebuffer::create(*ctx_, width, height, vg::kImageFlipY);
  if (!fb_) return false;
  width_ = width;
  height_ = height;
  return true;
}

Canvas::~Canvas() {
  if (gl_) gl_->makeCurrent();
  fb_.reset();
  ctx_.reset();
}

void Canvas::frameInto(vg::Framebuffer& fb, float ratio, const std::function<void(vg::Context&)>& draw,
                       Rgba clear) {
  fb.bind();
  glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  ctx_->beginFrame(static_cast<float>(fb.width()) / ratio, static_cast<float>(fb.height()) / ratio, ratio);
  draw(*ctx_);
  ctx_->endFrame();
  if (&fb == fb_.get()) readBack();
  vg::Framebuffer::unbind();
}

void Canvas::frame(float ratio, const std::function<void(vg::Context&)>& draw, Rgba clear) {
  frameInto(*fb_, ratio, draw, clear);
}

void Canvas::readTarget() {
  fb_->bind();
  readBack();
  vg::Framebuffer::unbind();
}

void Canvas::readBack() {
  std::vector<unsigned char> raw(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  pixels_.resize(raw.size());
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y) {
    std::copy_n(raw.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row,
                pixels_.data() + static_cast<std::size_t>(y) * row);
  }
}

Rgba Canvas::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return {-1, -1, -1, -1};
  const unsigned char* p = pixels_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                             static_cast<std::size_t>(x)) * 4;
  return {p[0], p[1], p[2], p[3]};
}

void Canvas::dump(const std::string& name) const {
  const char* dir = std::getenv("VG_TEST_DUMP");
  if (dir == nullptr || pixels_.empty()) return;
  const std::string path = std::string(dir) + "/" + name + ".png";
  kit::shot::writePng(path, pixels_, width_, height_);
}

void loadEmbeddedFonts(vg::Context& ctx) {
  for (fonts::Role role : fonts::loadOrder()) {
    const fonts::Blob blob = fonts::data(role);
    ctx.createFontMem(fonts::name(role), blob.data, blob.size);
    if (auto fb = fonts::fallback(role)) ctx.addFallbackFont(fonts::name(role), fonts::name(*fb));
  }
}

}  // namespace vgtest
