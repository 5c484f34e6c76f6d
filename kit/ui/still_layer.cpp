// GL first: the project's GL header refuses to follow another one.
#include "platform/gl/gl.h"

#include "kit/ui/still_layer.h"

#include <algorithm>

#include "kit/ui/view.h"
#include "platform/vg/vg.h"

namespace kit::ui {

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool overlap(const PixelRect& a, const PixelRect& b) {
  return !a.empty() && !b.empty() && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
         b.y < a.y + a.height;
}

bool StillLayer::drawBelow(View& view, vg::Context& ctx, int widthPx, int heightPx, float scale,
                           double dt, bool changed) {
  if (!split(view, ctx, widthPx, heightPx, scale, dt, changed)) return false;
  putBack({0, 0, widthPx, heightPx}, widthPx, heightPx);
  return true;
}

bool StillLayer::split(View& view, vg::Context& ctx, int widthPx, int heightPx, float scale,
                       double dt, bool changed) {
  drawnAnew_ = false;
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
    drawnAnew_ = true;
    ++redraws_;
  }
  return true;
}

void StillLayer::putBack(const PixelRect& pixels, int widthPx, int heightPx) {
  // The copy replaces every pixel it covers, so the framebuffer needs no
  // clearing; the drawing context clears the stencil itself before it uses it.
  image_.copyToDefault(pixels.x, pixels.y, pixels.width, pixels.height);
  glViewport(0, 0, widthPx, heightPx);
}

void StillLayer::release() {
  image_.release();
  valid_ = false;
}

}  // namespace kit::ui
