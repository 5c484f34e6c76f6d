// A pen that adds the mark's segments to the current path of a drawing
// context.
#pragma once

#include "kit/glyph/pen.h"

namespace vg {
class Context;
}

namespace kit::glyph {

class VgPen final : public Pen {
 public:
  explicit VgPen(vg::Context& context) : context_(context) {}
  void moveTo(Point end) override;
  void lineTo(Point end) override;
  void quadTo(Point control, Point end) override;
  void cubicTo(Point control1, Point control2, Point end) override;

 private:
  vg::Context& context_;
};

}  // namespace kit::glyph
