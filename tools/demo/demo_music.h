// The tools' built-in music: eight seconds (kick, snare, hats, a bass line
// and a chord pad, four bars at 120 beats per minute) made from nothing but
// arithmetic, the same on every run, so vexa-render --demo needs no file and
// vexa-editor's spectra move without one.
#pragma once

#include "tools/host/run.h"

namespace demo {

inline constexpr int kSampleRate = 48000;
inline constexpr double kSeconds = 8.0;
// Peak of the mix, leaving room for what an effect adds.
inline constexpr float kPeak = 0.5f;

// Stereo, kSeconds long at the given rate.
host::Signal music(int sampleRate = kSampleRate);

}  // namespace demo
