// Moves bands into the lane layout of the kernels and back: band slot s of a
// LaneState takes lanes 2s (left) and 2s + 1 (right). Lanes of unused slots
// get a copy of slot 0, so they compute finite numbers that nobody reads.
#pragma once

#include "vexa/dsp/band.h"
#include "vexa/dsp/lanes/lane_state.h"

namespace vexa::dsp::lanes {

// Taps of the first band channel's stages (all stages of one size share them).
void copyTaps(const BandChannel& channel, HalfbandTaps& taps);

// `used` slots, 1 .. W / 2. gather takes the bands' settings and signal
// memory, scatter gives the memory back; the oversampling memory moves only
// with `oversampled` (without HQ it is neither read nor touched), straight
// between the bands' stages and the history rows of the scratch's packed
// arrays, which the kernel reads and leaves current.
template <int W>
void gather(Band* const* bands, int used, bool oversampled, LaneState<W>& s, LaneScratch<W>& m);
template <int W>
void scatter(const LaneState<W>& s, const LaneScratch<W>& m, Band* const* bands, int used,
             bool oversampled);
// Only the settings (coefficients and the call's parameters), for lanes
// that already hold these bands' memory.
template <int W>
void gatherSettings(Band* const* bands, int used, LaneState<W>& s);

}  // namespace vexa::dsp::lanes
