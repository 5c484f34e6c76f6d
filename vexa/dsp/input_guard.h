// Keeps samples the engine cannot use out of its memory. A sample that is
// not a number, infinite, or so large that filtering it could overflow a
// float would stay in every filter, generator and delay line it reached and
// turn all later output into NaN; it is taken as silence instead, on the dry
// path as in the bands. Usable samples pass untouched.
#pragma once

#include <cstdint>

namespace vexa::dsp {

// The largest usable magnitude, 2^32 (about +193 dB over full scale). No
// stage of the engine gains more than a few hundred times, so a signal up
// to this level stays far below the float range everywhere inside.
inline constexpr float kLargestUsableSample = 4294967296.0f;

inline bool usableSample(float x) {
  // False for NaN too: every comparison with it fails.
  return x <= kLargestUsableSample && x >= -kLargestUsableSample;
}

// Whether all n samples of both channels are usable: the check on every
// block, so it reads them once with wide compares and no branch per
// sample. It may say no for two usable samples just below the limit.
bool allUsable(const float* left, const float* right, std::uint32_t n);

// out[i] = in[i] where usable, else +0.
void zeroUnusable(const float* in, float* out, std::uint32_t n);

}  // namespace vexa::dsp
