// Deterministic test signals: white noise and a music-like mix of notes,
// drum hits and silence, the same on every run and every machine.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace enginetest {

// A small xorshift generator: its sequence is fixed, unlike the standard
// distributions, whose output may differ between library versions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // Uniform in [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

struct Stereo {
  std::vector<float> left;
  std::vector<float> right;
  std::size_t size() const { return left.size(); }
};

// Independent full-scale noise on each channel, in [-1, 1).
inline Stereo noise(std::size_t frames, std::uint64_t seed, float level = 1.0f) {
  Random r(seed);
  Stereo s{std::vector<float>(frames), std::vector<float>(frames)};
  for (std::size_t i = 0; i < frames; ++i) {
    s.left[i] = level * static_cast<float>(r.uniform(-1.0, 1.0));
    s.right[i] = level * static_cast<float>(r.uniform(-1.0, 1.0));
  }
  return s;
}

// Notes with harmonics and decaying envelopes, a kick-like falling sine,
// short noise bursts and stretches of true silence, slightly different on
// the two channels.
inline Stereo music(std::size_t frames, double rate, std::uint64_t seed) {
  Random r(seed);
  Stereo s{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
  std::size_t t = 0;
  while (t < frames) {
    const std::size_t length = static_cast<std::size_t>(rate * r.uniform(0.02, 0.12));
    const int kind = r.below(4);
    const double f0 = 55.0 * std::pow(2.0, r.uniform(0.0, 5.0));
    const double level = r.uniform(0.05, 0.9);
    const double pan = r.uniform(0.3, 1.0);
    for (std::size_t i = 0; i < length && t + i < frames; ++i) {
      const double time = static_cast<double>(i) / rate;
      double v = 0.0;
      if (kind == 0) {  // a note with four harmonics
        const double env = std::exp(-time * 12.0) * std::min(1.0, time * 400.0);
        for (int h = 1; h <= 4; ++h) v += std::sin(2.0 * 3.141592653589793 * f0 * h * time) / h;
        v *= env;
      } else if (kind == 1) {  // kick: a sine falling in pitch
        v = std::sin(2.0 * 3.141592653589793 * (50.0 * time + 200.0 * (1.0 - std::exp(-time * 30.0)) / 30.0)) *
            std::exp(-time * 20.0);
      } else if (kind == 2) {  // hat: a burst of noise
        v = r.uniform(-1.0, 1.0) * std::exp(-time * 60.0);
      }  // kind 3: silence
      s.left[t + i] = static_cast<float>(level * v);
      s.right[t + i] = static_cast<float>(level * pan * v);
    }
    t += length;
  }
  return s;
}

}  // namespace enginetest
