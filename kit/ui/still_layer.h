// kit::ui::StillLayer: while something on the editor animates, most of it
// does not. The still layer keeps the picture of every widget that is not
// live (View::splitLayers) in an offscreen image; a frame copies it into
// the window's framebuffer and draws only the live widgets over it, and the
// image is drawn anew only when something in it may have changed. The
// result is the very picture of drawing everything in order.
#pragma once

#include <cstdint>

#include "kit/ui/offscreen_slot.h"

namespace vg {
class Context;
}

namespace kit::ui {

class View;

// A rectangle of framebuffer pixels, from the top-left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelRect&) const = default;
};
// The smallest rectangle around both (an empty one adds nothing).
PixelRect unite(const PixelRect& a, const PixelRect& b);
// Whether the two share a pixel.
bool overlap(const PixelRect& a, const PixelRect& b);

class StillLayer {
 public:
  // Splits the view's layers and, when a widget animates, puts the still
  // layer into the bound framebuffer of widthPx x heightPx pixels (drawing
  // it anew first when `changed`, when the split moved a widget or when the
  // image is new); the caller then draws Layer::Live over it. False when no
  // widget animates or no image can be had: nothing was drawn, and the
  // caller draws Layer::All on a cleared framebuffer.
  bool drawBelow(View& view, vg::Context& ctx, int widthPx, int heightPx, float scale, double dt,
                 bool changed);
  // drawBelow in two steps, for a frame that puts the still picture back
  // only where it must: split (and draw anew when needed) first, then put
  // back the picture (into the bound framebuffer) where the caller wants.
  bool split(View& view, vg::Context& ctx, int widthPx, int heightPx, float scale, double dt,
             bool changed);
  void putBack(const PixelRect& pixels, int widthPx, int heightPx);
  // The last split drew the still picture anew.
  bool drawnAnew() const { return drawnAnew_; }
  // The GL context goes away: the image is deleted now.
  void release();
  // How often the still layer was drawn anew.
  std::uint32_t redraws() const { return redraws_; }

 private:
  OffscreenSlot image_{true};
  bool valid_ = false;
  bool drawnAnew_ = false;
  std::uint32_t redraws_ = 0;
};

}  // namespace kit::ui
