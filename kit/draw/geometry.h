// Points and boxes of the editor in logical units (the editor at zoom 1),
// shared by the drawing helpers and the widgets they draw.
#pragma once

namespace kit::ui {

struct Point {
  float x = 0;
  float y = 0;
};

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  // Half-open on the right and bottom, so neighbours never share a point.
  bool contains(Point p) const {
    return x <= p.x && p.x < x + width && y <= p.y && p.y < y + height;
  }
};

}  // namespace kit::ui
