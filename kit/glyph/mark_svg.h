// The mark as a standalone SVG document: the glow layers of the exported
// image as stroked paths of one colour over a 256 x 256 canvas.
#pragma once

#include <cstdint>
#include <string>

#include "kit/base/path_op.h"

namespace kit::glyph {

// colour is 0xRRGGBB. Every line of the text ends with a line feed.
std::string markSvg(Mark mark, std::uint32_t colour);

}  // namespace kit::glyph
