// The product's mark as files of its own, for the product's pages and
// stores: prefix + ".svg", and 256 x 256 pictures on a transparent canvas
// (prefix + ".png") and on the dark one (prefix + "-dark.png"), all in the
// theme's accent with the mark's layered glow.
#pragma once

#include <cstdint>
#include <string>

#include "kit/base/path_op.h"

namespace vg {
class Context;
}

namespace kit::shot {

// Needs the GL context of `context` current. An empty mark writes nothing;
// without an offscreen framebuffer only the SVG file is written. Files that
// cannot be written are skipped. The framebuffer bound before is bound again.
void exportMark(vg::Context& context, glyph::Mark mark, std::uint32_t accent, const std::string& prefix);

}  // namespace kit::shot
