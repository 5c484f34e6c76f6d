// The pieces of the spectrum traces' transform: a periodic Hann window,
// single-precision twiddle factors and an in-place radix-2
// decimation-in-time transform. Sizes are powers of two; nothing here
// allocates.
#pragma once

#include <cstddef>
#include <span>

namespace kit::ui::fft {

struct Complex {
  float re = 0;
  float im = 0;
};

// window[i] = 0.5 - 0.5 cos(2 pi i / n), n = window.size(): periodic, so
// that its coherent gain is exactly one half.
void fillHannWindow(std::span<float> window);

// twiddles[j] = (cos, sin)(-2 pi j / n) for j < n / 2, with n =
// 2 * twiddles.size(), computed in single precision.
void fillTwiddles(std::span<Complex> twiddles);

// i with its lowest `bits` bits in reverse order.
std::size_t reverseBits(std::size_t i, unsigned bits);

// data[reverseBits(i)] = (samples[i] * window[i], 0) for every i: the
// windowed samples in the order the butterflies take them. The three have
// the same power-of-two size.
void placeWindowed(std::span<const float> samples, std::span<const float> window, std::span<Complex> data);

// The butterflies of the forward transform on data already placed in
// bit-reversed order. The twiddle for span b and index j is
// twiddles[j * n / b]; twiddles.size() must be data.size() / 2.
void transformReordered(std::span<Complex> data, std::span<const Complex> twiddles);

}  // namespace kit::ui::fft
