// What the tests know of the gain-and-delay test module: its id, its
// parameters and how it turns them into sound.
#pragma once

#include <clapabi/clapabi.h>

#include <cmath>

namespace render_test {

inline constexpr const char* kGainDelayId = "test.render.gain-delay";
inline constexpr clapabi::Id kGainId = 7;   // "Gain", -24 to +24 dB
inline constexpr clapabi::Id kDelayId = 9;  // "Delay", 0 to 1000 samples, stepped

// The factor the module multiplies by for a gain in dB.
inline float gainFactor(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

}  // namespace render_test
