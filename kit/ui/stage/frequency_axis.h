// The stage's two axes, shared by the spectrum traces and the frequency
// lines so that a line sits exactly on the peak it marks: frequency runs
// logarithmically from 20 Hz at the left to 20 kHz at the right, level from
// -84 dB at the bottom to 0 dB at the top.
#pragma once

#include "kit/ui/widget.h"

namespace kit::ui {

inline constexpr double kAxisLowHz = 20;
inline constexpr double kAxisHighHz = 20000;
inline constexpr float kFloorDb = -84;

// x of a frequency; frequencies outside the axis sit on its edges.
float frequencyToX(Rect area, double hz);
// The frequency at x; x outside the area gives the axis' ends.
double xToFrequency(Rect area, float x);
// y of a level in dB; levels outside 0 .. -84 sit on the top or bottom edge.
float levelToY(Rect area, float dB);

}  // namespace kit::ui
