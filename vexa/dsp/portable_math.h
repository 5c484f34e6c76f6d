// The engine's own elementary functions. The C libraries of different
// platforms round the last bits of tanh, exp, sin and cos differently, and
// those bits reach the output through the filter coefficients and the
// harmonic curve. These use IEEE additions, multiplications and divisions
// only, in a fixed order (the build forbids contraction into fused
// multiply-adds), so every platform computes the same bits.
#pragma once

namespace vexa::dsp::portable {

// Single-precision hyperbolic tangent, within an ulp or so: the harmonic
// generator's curve. The vector kernels compute the very same operations
// lane by lane for |x| <= 3 (lane_kernel.h), so this is their reference.
float tanh(float x);

// Double-precision e^x, within about an ulp.
double exp(double x);

// Double-precision sine and cosine, within about an ulp for |x| below
// 1.6e6 (filter design needs angles up to a few dozen radians).
double sin(double x);
double cos(double x);

}  // namespace vexa::dsp::portable
