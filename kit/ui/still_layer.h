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
  // The GL context goes away: the image is deleted now.
  void release();
  // How often the still layer was drawn anew.
  std::uint32_t redraws() const { return redraws_; }

 private:
  OffscreenSlot image_;
  bool valid_ = false;
  std::uint32_t redraws_ = 0;
};

}  // namespace kit::ui
