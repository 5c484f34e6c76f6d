// Coefficients of a linear-phase half-band low-pass (cut at a quarter of the
// rate it runs at), windowed with a Kaiser window of shape 8 and normalised
// to unity gain at 0 Hz.
#pragma once

#include <span>

namespace vexa::dsp {

// The modified Bessel function of the first kind, order 0, as the 31-term
// power series summed term by term.
double besselI0(double x);

// taps.size() must be odd.
void designHalfband(std::span<double> taps);

}  // namespace vexa::dsp
