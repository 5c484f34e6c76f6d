#include "kit/ui/stage/fft.h"

#include <cmath>
#include <numbers>

namespace kit::ui::fft {

void fillHannWindow(std::span<float> window) {
  const double n = static_cast<double>(window.size());
  for (std::size_t i = 0; i < window.size(); ++i) {
    const double phase = 2 * std::numbers::pi * static_cast<double>(i) / n;
    window[i] = static_cast<float>(0.5 - 0.5 * std::cos(phase));
  }
}

void fillTwiddles(std::span<Complex> twiddles) {
  const float n = static_cast<float>(2 * twiddles.size());
  for (std::size_t j = 0; j < twiddles.size(); ++j) {
    const float angle = -2.0f * std::numbers::pi_v<float> * static_cast<float>(j) / n;
    twiddles[j] = {std::cos(angle), std::sin(angle)};
  }
}

std::size_t reverseBits(std::size_t i, unsigned bits) {
  std::size_t r = 0;
  for (unsigned b = 0; b < bits; ++b) {
    r = (r << 1) | (i & 1);
    i >>= 1;
  }
  return r;
}

void placeWindowed(std::span<const float> samples, std::span<const float> window, std::span<Complex> data) {
  const std::size_t n = data.size();
  // The reversed index counts on by carrying from its top bit down, which
  // takes two steps on average instead of one per bit.
  std::size_t r = 0;
  for (std::size_t i = 0; i < n; ++i) {
    data[r] = {samples[i] * window[i], 0.0f};
    std::size_t bit = n >> 1;
    while (bit != 0 && (r & bit) != 0) {
      r ^= bit;
      bit >>= 1;
    }
    r |= bit;
  }
}

void transformReordered(std::span<Complex> data, std::span<const Complex> twiddles) {
  const std::size_t n = data.size();
  for (std::size_t span = 2; span <= n; span *= 2) {
    const std::size_t half = span / 2;
    const std::size_t stride = n / span;
    for (std::size_t start = 0; start < n; start += span) {
      for (std::size_t j = 0; j < half; ++j) {
        const Complex w = twiddles[j * stride];
        Complex& a = data[start + j];
        Complex& b = data[start + j + half];
        // Written out: the library's complex product checks for infinities
        // on every multiplication.
        const float tr = w.re * b.re - w.im * b.im;
        const float ti = w.re * b.im + w.im * b.re;
        b = {a.re - tr, a.im - ti};
        a = {a.re + tr, a.im + ti};
      }
    }
  }
}

}  // namespace kit::ui::fft
