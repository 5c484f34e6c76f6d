#pragma once
// Triangles that fill a flattened path with the non-zero rule.
//
// A single convex contour becomes a fan plus an anti-aliasing fringe and
// needs nothing else. Anything else is drawn stencil-then-cover: strips from
// every edge down to a common base line count windings into the stencil
// buffer, the fringe is drawn
// where the count stayed zero, and a bounding quad covers the counted area.
//
// A single contour drawn from one end of a horizontal base edge to the
// other without ever turning back in x (a curve filled down to a base line,
// like a spectrum) needs no winding count either: the winding strips would
// count exactly the points between the curve and the base once, so that
// region is triangulated directly (see fill_geometry.cpp), and only the
// fringe keeps the stencil, to stay off the interior and blend each of its
// pixels once. That draws the same pixels as stencil-then-cover without
// the bounding quad and with far fewer thin triangles.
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
  bool monotone = false;                 // strips drawn directly (see above)
  int fanFirst = 0, fanCount = 0;        // interior: a fan, or winding strips (stencil)
  int fringeFirst = 0, fringeCount = 0;  // anti-aliasing strip (0 without)
  int coverFirst = 0, coverCount = 0;    // bounding quad (other stencil fills)
  bool empty() const { return fanCount == 0 && fringeCount == 0; }
};

// fringe: width of the anti-aliasing strip in pixels (1, or 0 for none).
// Appends to out; the ranges are ranges of out.indices.
// monotone: whether a contour over a base line may be drawn without the
// winding count.
// coverInPieces: a stencil fill's cover is a box around each run of a few
// edges (their strips and fringe) instead of one box around everything,
// which a curve low over a wide base covers with far fewer pixels. Only
// for paints of one colour: a paint that varies across pixels takes its
// colours from the one quad's interpolation.
FillGeometry buildFill(const Path& path, float fringe, std::uint32_t record, Mesh& out, bool monotone = true,
                       bool coverInPieces = false);

// Exposed for tests: a contour's signed area (shoelace, pixel units) and
// whether it is a simple convex polygon.
float signedArea(const Vec2* p, int n);
bool isConvex(const Vec2* p, int n);

}  // namespace vg::detail
