#pragma once
// Triangles that fill a flattened path with the non-zero rule.
//
// A single convex contour becomes a fan plus an anti-aliasing fringe and
// needs nothing else. Anything else is drawn stencil-then-cover: strips from
// every edge down to a common base line count windings into the stencil
// buffer, the fringe is drawn
// where the count stayed zero, and a bounding quad covers the counted area.
//
// With anti-aliasing the fan is pulled in by half a pixel and the fringe
// runs one pixel wide across the outline, its coverage falling from 1
// inside to 0 outside, so an edge through the middle of a pixel gives it
// half coverage.

#include <cstdint>
#include <vector>

#include "platform/vg/path.h"
#include "platform/vg/vertex.h"

namespace vg::detail {

struct FillGeometry {
  bool convex = false;
  int fanFirst = 0, fanCount = 0;        // interior: a fan, or winding strips (stencil)
  int fringeFirst = 0, fringeCount = 0;  // anti-aliasing strip (0 without)
  int coverFirst = 0, coverCount = 0;    // bounding quad (stencil fills only)
  bool empty() const { return fanCount == 0 && fringeCount == 0; }
};

// fringe: width of the anti-aliasing strip in pixels (1, or 0 for none).
// Appends to out; the ranges are ranges of out.indices.
FillGeometry buildFill(const Path& path, float fringe, std::uint32_t record, Mesh& out);

// Exposed for tests: a contour's signed area (shoelace, pixel units) and
// whether it is a simple convex polygon.
float signedArea(const Vec2* p, int n);
bool isConvex(const Vec2* p, int n);

}  // namespace vg::detail
