// A drawing surface for the stage's pixel tests: the drawing tests' canvas
// (an offscreen GL 3.3 context with the editor's fonts, read back after each
// frame) and a View that hands out offscreen slots as the editor's does.
#pragma once

#include <functional>
#include <memory>

#include "kit/ui/view.h"
#include "platform/vg/vg.h"
#include "tests/controls/gl_canvas.h"

namespace stagetest {

using Rgba = ui_test::Rgba;

class GlSurface {
 public:
  // False when no GL 3.3 context can be had here (no display): skip then.
  bool open(int width, int height);
  // Releases the view's images while the canvas's context is current.
  ~GlSurface();

  vg::Context& ctx() { return canvas_->ctx(); }
  kit::ui::View& view() { return *view_; }

  // Clears to opaque black and runs draw in one frame of the surface's size
  // at zoom 1, then reads the pixels back.
  void frame(const std::function<void(vg::Context&)>& draw);
  // Pixel (x, y) of the last frame, y from the top; -1 in every channel
  // outside the surface or before the first frame.
  Rgba at(int x, int y) const;

 private:
  std::unique_ptr<ui_test::Canvas> canvas_;
  std::unique_ptr<kit::ui::View> view_;
  bool drawn_ = false;
};

}  // namespace stagetest
