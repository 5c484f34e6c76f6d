#pragma once
// One vertex of every triangle the layer draws, in framebuffer pixels.
//
// Coverage is the product of two ramps, clamp(e0 - |d0|, 0, 1) and
// clamp(e1 - |d1|, 0, 1), interpolated across the triangle: d0 runs across a
// stroke or a fill's fringe, d1 along a stroke towards a butt or square end.
// Solid interiors carry e = 1, d = 0.

#include <cstdint>
#include <initializer_list>
#include <vector>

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

// Where tessellation writes: vertices, and triangles as index triples into
// them, so corners that two triangles share are shaded once.
struct Mesh {
  std::vector<Vertex>& vertices;
  std::vector<std::uint32_t>& indices;

  std::uint32_t add(const Vertex& v) {
    vertices.push_back(v);
    return static_cast<std::uint32_t>(vertices.size() - 1);
  }
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
  int indexCount() const { return static_cast<int>(indices.size()); }
};

}  // namespace vg::detail
