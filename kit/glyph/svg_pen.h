// A pen that writes SVG path text: "M 0.00 0.00 L 10.00 0.00 ...", control
// points first, end point last, two decimals, single spaces throughout.
#pragma once

#include <string>

#include "kit/glyph/pen.h"

namespace kit::glyph {

class SvgPen final : public Pen {
 public:
  void moveTo(Point end) override;
  void lineTo(Point end) override;
  void quadTo(Point control, Point end) override;
  void cubicTo(Point control1, Point control2, Point end) override;

  const std::string& text() const { return text_; }

 private:
  void command(char letter);
  void point(Point p);

  std::string text_;
};

// x with two decimals as printf's "%.2f" gives it in the classic locale,
// whatever locale the process runs in.
std::string formatFixed(double x, int decimals);

}  // namespace kit::glyph
