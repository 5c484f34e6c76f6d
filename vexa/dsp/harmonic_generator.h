// Turns a band's signal into new harmonics: an even curve (|v|, a full-wave
// fold) blended with an odd one (a soft clip minus the straight line) on the
// signal normalised by its own peak, so the shape does not depend on level.
// Punch weighs the result towards attacks or tails from how far the peak
// runs ahead of its smoothed copy.
#pragma once

#include <algorithm>
#include <cmath>

#include "vexa/dsp/portable_math.h"

namespace vexa::dsp {

// tanh(3) in single precision: the curve is divided by it on every sample,
// and taking it once gives the same bits.
float tanhOfThree();

struct HarmonicGenerator {
  float dcCoef = 0.999f;
  float dcIn = 0.0f;
  float dcOut = 0.0f;
  float character = 0.0f;  // 0 = even curve only, 1 = odd curve only
  float punch = 0.0f;      // -1 = on the attacks, +1 = in the tails
  float peak = 0.0f;
  float slow = 0.0f;
  float peakDecay = 0.0f;
  float slowCoef = 0.0f;

  // At the rate the generator runs at (four times the host rate in HQ), so
  // the time constants in milliseconds stay the same in both modes.
  void prepare(double rate);

  void clear() {
    peak = 0.0f;
    slow = 0.0f;
    dcIn = 0.0f;
    dcOut = 0.0f;
  }

  // A generator that has heard nothing since it was cleared is set as if it
  // always had heard silence: its DC blocker then holds the curve's constant
  // for silence at the current Character and Punch, and its first samples
  // carry no step (silence in, silence out).
  void settleIfUnheard() {
    if (peak != 0.0f || dcOut != 0.0f) return;
    HarmonicGenerator rest = *this;
    rest.dcIn = 0.0f;
    dcIn = rest.generate(0.0f);
  }

  float generate(float x) {
    peak = std::max(peakDecay * peak, std::fabs(x));
    slow = slow + (peak - slow) * slowCoef;
    const float m = std::max(0.01f, peak);
    const float v = x / m;
    const float even = std::fabs(v) - 0.6366f;
    const float odd = 2.0f * (portable::tanh(3.0f * v) / tanhOfThree() - v);
    float d = 0.0f;  // near 1 on a fresh attack, 0 while the level holds or falls
    if (peak > 0.01f) d = std::clamp((peak - slow) / peak, 0.0f, 1.0f);
    const float g = punch < 0.0f ? 1.0f + punch * (1.0f - d) : 1.0f - punch * d;
    const float y = (even + (odd - even) * character) * m * g;
    const float out = y - dcIn + dcCoef * dcOut;
    dcIn = y;
    dcOut = out;
    return out;
  }
};

}  // namespace vexa::dsp
