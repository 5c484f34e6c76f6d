// One frame showing every shared drawing helper of the editor in use:
// buttons, wells, lamps, capital labels, glow strokes, a mark,
// text in every font role and a panel of wrapped text. The drawing gallery
// tool writes it as a picture; benchmarks draw it to measure a frame.
#pragma once

#include "kit/base/path_op.h"

namespace vg {
class Context;
}

namespace gallery {

inline constexpr float kWidth = 1016;
inline constexpr float kHeight = 632;

// Draws the whole frame in logical units (kWidth x kHeight) inside a frame
// the caller began, in the current theme. The fonts must be loaded; zoom is
// only shown on the zoom button.
void drawGallery(vg::Context& ctx, kit::glyph::Mark mark, double zoom);

}  // namespace gallery
