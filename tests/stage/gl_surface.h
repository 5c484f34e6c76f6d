// A drawing surface for the stage's pixel tests: an offscreen GL 3.3
// context with the editor's fonts, a View that hands out offscreen slots as
// the editor's does, and a target framebuffer to draw frames into and read
// back.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "kit/ui/view.h"
#include "platform/vg/vg.h"
#include "platform/window/offscreen_gl.h"

namespace stagetest {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

class GlSurface {
 public:
  // False when no GL 3.3 context can be had here (no display): skip then.
  bool open(int width, int height);
  // Releases the view's images and the context's objects while current.
  ~GlSurface();

  vg::Context& ctx() { return *ctx_; }
  kit::ui::View& view() { return *view_; }

  // Clears the target to opaque black and runs draw in one frame of the
  // target's size at zoom 1, then reads the pixels back.
  void frame(const std::function<void(vg::Context&)>& draw);
  // Pixel (x, y) of the last frame, y from the top.
  Rgba at(int x, int y) const;

 private:
  std::unique_ptr<native::OffscreenGl> gl_;
  std::unique_ptr<vg::Context> ctx_;
  std::unique_ptr<vg::Framebuffer> target_;
  std::unique_ptr<kit::ui::View> view_;
  int width_ = 0, height_ = 0;
  std::vector<unsigned char> pixels_;  // top row first
};

}  // namespace stagetest
