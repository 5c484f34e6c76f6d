// Vexa's mark: two four-pointed sparkles.
#pragma once

#include "kit/base/path_op.h"

namespace vexa {

kit::glyph::Mark mark();

}  // namespace vexa
