// Walks a mark's records and feeds them, mapped onto a box, to a pen.
#pragma once

#include "kit/base/path_op.h"
#include "kit/glyph/pen.h"

namespace kit::glyph {

// Every point (u, v) of the unit box becomes (x + width u, y + height v).
// Records of unknown kinds are skipped.
void tracePath(Mark mark, Box box, Pen& pen);

}  // namespace kit::glyph
