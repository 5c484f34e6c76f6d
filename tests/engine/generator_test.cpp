// The harmonic generator's Punch rules, observed through its state: after
// each sample dcIn holds the shaped value y before the DC blocker, and peak
// and slow give the transient measure d.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/plugin/denormal_guard.h"
#include "tests/engine/test_signals.h"
#include "vexa/dsp/harmonic_generator.h"

namespace enginetest {
namespace {

using vexa::dsp::HarmonicGenerator;

HarmonicGenerator prepared(double rate, float punch) {
  HarmonicGenerator g;
  g.prepare(rate);
  g.character = 0.4f;
  g.punch = punch;
  return g;
}

double transient(const HarmonicGenerator& g) {
  if (!(g.peak > 0.01f)) return 0.0;
  return std::clamp((static_cast<double>(g.peak) - g.slow) / g.peak, 0.0, 1.0);
}

struct PunchCase {
  float punch;
  double (*gain)(double d);
};

void PrintTo(const PunchCase& c, std::ostream* os) { *os << "punch " << c.punch; }

class PunchRule : public testing::TestWithParam<PunchCase> {};

// Punch -1 keeps the harmonics only on attacks (g = d), +1 only in the
// tails (g = 1 - d), 0 leaves them alone (g = 1).
TEST_P(PunchRule, GainFollowsTheTransientMeasure) {
  const PunchCase c = GetParam();
  kit::DenormalGuard guard;
  const Stereo in = music(20000, 48000, 5);
  HarmonicGenerator flat = prepared(48000, 0.0f);
  HarmonicGenerator punched = prepared(48000, c.punch);
  double worst = 0, seenAttack = 0, seenTail = 1;
  for (float x : in.left) {
    flat.generate(x);
    punched.generate(x);
    const double d = transient(flat);
    seenAttack = std::max(seenAttack, d);
    if (flat.peak > 0.1f) seenTail = std::min(seenTail, d);
    const double want = static_cast<double>(flat.dcIn) * c.gain(d);
    worst = std::max(worst, std::fabs(punched.dcIn - want));
  }
  EXPECT_LT(worst, 1e-6);
  // The material has both attacks and steady parts.
  EXPECT_GT(seenAttack, 0.5);
  EXPECT_LT(seenTail, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Punch, PunchRule,
    testing::Values(PunchCase{-1.0f, [](double d) { return d; }},
                    PunchCase{1.0f, [](double d) { return 1.0 - d; }},
                    PunchCase{0.0f, [](double) { return 1.0; }},
                    PunchCase{-0.5f, [](double d) { return 1.0 - 0.5 * (1.0 - d); }},
                    PunchCase{0.25f, [](double d) { return 1.0 - 0.25 * d; }}));

// On the first sample of an onset from silence the smoothed envelope has
// moved by slowCoef of the jump, so d = 1 - slowCoef and Punch +1 leaves a
// gain of slowCoef.
TEST(Punch, FirstOnsetFromSilence) {
  kit::DenormalGuard guard;
  for (double rate : {44100.0, 48000.0, 4 * 48000.0}) {
    HarmonicGenerator flat = prepared(rate, 0.0f);
    HarmonicGenerator tails = prepared(rate, 1.0f);
    flat.generate(0.5f);
    tails.generate(0.5f);
    const double slowCoef = 1.0 - std::exp(-1000.0 / (25.0 * rate));
    EXPECT_NEAR(transient(flat), 1.0 - slowCoef, 1e-6) << rate;
    EXPECT_NEAR(tails.dcIn / flat.dcIn, slowCoef, 3e-7) << rate;
  }
}

// The time constants are in milliseconds at the rate the generator runs at,
// so HQ's four-times rate keeps the same envelope in time.
TEST(Generator, TimeConstantsDoNotDependOnTheRate) {
  HarmonicGenerator plain, fast;
  plain.prepare(48000);
  fast.prepare(4 * 48000);
  // After 10 ms of silence a peak has fallen to 1/e in both.
  EXPECT_NEAR(std::pow(plain.peakDecay, 480.0), std::exp(-1.0), 1e-4);
  EXPECT_NEAR(std::pow(fast.peakDecay, 1920.0), std::exp(-1.0), 1e-4);
  // The DC blocker's corner sits at 5 Hz in both.
  EXPECT_NEAR(std::pow(plain.dcCoef, 48000.0 / (2 * 3.141592653589793 * 5)), std::exp(-1.0), 1e-3);
  EXPECT_NEAR(std::pow(fast.dcCoef, 4 * 48000.0 / (2 * 3.141592653589793 * 5)), std::exp(-1.0),
              1e-3);
}

// From exact silence the even curve's constant -0.6366 * 0.01 * (1 -
// character) is removed by the DC blocker, whose output then decays by dcCoef
// on every sample.
TEST(Generator, SilenceDecaysGeometrically) {
  kit::DenormalGuard guard;
  HarmonicGenerator g = prepared(48000, 0.0f);
  const float first = g.generate(0.0f);
  EXPECT_NEAR(first, -0.6366 * 0.01 * (1 - 0.4), 1e-9);
  float last = first;
  for (int i = 0; i < 100; ++i) {
    const float next = g.generate(0.0f);
    EXPECT_NEAR(next, last * g.dcCoef, 1e-9);
    last = next;
  }
}

}  // namespace
}  // namespace enginetest
