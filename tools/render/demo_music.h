// The tool's built-in input: eight seconds of music (kick, snare, hats, a
// bass line and a chord pad, four bars at 120 beats per minute) made from
// nothing but arithmetic, the same on every run, so --demo needs no file.
#pragma once

#include "tools/host/run.h"

namespace render {

inline constexpr int kDemoSampleRate = 48000;
inline constexpr double kDemoSeconds = 8.0;
// Peak of the mix, leaving room for what an effect adds.
inline constexpr float kDemoPeak = 0.5f;

// Stereo, kDemoSeconds long at the given rate.
host::Signal demoMusic(int sampleRate = kDemoSampleRate);

}  // namespace render
