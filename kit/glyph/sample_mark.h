// The framework's own mark: a stroked "k" made of every kind of path record
// (moves, a line, a quadratic and a cubic curve), for pictures of the mark
// helpers that belong to no product.
#pragma once

#include "kit/base/path_op.h"

namespace kit::glyph {

Mark sampleMark();

}  // namespace kit::glyph
