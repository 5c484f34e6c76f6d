#include "kit/glyph/draw_mark.h"

#include "kit/draw/draw_helpers.h"
#include "kit/glyph/trace_path.h"
#include "kit/glyph/vg_pen.h"
#include "platform/vg/vg.h"

namespace kit::glyph {

void drawMark(vg::Context& context, Mark mark, Box box, vg::Color colour, float glow) {
  context.save();
  context.beginPath();
  VgPen pen(context);
  tracePath(mark, box, pen);
  context.lineCap(vg::LineCap::Round);
  context.lineJoin(vg::LineJoin::Round);
  ui::glowStroke(context, colour, box.width * 0.08f, glow);
  context.restore();
}

}  // namespace kit::glyph
