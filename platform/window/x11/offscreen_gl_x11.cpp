// The offscreen context on X11: a small pbuffer on a connection of its own.
#include "platform/window/offscreen_gl.h"
#include "platform/gl/core_profile.h"
#include "platform/window/x11/connection.h"
#include "platform/window/x11/glx_context.h"

namespace native {
namespace {

class X11OffscreenGl final : public OffscreenGl {
 public:
  ~X11OffscreenGl() override {
    if (connection_ == nullptr) return;  // no display was there to open
    Display* display = connection_->display();
    x11::ErrorTrap trap(display);
    if (context_ != nullptr) {
      if (glXGetCurrentContext() == context_) glXMakeContextCurrent(display, None, None, nullptr);
      glXDestroyContext(display, context_);
    }
    if (pbuffer_ != None) glXDestroyPbuffer(display, pbuffer_);
  }

  bool makeCurrent() override {
    x11::ErrorTrap trap(connection_->display());
    return glXMakeContextCurrent(connection_->display(), pbuffer_, pbuffer_, context_) && !trap.failed();
  }

  bool open() {
    connection_ = x11::Connection::open();
    if (connection_ == nullptr) return false;
    Display* display = connection_->display();
    const int screen = connection_->screen();
    GLXFBConfig config = x11::chooseConfig(display, screen, x11::Surface::Pbuffer);
    if (config == nullptr) return false;
    {
      const int size[] = {GLX_PBUFFER_WIDTH, 64, GLX_PBUFFER_HEIGHT, 64, None};
      x11::ErrorTrap trap(display);
      pbuffer_ = glXCreatePbuffer(display, config, size);
      if (trap.failed()) return false;
    }
    context_ = x11::createCoreContext(display, screen, config);
    return context_ != nullptr && makeCurrent() && gl::currentContextIsCore33();
  }

 private:
  // Declared first so that it closes last, after the context and pbuffer.
  std::unique_ptr<x11::Connection> connection_;
  GLXPbuffer pbuffer_ = None;
  GLXContext context_ = nullptr;
};

}  // namespace

std::unique_ptr<OffscreenGl> OffscreenGl::create() {
  auto gl = std::make_unique<X11OffscreenGl>();
  if (!gl->open()) return nullptr;
  return gl;
}

}  // namespace native
