// A drawing context that measures text with the module's fonts but draws
// nowhere: lets widgets run their draw (and lay themselves out) without a
// display.
#pragma once

#include <memory>

#include "kit/draw/fonts_load.h"
#include "platform/vg/vg.h"

namespace ui_test {

inline std::unique_ptr<vg::Context> measuringContext() {
  auto ctx = vg::Context::createWithoutGpu(vg::kAntialias);
  kit::ui::loadFonts(*ctx);
  return ctx;
}

// Runs the widget's draw inside a frame, as the View does.
template <class W>
void drawOnce(vg::Context& ctx, W& widget) {
  ctx.beginFrame(1200, 640, 1);
  ctx.save();
  widget.draw(ctx);
  ctx.restore();
  ctx.endFrame();
}

}  // namespace ui_test
