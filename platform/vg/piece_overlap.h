#pragma once
// Which convex pieces of a mesh may share pixels with another piece.
//
// A translucent stroke must blend every pixel once, which the stencil
// passes guarantee at a price. Most of a stroke is a strip of quads that
// meet edge to edge and touch nothing else: GL's rasterisation rules give
// each pixel of such a strip to exactly one triangle, so those quads can be
// drawn directly and only the rest (joins, crossings, tight turns) needs
// the stencil. What the rest draws is unchanged, since no directly drawn
// quad covers any of its pixels.
//
// Pieces are tested in pixels with a margin, so that snapping vertices to
// the rasteriser's sub-pixel grid cannot make separated pieces touch or a
// convex quad fold.

#include <cstdint>
#include <vector>

#include "platform/vg/affine.h"

namespace vg::detail {

struct Piece {
  int first = 0, count = 0;    // its triangles: a range of the mesh's indices
  int corner0 = 0, corners = 0;  // its convex outline, in order, in the corner list
  // A strip quad (corners left start, right start, right end, left end)
  // whose start edge is the end edge of this earlier piece, at the very
  // same positions; -1 when it has none.
  int follows = -1;
  bool shared = false;  // known to need the stencil whatever it touches (joins, caps)
};

// Room to spare, in pixels, between pieces that count as apart and inside
// a quad that counts as convex: well above the rasteriser's sub-pixel step.
inline constexpr float kPieceMargin = 1.0f / 64.0f;

// Marks `shared` for every piece that may share a pixel with another piece
// (or cannot be shown not to): overlapping outlines, outlines closer than
// the margin, and strip neighbours that do not meet as a convex quad on
// either side of their common edge.
void markSharedPieces(std::vector<Piece>& pieces, const std::vector<Vec2>& corners);

// Rewrites the index range [first, first + count) so that the triangles of
// pieces not marked shared come first, each group in its original order;
// returns how many indices the unshared group has.
int putUnsharedFirst(const std::vector<Piece>& pieces, std::vector<std::uint32_t>& indices, int first,
                     int count);

// Exposed for tests.
bool convexWithMargin(const Vec2* p, int n);
bool apartWithMargin(const Vec2* a, int na, const Vec2* b, int nb);

}  // namespace vg::detail
