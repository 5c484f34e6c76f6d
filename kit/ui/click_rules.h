// Where a primary press lands among the window's own rules: the size grip
// in the bottom-right corner, and double clicks told from single presses.
#pragma once

#include "kit/ui/widget.h"

namespace kit::ui {

// The grip is this square (logical units) in the editor's bottom-right corner.
inline constexpr float kGripSize = 16;

constexpr bool inSizeGrip(Point p, float width, float height) {
  return p.x >= width - kGripSize && p.x < width && p.y >= height - kGripSize && p.y < height;
}

// Two primary presses make a double click when the second comes within
// kInterval seconds of the first and within kDistance logical units of it on
// both axes. The press that completes a double click starts nothing, so a
// third press in place is single again.
class ClickCounter {
 public:
  static constexpr double kInterval = 0.35;
  static constexpr float kDistance = 4;

  // A primary press at now (seconds) at p; true when it is a double click.
  bool press(double now, Point p);

 private:
  double lastTime_ = -1;
  Point last_{};
};

}  // namespace kit::ui
