#include "kit/ui/stage/frequency_axis.h"

#include <cmath>

namespace kit::ui {
namespace {

// Into 0 .. 1; a NaN (a frequency of NaN) goes to 0 rather than through.
double unit(double t) { return !(t > 0) ? 0 : t > 1 ? 1 : t; }

// ln(1000), the width of the axis in natural-log units, in single precision.
const float kAxisLog = std::log(1000.0f);

}  // namespace

float frequencyToX(Rect area, double hz) {
  const double t = unit(std::log(hz / kAxisLowHz) / static_cast<double>(kAxisLog));
  return area.x + area.width * static_cast<float>(t);
}

double xToFrequency(Rect area, float x) {
  const double t = area.width > 0 ? unit((x - area.x) / area.width) : 0;
  return kAxisLowHz * std::pow(kAxisHighHz / kAxisLowHz, t);
}

float levelToY(Rect area, float dB) {
  const double t = unit((static_cast<double>(dB) - kFloorDb) / -kFloorDb);
  return area.y + area.height - area.height * static_cast<float>(t);
}

}  // namespace kit::ui
