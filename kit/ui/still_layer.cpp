// GL first: the project's GL header refuses to follow another one.
#include "platform/gl/gl.h"

#include "kit/ui/still_layer.h"

#include "kit/ui/view.h"
#include "platform/vg/vg.h"

namespace kit::ui {

bool StillLayer::drawBelow(View& view, vg::Context& ctx, int widthPx, int heightPx, float scale,
                           double dt, bool changed) {
  if (!view.splitLayers()) {
    // Frames without animation follow a change anyway; the picture kept
    // from before may miss any of them.
    valid_ = false;
    return false;
  }
  const bool sameImage = !image_.empty() && image_.width() == widthPx && image_.height() == heightPx;
  if (!image_.ensure(ctx, widthPx, heightPx)) {
    valid_ = false;
    return false;
  }
  if (changed || !sameImage || !valid_ || view.layersMoved()) {
    image_.bind();
    ctx.beginFrame(view.width(), view.height(), scale);
    view.draw(ctx, dt, Layer::Still);
    ctx.endFrame();
    valid_ = true;
    ++redraws_;
  }
  // The copy replaces every pixel, so the framebuffer needs no clearing;
  // the drawing context clears the stencil itself before it uses it.
  image_.copyToDefault();
  glViewport(0, 0, widthPx, heightPx);
  return true;
}

void StillLayer::release() {
  image_.release();
  valid_ = false;
}

}  // namespace kit::ui
