#include "vexa/dsp/band.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vexa/dsp/portable_math.h"

namespace vexa::dsp {

void Band::design(double low, double high, double sampleRate) {
  // The two edges may cross: the smaller always acts as the lower one.
  const double limit = 0.45 * sampleRate;
  const double a = std::min(limit, std::min(low, high));
  const double b = std::min(limit, std::max(low, high));
  if (a == lowEdge && b == highEdge) return;
  lowEdge = a;
  highEdge = b;
  for (BandChannel& c : channels) {
    c.input.design(a, b, sampleRate);
    c.harmonics.design(a, b, sampleRate);
  }
  tone.coef = static_cast<float>(portable::exp(-2.0 * std::numbers::pi * std::sqrt(a * b) / sampleRate));
}

}  // namespace vexa::dsp
