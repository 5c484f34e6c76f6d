// The half-band stages: their taps against the known rows, their gain at
// 0 Hz and how an up-sampler settles on a constant input.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vexa/dsp/halfband_stage.h"

namespace enginetest {
namespace {

using vexa::dsp::HalfbandStage;

template <std::size_t N>
void expectRow(const std::vector<double>& fromCentre) {
  HalfbandStage<N> stage;
  const auto& taps = stage.taps();
  const std::size_t c = (N - 1) / 2;
  for (std::size_t j = 0; j < fromCentre.size(); ++j) {
    EXPECT_NEAR(taps[c + j], fromCentre[j], 5e-10) << N << " taps, " << j << " from the centre";
    EXPECT_NEAR(taps[c - j], fromCentre[j], 5e-10) << N << " taps, " << j << " before the centre";
  }
  double sum = 0;
  for (double t : taps) sum += t;
  EXPECT_NEAR(sum, 1.0, 1e-15);
  EXPECT_NEAR(taps[0], 0.0, 1e-15);  // the outermost taps
  EXPECT_NEAR(taps[N - 1], 0.0, 1e-15);
}

TEST(HalfbandTaps, SeventeenTaps) {
  expectRow<17>({0.499935522, 0.300134518, 0, -0.061547339, 0, 0.012522396, 0, -0.001077336, 0});
}

TEST(HalfbandTaps, SixtyFiveTaps) {
  expectRow<65>({0.500008612, 0.317154338, 0, -0.102666271, 0, 0.058075844, 0, -0.037943159});
  HalfbandStage<65> stage;
  EXPECT_NEAR(stage.taps()[1], -0.000054151, 5e-10);
  EXPECT_NEAR(stage.taps()[63], -0.000054151, 5e-10);
  for (std::size_t i = 0; i < 65; i += 2) {
    if (i == 32) continue;
    EXPECT_NEAR(stage.taps()[i], 0.0, 1e-15) << i;
  }
}

// A constant k settles to 2 * centre * k on the first output and
// 2 * (1 - centre) * k on the second.
template <std::size_t N>
void expectSettled(double first, double second) {
  HalfbandStage<N> stage;
  const float k = 0.75f;
  std::pair<float, float> out;
  for (std::size_t i = 0; i < N; ++i) out = stage.upsample(k);
  const double centre = stage.taps()[(N - 1) / 2];
  EXPECT_NEAR(out.first, 2 * centre * k, 1e-7);
  EXPECT_NEAR(out.second, 2 * (1 - centre) * k, 1e-7);
  EXPECT_NEAR(out.first / k, first, 5e-6);
  EXPECT_NEAR(out.second / k, second, 5e-6);
}

TEST(HalfbandUpsampler, ConstantInputSettles) {
  expectSettled<17>(0.99987, 1.00013);
  expectSettled<65>(1.000017, 0.999983);
}

// Up then down again is a delayed copy of a slow signal: 2 * 16 samples
// through the 65-tap pair at the doubled rate, 16 at the original one.
TEST(HalfbandStages, UpAndDownRestoreASlowSignal) {
  HalfbandStage<65> up, down;
  std::vector<float> in(400), out;
  for (std::size_t i = 0; i < in.size(); ++i)
    in[i] = static_cast<float>(std::sin(2 * 3.141592653589793 * 0.01 * i));
  for (float x : in) {
    const auto [a, b] = up.upsample(x);
    out.push_back(down.downsample(a, b));
  }
  for (std::size_t i = 100; i < in.size(); ++i) EXPECT_NEAR(out[i], in[i - 32], 1e-4) << i;
}

}  // namespace
}  // namespace enginetest
