// What the engine promises its users, each behaviour on its own: exact
// pass-through, the symmetries of the curves, Tone, Width, Mix and Delta,
// the edge limit, HQ's delay and latching, memory kept while a band rests,
// and resets without glides.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "tests/engine/engine_runner.h"
#include "tests/engine/test_params.h"
#include "tests/engine/test_signals.h"
#include "vexa/dsp/biquad.h"

namespace enginetest {
namespace {

using vexa::bandParam;

float maxAbsDifference(const std::vector<float>& a, const std::vector<float>& b,
                       std::size_t from = 0) {
  float m = 0.0f;
  for (std::size_t i = from; i < a.size() && i < b.size(); ++i)
    m = std::max(m, std::fabs(a[i] - b[i]));
  return m;
}

// ---- Pass-through -------------------------------------------------------

struct PassCase {
  double rate;
  bool hq;
  double mix;
  double width;
};

void PrintTo(const PassCase& c, std::ostream* os) {
  *os << c.rate << " Hz, " << (c.hq ? "HQ" : "plain") << ", mix " << c.mix << ", width " << c.width;
}

class AllBandsOff : public testing::TestWithParam<PassCase> {};

TEST_P(AllBandsOff, OutputIsTheInputExactly) {
  const PassCase c = GetParam();
  ParamValues p = allBandsOff();
  p[vexa::kHq] = c.hq ? 1.0 : 0.0;
  p[vexa::kMix] = c.mix;
  p[vexa::kWidth] = c.width;
  const Stereo in = music(5000, c.rate, 3);
  const Capture out = render(c.rate, p, in, 333);
  const std::size_t delay = c.hq ? 36 : 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const float wantL = i < delay ? 0.0f : in.left[i - delay];
    const float wantR = i < delay ? 0.0f : in.right[i - delay];
    ASSERT_EQ(out.left[i], wantL) << "frame " << i;
    ASSERT_EQ(out.right[i], wantR) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, AllBandsOff,
                         testing::Values(PassCase{48000, false, 100, 0},
                                         PassCase{44100, false, 37, 80},
                                         PassCase{48000, true, 100, 0},
                                         PassCase{96000, true, 20, 100}));

// ---- Edges ----------------------------------------------------------------

TEST(BandEdges, SwappedEdgesGiveIdenticalOutput) {
  Random r(7);
  const Stereo in = noise(3000, 8);
  for (bool hq : {false, true}) {
    ParamValues p = randomSetting(r, hq);
    for (int b = 0; b < 3; ++b) p[bandParam(b, vexa::kBandOn)] = 1.0;
    ParamValues swapped = p;
    for (int b = 0; b < 3; ++b)
      std::swap(swapped[bandParam(b, vexa::kBandLow)], swapped[bandParam(b, vexa::kBandHigh)]);
    const Capture a = render(48000, p, in);
    const Capture s = render(48000, swapped, in);
    EXPECT_EQ(a.left, s.left);
    EXPECT_EQ(a.right, s.right);
  }
}

struct LimitCase {
  double rate;
  double high;
  double same;  // a high edge that must design the same filter
  double other; // one that must not
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.rate << " Hz, high " << c.high << " as " << c.same << ", not " << c.other;
}

class EdgeLimit : public testing::TestWithParam<LimitCase> {};

// Edges above 0.45 of the rate act as 0.45 of the rate: 20000 Hz at
// 44100 Hz designs the low-pass at 19845 Hz.
TEST_P(EdgeLimit, EdgesAboveTheLimitActAtTheLimit) {
  const LimitCase c = GetParam();
  const Stereo in = noise(2000, 11);
  const auto withHigh = [&](double high) {
    return render(c.rate, oneBand(0, {.low = 5000, .high = high}), in).left;
  };
  const std::vector<float> reference = withHigh(c.high);
  EXPECT_EQ(reference, withHigh(c.same));
  EXPECT_NE(reference, withHigh(c.other));
}

INSTANTIATE_TEST_SUITE_P(Rates, EdgeLimit,
                         testing::Values(LimitCase{44100, 20000, 19845, 19800},
                                         LimitCase{44100, 19900, 19845, 19840},
                                         LimitCase{32000, 20000, 14400, 14300},
                                         LimitCase{48000, 20000, 20000, 19845}));

// ---- Character ----------------------------------------------------------

Stereo negated(const Stereo& s) {
  Stereo n = s;
  for (float& x : n.left) x = -x;
  for (float& x : n.right) x = -x;
  return n;
}

// Character 1 is the odd curve alone: a negated input gives the negated
// band result (up to the rounding of the curve blend). Character 0 is the
// even curve alone: the band result does not change at all.
TEST(Character, OddAndEvenSymmetry) {
  const Stereo in = music(6000, 48000, 21);
  for (bool hq : {false, true}) {
    for (double character : {0.0, 100.0}) {
      ParamValues p = oneBand(0, {.low = 300, .high = 6000, .character = character, .punch = -40});
      p[vexa::kHq] = hq ? 1.0 : 0.0;
      const Capture plus = render(48000, p, in);
      const Capture minus = render(48000, p, negated(in));
      ASSERT_GT(peakOf(plus.band[0]), 0.01f);
      if (character == 0.0) {
        EXPECT_EQ(plus.band[0], minus.band[0]) << "hq " << hq;
      } else {
        std::vector<float> flipped = minus.band[0];
        for (float& x : flipped) x = -x;
        EXPECT_LT(maxAbsDifference(plus.band[0], flipped), 1e-6f) << "hq " << hq;
        EXPECT_NE(plus.band[0], minus.band[0]);
      }
    }
  }
}

// ---- Tone ---------------------------------------------------------------

// With the same harmonics h, Tone only weighs the band's low part lp and
// high part h - lp: tone t gives (t < 0 ? 1 + t : 1) (h - lp) + (t > 0 ? 1 - t : 1) lp.
TEST(Tone, WeighsTheLowAndHighParts) {
  const Stereo in = mono(noise(4000, 31).left);  // equal channels: the ring holds the result
  const double low = 1000, high = 8000;
  const auto bandAt = [&](double tone) {
    return render(48000, oneBand(1, {.low = low, .high = high, .tone = tone}), in).band[1];
  };
  const std::vector<float> lowPart = bandAt(-100);   // amount * lp
  const std::vector<float> highPart = bandAt(100);   // amount * (h - lp)
  ASSERT_GT(peakOf(lowPart), 0.01f);
  ASSERT_GT(peakOf(highPart), 0.01f);
  for (double tone : {-70.0, -20.0, 0.0, 45.0}) {
    const double t = tone / 100;
    const double highGain = t < 0 ? 1 + t : 1, lowGain = t > 0 ? 1 - t : 1;
    const std::vector<float> got = bandAt(tone);
    double worst = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
      worst = std::max(worst, std::fabs(got[i] - (highGain * highPart[i] + lowGain * lowPart[i])));
    EXPECT_LT(worst, 1e-6) << "tone " << tone;
  }
  // The low part is a one-pole low-pass of h at the band's geometric centre.
  const double pole = std::exp(-2.0 * std::numbers::pi * std::sqrt(low * high) / 48000);
  double lp = 0, worst = 0;
  for (std::size_t i = 0; i < lowPart.size(); ++i) {
    const double h = static_cast<double>(lowPart[i]) + highPart[i];
    lp = h + (lp - h) * pole;
    worst = std::max(worst, std::fabs(lp - lowPart[i]));
  }
  EXPECT_LT(worst, 1e-5);
}

// ---- Width --------------------------------------------------------------

ParamValues twoBands() {
  ParamValues p = oneBand(0, {.low = 200, .high = 900, .character = 20});
  setBand(p, 2, {.low = 3000, .high = 12000, .character = 90, .tone = 40});
  return p;
}

TEST(Width, NeverChangesTheMonoSum) {
  const Stereo in = music(6000, 48000, 41);
  for (double mix : {100.0, 60.0}) {
    ParamValues p = twoBands();
    p[vexa::kMix] = mix;
    const Capture narrow = render(48000, p, in);
    for (double width : {30.0, 100.0}) {
      p[vexa::kWidth] = width;
      const Capture wide = render(48000, p, in);
      double worst = 0, spread = 0;
      for (std::size_t i = 0; i < in.size(); ++i) {
        worst = std::max(worst, std::fabs((static_cast<double>(wide.left[i]) + wide.right[i]) -
                                          (static_cast<double>(narrow.left[i]) + narrow.right[i])));
        spread = std::max(spread, std::fabs(static_cast<double>(wide.left[i]) - narrow.left[i]));
      }
      EXPECT_LT(worst, 2e-6) << "mix " << mix << " width " << width;
      EXPECT_GT(spread, 1e-3) << "width must move something between the channels";
    }
  }
}

// Width 0: each output depends on its own channel only.
TEST(Width, ZeroWidthHasNoCrossfeed) {
  const Stereo in = music(4000, 48000, 43);
  Stereo otherRight = in;
  otherRight.right = noise(in.size(), 44).right;
  const ParamValues p = twoBands();
  const Capture a = render(48000, p, in);
  const Capture b = render(48000, p, otherRight);
  EXPECT_EQ(a.left, b.left);
  EXPECT_NE(a.right, b.right);
}

// The width filter splits at 1200 Hz, or at 0.45 of the rate where the rate
// is below about 2666.7 Hz. Equal channels make what is added the mid and
// the difference of the outputs twice the side, so the filter can be read
// back from the outputs.
TEST(Width, SplitFrequencyFollowsTheRateLimit) {
  struct Split {
    double rate;
    double split;
    double wrong;
  };
  for (const Split s : {Split{48000, 1200, 1000}, Split{2000, 900, 1000 * 0.8},
                        Split{2600, 1170, 1200 * 0.9}}) {
    const Stereo in = mono(music(4000, s.rate, 47).left);
    ParamValues p = oneBand(0, {.low = 100, .high = s.rate * 0.4, .character = 60});
    p[vexa::kWidth] = 100;
    const Capture out = render(s.rate, p, in);
    const auto misfit = [&](double split) {
      vexa::dsp::Biquad f;
      f.setCoefficients(vexa::dsp::lowPass(split, s.rate, vexa::dsp::kButterworthQ));
      double worst = 0;
      for (std::size_t i = 0; i < in.size(); ++i) {
        const double mid = out.band[0][i];
        const double side = (static_cast<double>(out.left[i]) - out.right[i]) / 2;
        const double y = (side + mid) / 2;
        worst = std::max(worst, std::fabs(y - f.run(static_cast<float>(mid))));
      }
      return worst;
    };
    ASSERT_GT(peakOf(out.band[0]), 0.01f);
    EXPECT_LT(misfit(s.split), 1e-5) << "rate " << s.rate;
    EXPECT_GT(misfit(s.wrong), 1e-3) << "rate " << s.rate;
  }
}

// ---- Mix and Delta --------------------------------------------------------

TEST(MixAndDelta, WeighTheDrySoundAndWhatIsAdded) {
  const Stereo in = music(5000, 48000, 51);
  ParamValues p = twoBands();
  p[vexa::kWidth] = 50;
  const Capture full = render(48000, p, in);  // Mix 100, Delta off
  std::vector<float> added(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) added[i] = full.left[i] - in.left[i];
  ASSERT_GT(peakOf(added), 0.01f);

  struct Case {
    double mix;
    bool delta;
    double addedGain;
    double dryGain;
  };
  for (const Case c : {Case{100, true, 1, 0}, Case{50, true, 0.5, 0}, Case{0, true, 0, 0},
                       Case{0, false, 0, 1}, Case{30, false, 0.3, 1}}) {
    p[vexa::kMix] = c.mix;
    p[vexa::kDelta] = c.delta ? 1 : 0;
    const Capture got = render(48000, p, in);
    double worst = 0;
    for (std::size_t i = 0; i < in.size(); ++i)
      worst = std::max(worst, std::fabs(got.left[i] - (c.addedGain * added[i] + c.dryGain * in.left[i])));
    EXPECT_LT(worst, 1e-6) << "mix " << c.mix << " delta " << c.delta;
    if (c.addedGain == 0) {  // exactly silence, or exactly the dry sound
      for (std::size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(got.left[i], c.dryGain * in.left[i]) << "frame " << i;
    }
  }
}

// Mix 100 with Delta off multiplies nothing: the output is the band sum
// plus the dry sound, exactly.
TEST(MixAndDelta, FullMixAddsWithoutScaling) {
  const Stereo in = mono(music(4000, 48000, 53).left);
  const Capture out = render(48000, oneBand(0, {.low = 500, .high = 5000}), in);
  for (std::size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out.left[i], out.band[0][i] + in.left[i]);
}

// ---- HQ -----------------------------------------------------------------

// The oversampling delays the harmonics by 36 frames; the band filters
// around it are the same in both modes.
TEST(Hq, ImpulseArrives36FramesLater) {
  Stereo in{std::vector<float>(1024, 0.0f), std::vector<float>(1024, 0.0f)};
  in.left[100] = in.right[100] = 0.9f;
  ParamValues p = oneBand(0, {.low = 2000, .high = 10000, .character = 50});
  const Capture plain = render(48000, p, in);
  p[vexa::kHq] = 1;
  const Capture hq = render(48000, p, in);
  int bestLag = -1;
  double best = 0;
  for (int lag = 0; lag < 80; ++lag) {
    double s = 0;
    for (std::size_t i = 0; i + lag < in.size(); ++i) s += plain.band[0][i] * hq.band[0][i + lag];
    if (s > best) best = s, bestLag = lag;
  }
  EXPECT_EQ(bestLag, 36);
  // And the dry sound is delayed by exactly as much.
  std::vector<std::size_t> dry;
  for (std::size_t i = 0; i < in.size(); ++i)
    if (std::fabs(hq.left[i] - hq.band[0][i]) > 0.5f) dry.push_back(i);
  EXPECT_EQ(dry, std::vector<std::size_t>{136});
}

// HQ switched while active: latency reports it at once, the sound changes
// only at the next activation.
TEST(Hq, LatchedAtActivation) {
  const Stereo in = music(4000, 48000, 61);
  ParamValues off = twoBands();
  ParamValues on = off;
  on[vexa::kHq] = 1;
  EXPECT_EQ(Engine::latency(off), 0u);
  EXPECT_EQ(Engine::latency(on), 36u);

  Runner switched(48000, off);
  switched.run(in, off, 0, 2000);
  switched.run(in, on, 2000, 4000);
  EXPECT_FALSE(switched.engine().hqActive());
  const Capture steady = render(48000, off, in);
  EXPECT_EQ(switched.capture().left, steady.left);

  switched.engine().activate(48000, on);
  EXPECT_TRUE(switched.engine().hqActive());
  Runner fresh(48000, on);
  switched.run(in, on, 0, 2000);
  fresh.run(in, on, 0, 2000);
  EXPECT_EQ(std::vector<float>(switched.capture().left.begin(), switched.capture().left.begin() + 2000),
            std::vector<float>(fresh.capture().left.begin(), fresh.capture().left.begin() + 2000));
}

// ---- Resting bands and resets ---------------------------------------------

// A band switched off glides to 0 and then stops: nothing it is fed while at
// rest reaches its memory, and switched on again it carries on from the
// memory it had, gliding up from 0.
TEST(RestingBand, ResumesFromItsKeptMemory) {
  const double rate = 48000;
  ParamValues on = oneBand(2, {.low = 800, .high = 4000, .character = 70, .punch = 50});
  ParamValues off = on;
  off[bandParam(2, vexa::kBandOn)] = 0;
  const Stereo first = music(2000, rate, 71);
  const Stereo glide = music(12000, rate, 72);  // long enough for the amount to reach 0
  const Stereo later = music(3000, rate, 73);

  const auto afterRest = [&](const Stereo& rest) {
    Runner r(rate, on);
    r.run(first, on);
    r.run(glide, off);
    const std::size_t resting = r.capture().band[2].size();
    r.run(rest, off);
    // At rest the band writes zeros.
    const auto& band = r.capture().band[2];
    for (std::size_t i = resting; i < band.size(); ++i) EXPECT_EQ(band[i], 0.0f);
    const std::size_t resumed = band.size();
    r.run(later, on);
    return std::vector<float>(r.capture().band[2].begin() + resumed, r.capture().band[2].end());
  };
  const std::vector<float> a = afterRest(noise(5000, 74));
  const std::vector<float> b = afterRest(music(700, rate, 75));
  EXPECT_EQ(a, b);
  // It glides up from 0: the first result is a small fraction of the next ones.
  ASSERT_GT(peakOf(a), 0.01f);
  EXPECT_LT(std::fabs(a[0]), 0.01f * peakOf(a));

  // Cleared memory would sound different.
  Runner cleared(rate, on);
  cleared.run(first, on);
  cleared.run(glide, off);
  cleared.engine().reset(off);
  const std::size_t resumed = cleared.capture().band[2].size();
  cleared.run(later, on);
  EXPECT_NE(a, std::vector<float>(cleared.capture().band[2].begin() + resumed,
                                  cleared.capture().band[2].end()));
}

// After reset every glide is at its target: the engine sounds exactly like
// one activated with the new setting.
TEST(Reset, NoGlideFollows) {
  const Stereo in = music(6000, 48000, 81);
  ParamValues before = twoBands();
  ParamValues after = before;
  after[vexa::kMix] = 35;
  after[vexa::kWidth] = 90;
  after[vexa::kDelta] = 1;
  after[bandParam(0, vexa::kBandAmount)] = 80;
  after[bandParam(1, vexa::kBandOn)] = 1;
  after[bandParam(2, vexa::kBandOn)] = 0;

  Runner used(48000, before);
  used.run(in, before, 0, 3000);
  used.engine().reset(after);
  used.run(in, after, 3000, 6000);
  Runner fresh(48000, after);
  fresh.run(in, after, 3000, 6000);
  EXPECT_EQ(std::vector<float>(used.capture().left.begin() + 3000, used.capture().left.end()),
            std::vector<float>(fresh.capture().left.begin() + 3000, fresh.capture().left.end()));
}

// ---- A fresh start -----------------------------------------------------------

// Freshly activated or reset, the engine sounds as one that had heard
// silence for as long as anyone cares: no click of its own at the start,
// whatever the setting.
TEST(FreshStart, SilenceGivesSilenceAndMusicStartsAsAfterSilence) {
  const double rate = 48000;
  ParamValues hq = twoBands();
  hq[vexa::kHq] = 1;
  const struct {
    const char* name;
    ParamValues p;
  } settings[] = {
      {"defaults", defaults()},
      {"even, tails", oneBand(0, {.low = 500, .high = 6000, .amount = 100, .character = 0, .punch = 60})},
      {"blend, attacks", oneBand(1, {.low = 150, .high = 1200, .amount = 80, .character = 40, .punch = -70})},
      {"two bands, HQ", hq},
  };
  const std::size_t quiet = 4800;
  const Stereo silence = noise(quiet, 1, 0.0f);
  const Stereo in = music(6000, rate, 91);
  Stereo afterSilence = silence;
  afterSilence.left.insert(afterSilence.left.end(), in.left.begin(), in.left.end());
  afterSilence.right.insert(afterSilence.right.end(), in.right.begin(), in.right.end());

  for (const auto& s : settings) {
    SCOPED_TRACE(s.name);
    const Capture quietOut = render(rate, s.p, silence);
    EXPECT_EQ(peakOf(quietOut.left), 0.0f);
    EXPECT_EQ(peakOf(quietOut.right), 0.0f);

    const Capture fresh = render(rate, s.p, in);
    const Capture later = render(rate, s.p, afterSilence);
    EXPECT_EQ(fresh.left, std::vector<float>(later.left.begin() + quiet, later.left.end()));
    EXPECT_EQ(fresh.right, std::vector<float>(later.right.begin() + quiet, later.right.end()));

    // A reset starts as freshly again.
    Runner used(rate, s.p);
    used.run(in, s.p);
    used.engine().reset(s.p);
    used.run(silence, s.p, 0, quiet);
    EXPECT_EQ(peakOf(std::vector<float>(used.capture().left.begin(), used.capture().left.begin() + quiet)), 0.0f);
  }
}

// ---- Rings ----------------------------------------------------------------

TEST(Rings, CountsAndContents) {
  auto engine = std::make_unique<Engine>();
  EXPECT_EQ(engine->inputRing().sampleRate(), 48000.0);
  EXPECT_EQ(engine->inputRing().count(), 0u);

  ParamValues p = oneBand(0, {.low = 500, .high = 5000});
  p[vexa::kHq] = 1;
  engine->activate(44100, p);
  EXPECT_EQ(engine->inputRing().sampleRate(), 44100.0);  // the host rate, also in HQ
  for (int b = 0; b < 3; ++b) EXPECT_EQ(engine->bandRing(b).sampleRate(), 44100.0);

  const Stereo in = music(3000, 44100, 91);
  std::vector<float> outL(in.size()), outR(in.size());
  kit::DenormalGuard guard;
  std::uint64_t total = 0;
  for (std::uint32_t n : {0u, 1u, 300u, 257u, 1000u, 42u}) {
    engine->process(&in.left[total], &in.right[total], &outL[total], &outR[total], n, p);
    total += n;
    EXPECT_EQ(engine->inputRing().count(), total);
    for (int b = 0; b < 3; ++b) EXPECT_EQ(engine->bandRing(b).count(), total);
  }
  for (std::uint64_t k = 0; k < total; ++k)
    ASSERT_EQ(engine->inputRing().sample(k), (in.left[k] + in.right[k]) * 0.5f);
  for (std::uint64_t k = 0; k < total; ++k) {
    ASSERT_EQ(engine->bandRing(1).sample(k), 0.0f);
    ASSERT_EQ(engine->bandRing(2).sample(k), 0.0f);
  }
  // Band 1's ring holds the mono sum of what it added: the output less the
  // dry sound, which HQ delays by 36 frames.
  double worst = 0, peak = 0;
  for (std::uint64_t k = 36; k < total; ++k) {
    const double added = ((outL[k] - in.left[k - 36]) + (outR[k] - in.right[k - 36])) / 2.0;
    worst = std::max(worst, std::fabs(added - engine->bandRing(0).sample(k)));
    peak = std::max(peak, std::fabs(added));
  }
  EXPECT_LT(worst, 1e-6);
  EXPECT_GT(peak, 0.01);
}

}  // namespace
}  // namespace enginetest
