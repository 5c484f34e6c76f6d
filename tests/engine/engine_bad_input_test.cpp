// Samples a host should never send, and sometimes does: NaN, infinities and
// finite bursts near the float maximum, at block and sub-block edges, in one
// channel or both, HQ off and on, at every kind of setting and with every
// kernel. The output never holds a non-finite value, not even on the bad
// frames themselves, and it is exactly what the same audio with those
// samples silenced gives: nothing of them stays in the engine's memory.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>

#include "kit/plugin/denormal_guard.h"
#include "tests/engine/engine_runner.h"
#include "tests/engine/test_params.h"
#include "tests/engine/test_signals.h"

namespace enginetest {
namespace {

using vexa::bandParam;
using vexa::dsp::Kernel;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

enum Channels { Left = 1, Right = 2, Both = 3 };

struct BadStretch {
  const char* what;
  float value;
  bool alternating;  // the sign flips from sample to sample
  std::size_t at;
  std::size_t length;
  Channels channels;
};

void PrintTo(const BadStretch& b, std::ostream* os) {
  *os << b.length << " x " << b.what << " at " << b.at << " in "
      << (b.channels == Left ? "left" : b.channels == Right ? "right" : "both");
}

// Calls of 512 frames: 511/512 is a block edge, 255/256 a sub-block edge.
const BadStretch kStretches[] = {
    {"NaN", kNaN, false, 700, 1, Left},
    {"NaN", kNaN, false, 0, 1, Right},
    {"NaN", kNaN, false, 511, 2, Both},
    {"+Inf", kInf, false, 1023, 1, Left},
    {"+Inf", kInf, false, 255, 300, Right},
    {"-Inf", -kInf, false, 256, 1, Both},
    {"-Inf", -kInf, false, 900, 40, Left},
    {"3e38", 3e38f, true, 1200, 64, Both},
    {"3e38", 3e38f, false, 512, 1100, Right},
    {"-3e38", -3e38f, false, 1500, 3, Left},
    {"just beyond 2^32", 4294967808.0f, true, 1800, 16, Both},
};

struct Setting {
  const char* name;
  ParamValues params;
};

std::vector<Setting> settings(bool hq) {
  std::vector<Setting> all;
  ParamValues p = defaults();
  for (int b = 0; b < 3; ++b) p[bandParam(b, vexa::kBandOn)] = 1;
  p[vexa::kWidth] = 60;
  all.push_back({"three bands", p});
  ParamValues mix0 = p;
  mix0[vexa::kMix] = 0;
  all.push_back({"mix 0", mix0});
  ParamValues delta = p;
  delta[vexa::kDelta] = 1;
  all.push_back({"delta", delta});
  all.push_back({"all bands off", allBandsOff()});
  for (Setting& s : all) s.params[vexa::kHq] = hq ? 1 : 0;
  return all;
}

std::vector<Kernel> kernels() {
  std::vector<Kernel> all;
  for (Kernel k : {Kernel::Scalar, Kernel::Sse2, Kernel::Avx2})
    if (Engine::kernelAvailable(k)) all.push_back(k);
  return all;
}

Capture renderWith(Kernel kernel, const ParamValues& p, const Stereo& in, double rate = 48000) {
  Runner r(rate, p);
  EXPECT_TRUE(r.engine().useKernel(kernel));
  r.engine().activate(rate, p);
  r.run(in, p);
  return r.capture();
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
  return true;
}

long firstNonFinite(const std::vector<float>& v) {
  for (std::size_t i = 0; i < v.size(); ++i)
    if (!std::isfinite(v[i])) return static_cast<long>(i);
  return -1;
}

class BadSamples : public testing::TestWithParam<BadStretch> {};

TEST_P(BadSamples, CountAsSilenceAndLeaveNothingBehind) {
  const BadStretch b = GetParam();
  const Stereo clean = music(4096, 48000, 21);
  Stereo bad = clean, silenced = clean;
  for (std::size_t i = b.at; i < b.at + b.length; ++i) {
    const float v = b.alternating && i % 2 ? -b.value : b.value;
    if (b.channels & Left) bad.left[i] = v, silenced.left[i] = 0.0f;
    if (b.channels & Right) bad.right[i] = v, silenced.right[i] = 0.0f;
  }
  for (bool hq : {false, true})
    for (const Setting& s : settings(hq))
      for (Kernel k : kernels()) {
        const Capture got = renderWith(k, s.params, bad);
        const Capture want = renderWith(k, s.params, silenced);
        const std::string where = std::string(s.name) + (hq ? ", HQ" : "") + ", kernel " +
                                  std::to_string(static_cast<int>(k));
        // Finite on every frame: the recovery takes no time at all.
        EXPECT_EQ(firstNonFinite(got.left), -1) << where;
        EXPECT_EQ(firstNonFinite(got.right), -1) << where;
        EXPECT_TRUE(sameBits(got.left, want.left)) << where;
        EXPECT_TRUE(sameBits(got.right, want.right)) << where;
        EXPECT_TRUE(sameBits(got.input, want.input)) << where << ": input ring";
        for (int band = 0; band < 3; ++band)
          EXPECT_TRUE(sameBits(got.band[band], want.band[band])) << where << ": band ring " << band;
      }
}

INSTANTIATE_TEST_SUITE_P(Stretches, BadSamples, testing::ValuesIn(kStretches));

// An input call made in place, with a NaN in it, is read before it is
// overwritten: the silenced sample does not leak into the buffer either.
TEST(BadSamplesInPlace, OutputOverwritesTheBadSample) {
  for (bool hq : {false, true}) {
    ParamValues p = defaults();
    p[vexa::kHq] = hq ? 1 : 0;
    Stereo buffer = noise(512, 4);
    buffer.left[100] = kNaN;
    buffer.right[300] = -kInf;
    auto engine = std::make_unique<Engine>();
    engine->activate(44100, p);
    kit::DenormalGuard guard;
    engine->process(buffer.left.data(), buffer.right.data(), buffer.left.data(),
                    buffer.right.data(), 512, p);
    EXPECT_EQ(firstNonFinite(buffer.left), -1) << "hq " << hq;
    EXPECT_EQ(firstNonFinite(buffer.right), -1) << "hq " << hq;
  }
}

// The largest usable level, full-scale noise at 2^32, through the settings
// that gain the most (widest and narrowest bands at the rate's limits, full
// amount, either curve, Tone and Punch at their ends, full width) stays
// finite everywhere: the limit leaves the filters room enough.
TEST(LargestUsableLevel, StaysFiniteAtEverySetting) {
  for (double rate : {2000.0, 48000.0, 192000.0})
    for (bool hq : {false, true})
      for (int variant = 0; variant < 4; ++variant) {
        ParamValues p = defaults();
        p[vexa::kHq] = hq ? 1 : 0;
        p[vexa::kWidth] = 100;
        const double edges[3][2] = {{20, 20000}, {20, 21}, {19000, 20000}};
        for (int band = 0; band < 3; ++band) {
          BandSetting s;
          s.low = edges[band][0];
          s.high = edges[band][1];
          s.amount = 100;
          s.character = variant % 2 ? 100 : 0;
          s.tone = variant < 2 ? -100 : 100;
          s.punch = variant < 2 ? 100 : -100;
          setBand(p, band, s);
        }
        Stereo in = noise(6000, 30 + variant, vexa::dsp::kLargestUsableSample);
        for (std::size_t i = 4000; i < 4200; ++i) {  // the extremes held
          in.left[i] = i % 2 ? vexa::dsp::kLargestUsableSample : -vexa::dsp::kLargestUsableSample;
          in.right[i] = vexa::dsp::kLargestUsableSample;
        }
        for (Kernel k : kernels()) {
          const Capture out = renderWith(k, p, in, rate);
          const std::string where = std::to_string(rate) + " Hz, hq " + std::to_string(hq) +
                                    ", variant " + std::to_string(variant);
          EXPECT_EQ(firstNonFinite(out.left), -1) << where;
          EXPECT_EQ(firstNonFinite(out.right), -1) << where;
          for (int band = 0; band < 3; ++band) EXPECT_EQ(firstNonFinite(out.band[band]), -1) << where;
        }
      }
}

}  // namespace
}  // namespace enginetest
