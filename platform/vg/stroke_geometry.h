#pragma once
// Triangles that stroke a flattened path: one quad per segment, joins on
// the outer side of every corner, caps at open ends.
//
// Coverage is computed from the distance to the stroke's edge: every
// vertex carries its offset across the stroke (d0, up to e0 = half width +
// half a pixel at the edge of the geometry) and, near butt and square ends,
// its offset along it (d1 against e1), so that edges and ends fade over one
// pixel without any extra fringe triangles.

#include <cstdint>
#include <vector>

#include "platform/vg/path.h"
#include "platform/vg/piece_overlap.h"
#include "platform/vg/vertex.h"
#include "platform/vg/vg.h"

namespace vg::detail {

struct StrokeStyle {
  float halfWidth = 0.5f;  // pixels
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  float miterLimit = 10.0f;  // tip distance / half width
  bool antialias = true;
};

// Appends the triangles to out and returns how many indices were added.
// With apartCount, the triangles that share no pixel with any other part
// of the stroke come first and *apartCount says how many indices they
// take; the rest may overlap (joins, crossings, tight turns) and need the
// stencil to blend each pixel once.
int buildStroke(const Path& path, const StrokeStyle& style, std::uint32_t record, Mesh& out,
                int* apartCount = nullptr);

// Segments of a round join or cap of `radians` at `radius` pixels.
int roundSegments(float radians, float radius);

}  // namespace vg::detail
