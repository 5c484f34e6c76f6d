// Vexa's mark: two four-pointed sparkles.
#pragma once

#include "kit/glyph/path_op.h"

namespace vexa {

kit::glyph::Mark mark();

}  // namespace vexa
