// Known signals written into a real sample ring, as the engine writes them.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "kit/base/signal_ring.h"

namespace stagetest {

// n samples of a sine continuing the ring's sample numbering, so that
// consecutive writes join without a jump.
inline void writeSine(kit::SignalRing& ring, double hz, std::size_t n, double amplitude = 1) {
  const std::uint64_t start = ring.count();
  const double rate = ring.sampleRate();
  ring.write(n, [&](std::size_t i) {
    const double t = static_cast<double>(start + i) / rate;
    return static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * t));
  });
}

inline void writeSilence(kit::SignalRing& ring, std::size_t n) {
  ring.write(n, [](std::size_t) { return 0.0f; });
}

// Deterministic white noise, uniform in [-amplitude, amplitude].
inline void writeNoise(kit::SignalRing& ring, std::size_t n, float amplitude, std::uint32_t seed) {
  std::uint32_t state = seed;
  ring.write(n, [&](std::size_t) {
    state = state * 1664525u + 1013904223u;
    return amplitude * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
  });
}

}  // namespace stagetest
