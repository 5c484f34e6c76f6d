// The untouched input on its way to the output: delayed to line up with the
// oversampled harmonics, with the Mix and Delta glides that weigh it.
#pragma once

#include <cstdint>
#include <vector>

#include "vexa/dsp/smoother.h"

namespace vexa::dsp {

struct DryPath {
  Smoother mix;
  Smoother dryGain;  // 0 while Delta is on: only what is added is heard
  std::vector<float> delayLeft = std::vector<float>(1, 0.0f);
  std::vector<float> delayRight = std::vector<float>(1, 0.0f);
  std::uint32_t delay = 0;
  std::uint64_t writeIndex = 0;

  // Sizes the lines (the only allocation, outside the audio thread).
  void prepare(double sampleRate, std::uint32_t maxDelay);
  // Smoothers onto their targets, lines silent.
  void clear();

  std::uint64_t lineLength() const { return delayLeft.size(); }
};

}  // namespace vexa::dsp
