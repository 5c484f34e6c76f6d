// The offscreen context on Windows: a hidden window of its own, whose
// default framebuffer stays small; callers draw into framebuffer objects.
#include "platform/window/offscreen_gl.h"
#include "platform/window/window.h"

namespace native {
namespace {

class Win32OffscreenGl final : public OffscreenGl {
 public:
  bool open() {
    window_ = Window::create();
    window_->setDefaultSize(64, 64);
    return window_->realise() && window_->makeCurrent();
  }
  bool makeCurrent() override { return window_->makeCurrent(); }

 private:
  std::unique_ptr<Window> window_;
};

}  // namespace

std::unique_ptr<OffscreenGl> OffscreenGl::create() {
  auto gl = std::make_unique<Win32OffscreenGl>();
  if (!gl->open()) return nullptr;
  return gl;
}

}  // namespace native
