// One half-band FIR stage of the oversampling: a factor of two up or down.
// Sums run in double from the newest sample backwards and are rounded to
// float once, so every build computes the same bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "vexa/dsp/halfband_design.h"

namespace vexa::dsp {

template <std::size_t N>
class HalfbandStage {
  static_assert(N % 2 == 1, "a half-band filter has an odd number of taps");

 public:
  static constexpr std::size_t kTaps = N;
  static constexpr std::size_t kLine = N + 1;

  HalfbandStage() { designHalfband(taps_); }

  void push(float x) {
    position_ = (position_ + 1) % kLine;
    samples_[position_] = x;           // the line
    samples_[kLine + position_] = x;   // its mirror, right behind it
  }

  // Sum over the N samples ending o places before the newest. The mirror
  // makes that window one straight run through memory.
  float evaluate(std::size_t o) const {
    const float* s = &samples_[kLine + position_ - o];
    double acc = 0.0;
    for (std::size_t k = 0; k < N; ++k) acc += taps_[k] * static_cast<double>(*(s - k));
    return static_cast<float>(acc);
  }

  // One sample in, two out at twice the rate (zero stuffing; the factor two
  // restores the level the zeros take away).
  std::pair<float, float> upsample(float x) {
    push(x);
    push(0.0f);
    const float first = 2.0f * evaluate(1);
    const float second = 2.0f * evaluate(0);
    return {first, second};
  }

  // Two samples in, one out at half the rate.
  float downsample(float a, float b) {
    push(a);
    const float y = evaluate(0);
    push(b);
    return y;
  }

  void clear() {
    samples_.fill(0.0f);
    position_ = 0;
  }

  const std::array<double, N>& taps() const { return taps_; }
  // Sample pushed `age` pushes ago (0 = the newest), for moving the memory
  // in and out of the vector kernels.
  float history(std::size_t age) const { return samples_[kLine + position_ - age]; }
  // Replaces the memory: newestFirst[age] for age 0..N.
  void setHistory(const float* newestFirst) {
    position_ = N;
    for (std::size_t age = 0; age < kLine; ++age) {
      samples_[N - age] = newestFirst[age];
      samples_[kLine + N - age] = newestFirst[age];
    }
  }

 private:
  std::array<double, N> taps_{};
  std::array<float, 2 * kLine> samples_{};  // line, then mirror
  std::uint64_t position_ = 0;
};

}  // namespace vexa::dsp
