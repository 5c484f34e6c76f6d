// The drawing interface a mark is traced onto: one pen draws with the
// vector-graphics layer, another writes SVG path text.
#pragma once

namespace kit::glyph {

struct Point {
  float x = 0, y = 0;
};

// A rectangle a mark's unit box is mapped onto.
struct Box {
  float x = 0, y = 0, width = 0, height = 0;
};

class Pen {
 public:
  virtual ~Pen() = default;
  virtual void moveTo(Point end) = 0;
  virtual void lineTo(Point end) = 0;
  virtual void quadTo(Point control, Point end) = 0;
  virtual void cubicTo(Point control1, Point control2, Point end) = 0;
};

}  // namespace kit::glyph
