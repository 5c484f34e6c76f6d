// What follows the bands on every frame: the width spread of what is added
// (cancelling in a mono sum), the delayed dry input, Mix and Delta.
#pragma once

#include <cstdint>

#include "vexa/dsp/biquad.h"
#include "vexa/dsp/dry_path.h"
#include "vexa/dsp/smoother.h"

namespace vexa::dsp {

struct OutputStage {
  Smoother width;
  Biquad widthFilter;  // splits what is added at 1200 Hz: lows one side, highs the other
  DryPath dryPath;

  // One frame: the bands' sums per channel and the frame's input in, the
  // output out. The inputs are taken by value, so outputs may alias them.
  void frame(float sumL, float sumR, float inL, float inR, float& outL, float& outR) {
    const float mid = (sumL + sumR) * 0.5f;
    const float y = widthFilter.run(mid);
    const float w = width.step();
    const float m = dryPath.mix.step();
    const float g = dryPath.dryGain.step();
    const float side = (2.0f * y - mid) * w;

    const std::uint64_t length = dryPath.lineLength();
    dryPath.writeIndex = (dryPath.writeIndex + 1) % length;
    const std::uint64_t read = (length - dryPath.delay + dryPath.writeIndex) % length;
    dryPath.delayLeft[dryPath.writeIndex] = inL;
    const float dryL = dryPath.delayLeft[read];
    dryPath.delayRight[dryPath.writeIndex] = inR;
    const float dryR = dryPath.delayRight[read];

    float left = sumL + dryL + side;
    float right = sumR + dryR - side;
    if (m != 1.0f || g != 1.0f) {
      left = (left - dryL) * m + g * dryL;
      right = (right - dryR) * m + g * dryR;
    }
    outL = left;
    outR = right;
  }

  static constexpr std::uint32_t kMaxBlock = 256;

  // n frames (at most kMaxBlock) at once, the same arithmetic as n calls of
  // frame(). Null sums: every band sum is +0 throughout (all bands at rest).
  void run(const float* sumL, const float* sumR, const float* inL, const float* inR,
           float* outL, float* outR, std::uint32_t n);
};

}  // namespace vexa::dsp
