// The mark as an image of its own (the exported PNG files): 256 x 256
// pixels, the mark in the 192-unit box at (32, 32) with the layered glow of
// markGlowLayers, on a transparent or a dark canvas.
#pragma once

#include "kit/base/path_op.h"
#include "platform/vg/color.h"

namespace vg {
class Context;
}

namespace kit::glyph {

inline constexpr int kMarkImageSize = 256;

// Draws into the framebuffer bound now (a 256 x 256 offscreen one): sets the
// viewport, clears colour and stencil to transparent black, then draws one
// frame. With dark, the canvas is first filled with the well colour. The
// pixels come out premultiplied, as the framebuffer holds them.
void drawMarkImage(vg::Context& context, Mark mark, vg::Color accent, bool dark);

}  // namespace kit::glyph
