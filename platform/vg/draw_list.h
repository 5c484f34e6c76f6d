#pragma once
// What a frame draws, in order, before any of it reaches GL: the vertices,
// one paint record per distinct paint, and the calls. Consecutive plain
// triangle calls that share program, image, blending and scissor are merged
// into one, so a run of boxes and texts costs a single GL draw.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/vg/vertex.h"
#include "platform/vg/vg.h"

namespace vg::detail {

// How the fragments of a call are coloured.
enum class Shading : std::uint8_t { Solid, Gradient, Image, Text };

struct BlendState {
  Blend srcRgb = Blend::One, dstRgb = Blend::OneMinusSrcAlpha;
  Blend srcAlpha = Blend::One, dstAlpha = Blend::OneMinusSrcAlpha;
  bool operator==(const BlendState&) const = default;
};

// A scissor box in framebuffer pixels, origin top-left; off when !enabled.
struct ScissorBox {
  bool enabled = false;
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ScissorBox&) const = default;
};

// The pixels inside both boxes; a box that is off lets every pixel through.
inline ScissorBox intersect(const ScissorBox& a, const ScissorBox& b) {
  if (!a.enabled) return b;
  if (!b.enabled) return a;
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {true, x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The smallest box around both; a box that is off holds nothing here.
inline ScissorBox unite(const ScissorBox& a, const ScissorBox& b) {
  if (!a.enabled) return b;
  if (!b.enabled) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {true, x0, y0, x1 - x0, y1 - y0};
}

// The paint of a call as the shaders read it: 5 texels of 4 floats.
//  0, 1: pixels to paint space (a b c d, e f _ _)
//  2: inner colour, premultiplied   3: outer colour, premultiplied
//  4: gradient: t = clamp((radial * |p| + linear * p.x - start) * scale)
struct PaintRecord {
  std::array<float, 20> v{};
  bool operator==(const PaintRecord&) const = default;
};
inline constexpr int kRecordTexels = 5;

enum class CallType : std::uint8_t {
  Triangles,      // drawn as they are
  StencilFill,    // fan into the stencil, fringe outside, cover inside
  StencilStroke,  // each pixel once: interior, then edges, then stencil cleared
  // Interior triangles that never overlap drawn directly, marking the
  // stencil; then the fringe where they did not draw, each pixel once.
  InteriorThenFringe,
};

struct DrawCall {
  CallType type = CallType::Triangles;
  Shading shading = Shading::Solid;
  int image = 0;  // image handle (Image), 0 otherwise; the atlas for Text
  BlendState blend;
  ScissorBox scissor;
  // Ranges of the list's indices (three per triangle).
  int first = 0, count = 0;              // Triangles and StencilStroke: everything; fills: interior
  int fringeFirst = 0, fringeCount = 0;  // StencilFill, InteriorThenFringe
  int coverFirst = 0, coverCount = 0;    // StencilFill
};

class DrawList {
 public:
  void clear();

  // The record's index; an identical record to the previous one is shared.
  std::uint32_t addRecord(const PaintRecord& r);

  std::vector<Vertex>& vertices() { return vertices_; }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  Mesh mesh() { return {vertices_, indices_}; }
  const std::vector<PaintRecord>& records() const { return records_; }
  const std::vector<DrawCall>& calls() const { return calls_; }

  // Adds a call; a Triangles call directly after a compatible one whose
  // indices end where this one's begin is folded into it.
  void add(const DrawCall& call);

 private:
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<PaintRecord> records_;
  std::vector<DrawCall> calls_;
};

}  // namespace vg::detail
