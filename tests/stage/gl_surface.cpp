#include "tests/stage/gl_surface.h"

namespace stagetest {

bool GlSurface::open(int width, int height) {
  canvas_ = ui_test::Canvas::open(width, height);
  if (!canvas_) return false;
  view_ = std::make_unique<kit::ui::View>(static_cast<float>(width), static_cast<float>(height));
  return true;
}

GlSurface::~GlSurface() {
  if (!canvas_) return;
  canvas_->makeCurrent();
  if (view_) view_->releaseOffscreen();
  view_.reset();
}

void GlSurface::frame(const std::function<void(vg::Context&)>& draw) {
  canvas_->draw(draw, 1, {0, 0, 0, 255});
  drawn_ = true;
}

Rgba GlSurface::at(int x, int y) const {
  if (!drawn_ || x < 0 || y < 0 || x >= canvas_->width() || y >= canvas_->height()) return {-1, -1, -1, -1};
  return canvas_->at(x, y);
}

}  // namespace stagetest
