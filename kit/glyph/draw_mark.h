// Draws a mark with the vector-graphics layer: stroked, never filled, with
// round caps and joins, its glow underneath.
#pragma once

#include "kit/base/path_op.h"
#include "kit/glyph/pen.h"
#include "platform/vg/color.h"

namespace vg {
class Context;
}

namespace kit::glyph {

// The core stroke is 8 % of the box width; glow 0 draws it alone. The
// drawing state is left as it was.
void drawMark(vg::Context& context, Mark mark, Box box, vg::Color colour, float glow);

}  // namespace kit::glyph
