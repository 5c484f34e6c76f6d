#include "tests/controls/gl_canvas.h"

#include <X11/Xlib.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>

#include "kit/draw/fonts_load.h"
#include "platform/gl/gl.h"
#include "platform/window/offscreen_gl.h"
#include "tests/window/window_test_support.h"

namespace ui_test {

struct Canvas::Gl {
  std::unique_ptr<native::OffscreenGl> context;
};

namespace {

// The display the test runs on: the one given, or a private one started
// for this process.
bool haveDisplay() {
  if (const char* name = std::getenv("DISPLAY"); name != nullptr && *name != '\0') {
    if (Display* d = XOpenDisplay(nullptr)) {
      XCloseDisplay(d);
      return true;
    }
  }
  return window_test::testDisplay() != nullptr;
}

}  // namespace

std::unique_ptr<Canvas> Canvas::open(int widthPx, int heightPx) {
  if (!haveDisplay()) return nullptr;
  std::unique_ptr<Canvas> canvas(new Canvas);
  canvas->gl_ = std::make_unique<Gl>();
  canvas->gl_->context = native::OffscreenGl::create();
  if (!canvas->gl_->context) return nullptr;
  canvas->ctx_ = vg::Context::create(vg::kAntialias | vg::kStencilStrokes);
  if (!canvas->ctx_ || !kit::ui::loadFonts(*canvas->ctx_)) return nullptr;
  // Drawn as the window's pixels lie, top row first, where the driver can.
  canvas->target_ = vg::Framebuffer::create(*canvas->ctx_, widthPx, heightPx, vg::kImageTopRowFirst);
  if (!canvas->target_) return nullptr;
  canvas->width_ = widthPx;
  canvas->height_ = heightPx;
  return canvas;
}

Canvas::~Canvas() {
  // GL objects go while the context is still current.
  if (gl_ && gl_->context) gl_->context->makeCurrent();
  target_.reset();
  ctx_.reset();
}

void Canvas::makeCurrent() { gl_->context->makeCurrent(); }

void Canvas::draw(const std::function<void(vg::Context&)>& paint, float ratio, Rgba clear) {
  capture([&](vg::Context& ctx) {
    glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    ctx.beginFrame(static_cast<float>(width_) / ratio, static_cast<float>(height_) / ratio, ratio);
    paint(ctx);
    ctx.endFrame();
  });
  clear_ = clear;
}

void Canvas::capture(const std::function<void(vg::Context&)>& render) {
  clear_ = {0, 0, 0, 0};
  target_->bind();
  render(*ctx_);

  const std::size_t stride = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> raw(stride * static_cast<std::size_t>(height_));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  vg::Framebuffer::unbind();
  pixels_.resize(raw.size());
  for (int y = 0; y < height_; ++y) {
    const int row = target_->topRowFirst() ? y : height_ - 1 - y;
    std::memcpy(pixels_.data() + static_cast<std::size_t>(y) * stride,
                raw.data() + static_cast<std::size_t>(row) * stride, stride);
  }
}

Rgba Canvas::at(int x, int y) const {
  const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

bool Canvas::inkColumns(int top, int bottom, int& first, int& last) const {
  first = width_;
  last = -1;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Rgba p = at(x, y);
      if (p.r != clear_.r || p.g != clear_.g || p.b != clear_.b) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return last >= 0;
}

}  // namespace ui_test
