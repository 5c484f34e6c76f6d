#pragma once
// One vertex of every triangle the layer draws, in framebuffer pixels.
//
// Coverage is the product of two ramps, clamp(e0 - |d0|, 0, 1) and
// clamp(e1 - |d1|, 0, 1), interpolated across the triangle: d0 runs across a
// stroke or a fill's fringe, d1 along a stroke towards a butt or square end.
// Solid interiors carry e = 1, d = 0.

#include <cstdint>

namespace vg::detail {

struct Vertex {
  float x, y;          // pixels, origin top-left
  float u, v;          // glyph atlas texel (text only)
  float e0, d0, e1, d1;  // coverage ramps
  std::uint32_t record;  // index of the paint record
};

inline Vertex solidVertex(float x, float y, std::uint32_t record) {
  return {x, y, 0, 0, 1, 0, 1, 0, record};
}

}  // namespace vg::detail
