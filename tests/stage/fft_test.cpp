// The transform against a plain discrete Fourier transform, and the window
// and twiddle tables it uses.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "kit/ui/stage/fft.h"

namespace stagetest {
namespace {

namespace fft = kit::ui::fft;

std::vector<fft::Complex> transformed(const std::vector<float>& input) {
  const std::size_t n = input.size();
  unsigned bits = 0;
  while ((std::size_t{1} << bits) < n) ++bits;
  std::vector<fft::Complex> twiddles(n / 2);
  fft::fillTwiddles(twiddles);
  std::vector<fft::Complex> data(n);
  for (std::size_t i = 0; i < n; ++i) data[fft::reverseBits(i, bits)] = {input[i], 0};
  fft::transformReordered(data, twiddles);
  return data;
}

std::vector<std::complex<double>> plainDft(const std::vector<float>& input) {
  const std::size_t n = input.size();
  std::vector<std::complex<double>> out(n);
  for (std::size_t k = 0; k < n; ++k) {
    std::complex<double> sum = 0;
    for (std::size_t i = 0; i < n; ++i)
      sum += static_cast<double>(input[i]) *
             std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k * i % n) / static_cast<double>(n));
    out[k] = sum;
  }
  return out;
}

TEST(Fft, PlacesTheWindowedSamplesInBitReversedOrder) {
  for (const unsigned bits : {1u, 4u, 11u}) {
    SCOPED_TRACE(bits);
    const std::size_t n = std::size_t{1} << bits;
    std::vector<float> samples(n), window(n);
    for (std::size_t i = 0; i < n; ++i) {
      samples[i] = 0.25f + static_cast<float>(i);
      window[i] = 1.0f / static_cast<float>(i + 3);
    }
    std::vector<fft::Complex> data(n, {-1, -1});
    fft::placeWindowed(samples, window, data);
    for (std::size_t i = 0; i < n; ++i) {
      const fft::Complex placed = data[fft::reverseBits(i, bits)];
      EXPECT_EQ(placed.re, samples[i] * window[i]) << i;
      EXPECT_EQ(placed.im, 0.0f) << i;
    }
  }
}

TEST(Fft, MatchesThePlainTransform) {
  struct Case {
    const char* name;
    std::size_t n;
  };
  for (const Case c : {Case{"impulse", 16}, Case{"cosine", 64}, Case{"noise", 256},
                       Case{"noise", 2048}}) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.n);
    std::vector<float> input(c.n);
    const std::string name = c.name;
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < c.n; ++i) {
      if (name == "impulse") {
        input[i] = i == 3 ? 1.0f : 0.0f;
      } else if (name == "cosine") {
        input[i] = static_cast<float>(std::cos(2 * std::numbers::pi * 5 * static_cast<double>(i) / static_cast<double>(c.n)));
      } else {
        state = state * 1664525u + 1013904223u;
        input[i] = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
      }
    }
    const auto fast = transformed(input);
    const auto plain = plainDft(input);
    // Single precision over log2(n) stages: errors grow with sqrt(n).
    const double tolerance = 2e-5 * static_cast<double>(c.n);
    for (std::size_t k = 0; k < c.n; ++k) {
      ASSERT_NEAR(fast[k].re, plain[k].real(), tolerance) << "bin " << k;
      ASSERT_NEAR(fast[k].im, plain[k].imag(), tolerance) << "bin " << k;
    }
  }
}

TEST(Fft, TheWindowIsPeriodicWithHalfGain) {
  std::vector<float> w(2048);
  fft::fillHannWindow(w);
  EXPECT_EQ(w[0], 0.0f);
  EXPECT_FLOAT_EQ(w[1024], 1.0f);
  double sum = 0;
  for (std::size_t i = 1; i < 2048; ++i) {
    ASSERT_FLOAT_EQ(w[i], w[2048 - i]) << i;  // periodic: symmetric around 1024, not 1023.5
    sum += w[i];
  }
  EXPECT_NEAR(sum, 1024, 1e-3);
}

TEST(Fft, TwiddlesTurnClockwiseRoundTheUnitCircle) {
  std::vector<fft::Complex> t(1024);
  fft::fillTwiddles(t);
  EXPECT_EQ(t[0].re, 1.0f);
  EXPECT_EQ(t[0].im, 0.0f);
  EXPECT_NEAR(t[512].re, 0, 1e-6);
  EXPECT_NEAR(t[512].im, -1, 1e-6);
  EXPECT_NEAR(t[256].re, std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(t[256].im, -std::sqrt(0.5), 1e-6);
  for (const fft::Complex& c : t) ASSERT_NEAR(c.re * c.re + c.im * c.im, 1, 1e-6);
}

TEST(Fft, BitReversal) {
  EXPECT_EQ(fft::reverseBits(0, 11), 0u);
  EXPECT_EQ(fft::reverseBits(1, 11), 1024u);
  EXPECT_EQ(fft::reverseBits(2, 11), 512u);
  EXPECT_EQ(fft::reverseBits(0b10110, 5), 0b01101u);
  EXPECT_EQ(fft::reverseBits(2047, 11), 2047u);
}

}  // namespace
}  // namespace stagetest
