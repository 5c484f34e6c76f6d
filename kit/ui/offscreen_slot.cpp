#include "kit/ui/offscreen_slot.h"

#include "platform/gl/gl.h"

#include "platform/vg/vg.h"

namespace kit::ui {

OffscreenSlot::OffscreenSlot(bool topRowFirst) : topRowFirst_(topRowFirst) {}
OffscreenSlot::~OffscreenSlot() = default;

void OffscreenSlot::rememberDefault() {
  if (!defaultFramebuffer_) defaultFramebuffer_ = vg::Framebuffer::currentBinding();
}

bool OffscreenSlot::ensure(vg::Context& ctx, int width, int height) {
  rememberDefault();
  if (framebuffer_ && width_ == width && height_ == height) return true;
  release();
  framebuffer_ = vg::Framebuffer::create(ctx, width, height, topRowFirst_ ? vg::kImageTopRowFirst : vg::kImageFlipY);
  if (!framebuffer_) return false;
  width_ = width;
  height_ = height;
  untouched_ = true;
  framebuffer_->bind();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  vg::Framebuffer::bindFramebuffer(*defaultFramebuffer_);
  return true;
}

void OffscreenSlot::bind() {
  rememberDefault();
  if (!framebuffer_) return;
  framebuffer_->bind();
  untouched_ = false;
}

void OffscreenSlot::unbind() {
  rememberDefault();
  vg::Framebuffer::bindFramebuffer(*defaultFramebuffer_);
}

void OffscreenSlot::copyToDefault(int x, int y, int width, int height) {
  rememberDefault();
  if (framebuffer_) framebuffer_->copyTo(*defaultFramebuffer_, x, y, width, height);
}

std::optional<int> OffscreenSlot::image() const {
  if (!framebuffer_) return std::nullopt;
  return framebuffer_->image();
}

void OffscreenSlot::release() {
  framebuffer_.reset();
  width_ = 0;
  height_ = 0;
}

}  // namespace kit::ui
