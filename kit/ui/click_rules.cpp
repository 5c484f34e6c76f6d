#include "kit/ui/click_rules.h"

#include <cmath>

namespace kit::ui {

bool ClickCounter::press(double now, Point p) {
  const bool isDouble = now - lastTime_ < kInterval && std::fabs(p.x - last_.x) < kDistance &&
                        std::fabs(p.y - last_.y) < kDistance;
  lastTime_ = isDouble ? -1 : now;
  last_ = p;
  return isDouble;
}

}  // namespace kit::ui
