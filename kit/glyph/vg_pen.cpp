#include "kit/glyph/vg_pen.h"

#include "platform/vg/vg.h"

namespace kit::glyph {

void VgPen::moveTo(Point end) { context_.moveTo(end.x, end.y); }

void VgPen::lineTo(Point end) { context_.lineTo(end.x, end.y); }

void VgPen::quadTo(Point control, Point end) { context_.quadTo(control.x, control.y, end.x, end.y); }

void VgPen::cubicTo(Point control1, Point control2, Point end) {
  context_.bezierTo(control1.x, control1.y, control2.x, control2.y, end.x, end.y);
}

}  // namespace kit::glyph
