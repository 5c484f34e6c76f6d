#include "tests/stage/gl_surface.h"

#include "platform/window/gl.h"

#include <algorithm>

#include "kit/ui/fonts_load.h"

namespace stagetest {

bool GlSurface::open(int width, int height) {
  gl_ = native::OffscreenGl::create();
  if (!gl_) return false;
  ctx_ = vg::Context::create(vg::kAntialias | vg::kStencilStrokes);
  if (!ctx_) return false;
  kit::ui::loadFonts(*ctx_);
  target_ = vg::Framebuffer::create(*ctx_, width, height, vg::kImageFlipY);
  if (!target_) return false;
  width_ = width;
  height_ = height;
  view_ = std::make_unique<kit::ui::View>(static_cast<float>(width), static_cast<float>(height));
  return true;
}

GlSurface::~GlSurface() {
  if (gl_) gl_->makeCurrent();
  if (view_) view_->releaseOffscreen();
  view_.reset();
  target_.reset();
  ctx_.reset();
}

void GlSurface::frame(const std::function<void(vg::Context&)>& draw) {
  target_->bind();
  glClearColor(0, 0, 0, 1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  ctx_->beginFrame(static_cast<float>(width_), static_cast<float>(height_), 1);
  draw(*ctx_);
  ctx_->endFrame();
  std::vector<unsigned char> raw(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  pixels_.resize(raw.size());
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::copy_n(raw.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row,
                pixels_.data() + static_cast<std::size_t>(y) * row);
  vg::Framebuffer::unbind();
}

Rgba GlSurface::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return {-1, -1, -1, -1};
  const unsigned char* p =
      pixels_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace stagetest
