#include "kit/glyph/trace_path.h"

namespace kit::glyph {

void tracePath(Mark mark, Box box, Pen& pen) {
  const auto map = [&box](float u, float v) {
    return Point{box.x + box.width * u, box.y + box.height * v};
  };
  for (const PathOp& op : mark) {
    switch (static_cast<PathKind>(op.kind)) {
      case PathKind::MoveTo:
        pen.moveTo(map(op.x, op.y));
        break;
      case PathKind::LineTo:
        pen.lineTo(map(op.x, op.y));
        break;
      case PathKind::QuadTo:
        pen.quadTo(map(op.c1x, op.c1y), map(op.x, op.y));
        break;
      case PathKind::CubicTo:
        pen.cubicTo(map(op.c1x, op.c1y), map(op.c2x, op.c2y), map(op.x, op.y));
        break;
      default:
        break;
    }
  }
}

}  // namespace kit::glyph
