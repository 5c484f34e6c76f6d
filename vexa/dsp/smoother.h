// A one-pole glide towards a target, snapping onto it once close, so that a
// settled value is exactly the target and costs nothing to compare.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "vexa/dsp/portable_math.h"

namespace vexa::dsp {

// One-pole coefficient for a time constant in milliseconds at a rate.
inline double onePoleCoefficient(double milliseconds, double sampleRate) {
  return 1.0 - portable::exp(-1000.0 / (milliseconds * sampleRate));
}

struct Smoother {
  float coef = 1.0f;  // 1 before activation: a step reaches the target at once
  float current = 0.0f;
  float target = 0.0f;

  float step() {
    current = current + (target - current) * coef;
    if (std::fabs(target - current) < 0.0001f) current = target;
    return current;
  }

  void jump() { current = target; }

  // The next n steps. Settled on its target (every bit, finite), a step
  // leaves the value as it is, so that costs no arithmetic.
  void steps(float* out, std::uint32_t n) {
    if (settled()) {
      std::fill_n(out, n, current);
      return;
    }
    for (std::uint32_t i = 0; i < n; ++i) out[i] = step();
  }

  bool settled() const {
    return std::bit_cast<std::uint32_t>(current) == std::bit_cast<std::uint32_t>(target) &&
           std::isfinite(current) && std::isfinite(coef);
  }
};

}  // namespace vexa::dsp
