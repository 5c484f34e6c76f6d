// Peak and RMS levels of signals, and of what a plug-in added to one.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace render {

struct Level {
  double peak = 0.0;  // largest magnitude of any sample
  double rms = 0.0;   // over every sample of every channel
};

// Collects samples a run at a time, so that a signal of any length is
// measured as it passes. NaN and infinite samples are left out: one of them
// would make the whole level meaningless, and the reader counts them apart.
class Meter {
 public:
  void add(const float* samples, std::size_t n) {
    addEach(n, [samples](std::size_t i) { return static_cast<double>(samples[i]); });
  }
  // The difference out - dry of two runs of samples.
  void addDifference(const float* out, const float* dry, std::size_t n) {
    addEach(n, [out, dry](std::size_t i) { return static_cast<double>(out[i]) - dry[i]; });
  }
  Level level() const;

 private:
  // Four running sums instead of one, so that a run of samples is not held
  // up by each addition waiting for the one before it.
  template <class Sample>
  void addEach(std::size_t n, Sample sample) {
    double sums[4] = {0.0, 0.0, 0.0, 0.0};
    double peak = peak_;
    std::uint64_t finite = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = sample(i);
      if (!std::isfinite(x)) continue;
      const double magnitude = std::fabs(x);
      peak = magnitude > peak ? magnitude : peak;
      sums[i & 3] += x * x;
      ++finite;
    }
    peak_ = peak;
    sum_ += (sums[0] + sums[1]) + (sums[2] + sums[3]);
    count_ += finite;
  }

  double peak_ = 0.0;
  double sum_ = 0.0;
  std::uint64_t count_ = 0;
};

// "-6.02 dBFS", "+1.20 dBFS" or "-inf dBFS".
std::string dbfs(double linear);

// How many decibels a lies above b (negative: below); both above 0.
double decibelsOver(double a, double b);

}  // namespace render
