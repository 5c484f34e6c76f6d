// A product's mark: a small vector drawing stored as path records in a unit
// box, (0, 0) top-left to (1, 1) bottom-right.
#pragma once

#include <cstdint>
#include <span>

namespace kit::glyph {

enum class PathKind : std::uint32_t { MoveTo = 0, LineTo = 1, QuadTo = 2, CubicTo = 3 };

struct PathOp {
  std::uint32_t kind = 0;  // a PathKind; other values are skipped when traced
  float x = 0, y = 0;      // end point
  float c1x = 0, c1y = 0;  // first control point (the only one of a quadratic)
  float c2x = 0, c2y = 0;  // second control point (cubic only)
};
static_assert(sizeof(PathOp) == 28);

using Mark = std::span<const PathOp>;

}  // namespace kit::glyph
