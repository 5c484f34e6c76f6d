// Moves bands into the lane layout of the kernels and back: band slot s of a
// LaneState takes lanes 2s (left) and 2s + 1 (right). Lanes of unused slots
// get a copy of slot 0, so they compute finite numbers that nobody reads.
#pragma once

#include "vexa/dsp/band.h"
#include "vexa/dsp/lanes/lane_state.h"

namespace vexa::dsp::lanes {

// Taps of the first band channel's stages (all stages of one size share them).
void copyTaps(const BandChannel& channel, HalfbandTaps& taps);

// `used` slots, 1 .. W / 2. The oversampling memory moves only with
// `oversampled`: without HQ it is neither read nor touched.
template <int W>
void gather(Band* const* bands, int used, bool oversampled, LaneState<W>& s);
template <int W>
void scatter(const LaneState<W>& s, Band* const* bands, int used, bool oversampled);

}  // namespace vexa::dsp::lanes
