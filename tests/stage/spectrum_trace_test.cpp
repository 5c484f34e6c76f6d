// The spectrum analysis on known signals written into a real sample ring:
// where a sine shows and how loud, the fall of held peaks, the two column
// rules, the window read's refusals, the warm-up replay, and that the frame
// work allocates nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "kit/base/signal_ring.h"
#include "kit/ui/stage/frequency_axis.h"
#include "kit/ui/stage/spectrum_trace.h"
#include "tests/stage/ring_signals.h"
#include "tests/support/realtime_probe.h"

namespace stagetest {
namespace {

using kit::SignalRing;
using kit::ui::SpectrumTrace;

constexpr double kFrame = 1.0 / 60;

std::unique_ptr<SignalRing> makeRing(double rate) {
  auto ring = std::make_unique<SignalRing>();
  ring->setSampleRate(rate);
  return ring;
}

SpectrumTrace makeTrace(const SignalRing& ring) {
  return SpectrumTrace(ring, SpectrumTrace::kBand, [] { return vg::rgbf(1, 1, 1); });
}

std::size_t loudestColumn(const SpectrumTrace& trace) {
  const auto p = trace.points();
  return static_cast<std::size_t>(std::max_element(p.begin(), p.end()) - p.begin());
}

// The column whose span holds the frequency.
std::size_t columnOf(double hz) {
  return static_cast<std::size_t>(std::log(hz / 20) / std::log(1000.0) * 256);
}

TEST(SpectrumTrace, ASineShowsAtItsFrequencyWithItsLevel) {
  struct Case {
    double rate, hz, amplitude;
    double across;  // the expected position of the loudest column, 0 .. 1
  };
  const Case cases[] = {
      {48000, 1000, 1, 0.566},  // 1 kHz sits at 56.6 % of the width
      {44100, 1000, 1, 0.566},
      {48000, 1000, 0.5, 0.566},
      {48000, 100, 1, 0.233},  // among the interpolated columns
      {96000, 5000, 1, 0.799},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz rate, " << c.hz << " Hz at " << c.amplitude);
    auto ring = makeRing(c.rate);
    writeSine(*ring, c.hz, static_cast<std::size_t>(c.rate), c.amplitude);
    SpectrumTrace trace = makeTrace(*ring);
    trace.update(kFrame);

    const std::size_t peak = loudestColumn(trace);
    EXPECT_NEAR((static_cast<double>(peak) + 0.5) / 256, c.across, 0.01);
    // The Hann window's scalloping takes at most 1.5 dB between bins.
    const double level = 20 * std::log10(c.amplitude);
    EXPECT_LE(trace.points()[peak], level + 0.1);
    EXPECT_GE(trace.points()[peak], level - 1.5);
    // Three octaves away the column shows (almost) nothing.
    const double away = c.hz * 8 < 20000 ? c.hz * 8 : c.hz / 8;
    EXPECT_LT(trace.points()[columnOf(away)], -60);
    EXPECT_TRUE(trace.animating());
  }
}

// A trace that has seen one frame of a steady full-scale 1 kHz sine at 48 kHz.
struct AfterASine : ::testing::Test {
  void SetUp() override {
    writeSine(*ring, 1000, 48000);
    trace.update(kFrame);
    peak = loudestColumn(trace);
    held = trace.points()[peak];
    ASSERT_GT(held, -2);
  }
  std::unique_ptr<SignalRing> ring = makeRing(48000);
  SpectrumTrace trace = makeTrace(*ring);
  std::size_t peak = 0;
  float held = 0;
};

TEST_F(AfterASine, HeldPeaksFall36DbPerSecondOfFrameTimeThenStopAnimating) {

  // Silence from now on; frames of different lengths, some without new
  // samples: the fall follows the frame time, not the frame count.
  writeSilence(*ring, 4096);
  const double steps[] = {kFrame, 2 * kFrame, 0.1, 0.25, kFrame, 0.5, 0.05};
  for (int round = 0; round < 6; ++round) {
    for (std::size_t s = 0; s < std::size(steps); ++s) {
      const double dt = steps[s];
      const std::vector<float> before(trace.points().begin(), trace.points().end());
      if (s % 2 == 0) writeSilence(*ring, 800);
      trace.update(dt);
      for (std::size_t i = 0; i < before.size(); ++i) {
        const float fallen = before[i] - static_cast<float>(36 * dt);
        // Above the floor a column falls by exactly 36 dB/s; once there it
        // stays at or below the floor.
        if (fallen > -84)
          ASSERT_NEAR(trace.points()[i], fallen, 1e-3) << "column " << i << " round " << round;
        else
          ASSERT_LE(trace.points()[i], -84) << "column " << i;
      }
    }
  }
  EXPECT_FALSE(trace.animating()) << "every column is down and the ring stands still";
  writeSilence(*ring, 800);
  EXPECT_FALSE(trace.animating()) << "silence moving on through the ring shows nothing new";
  trace.update(kFrame);
  EXPECT_FALSE(trace.animating());
}

TEST(SpectrumTrace, ARestingTraceWakesOnlyForSoundThatWouldShow) {
  struct Case {
    const char* what;
    void (*write)(SignalRing&);
    bool wakes;
  };
  const Case cases[] = {
      {"silence", [](SignalRing& r) { writeSilence(r, 800); }, false},
      {"noise far below the floor", [](SignalRing& r) { writeNoise(r, 2048, 1e-6f, 5); }, false},
      {"noise above the floor", [](SignalRing& r) { writeNoise(r, 2048, 0.01f, 5); }, true},
      {"a sine", [](SignalRing& r) { writeSine(r, 1000, 800, 0.5); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto ring = makeRing(48000);
    writeSilence(*ring, 48000);
    SpectrumTrace trace = makeTrace(*ring);
    trace.update(kFrame);
    ASSERT_FALSE(trace.animating());
    c.write(*ring);
    EXPECT_EQ(trace.animating(), c.wakes);
    EXPECT_EQ(trace.animating(), c.wakes) << "asked again for the same window";
    // The frame that follows shows what the look ahead saw.
    trace.update(kFrame);
    const float top = *std::max_element(trace.points().begin(), trace.points().end());
    EXPECT_EQ(top > -84, c.wakes);
  }
}

TEST(SpectrumTrace, NarrowColumnsInterpolateAndWideOnesTakeTheirLoudestBin) {
  // At 44.1 kHz a bin is 21.5 Hz wide: columns below about 790 Hz are
  // narrower and read between bins; from there on a column takes the
  // largest bin in its span. Noise makes the two rules give different values.
  auto ring = makeRing(44100);
  SpectrumTrace trace = makeTrace(*ring);
  trace.update(0);  // the warm-up finds nothing to replay
  writeNoise(*ring, 2048, 0.9f, 7);
  trace.update(0);

  const auto s = trace.spectrum();
  const double w = 44100.0 / 2048;
  int interpolated = 0, widest = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    const double lo = 20 * std::pow(1000.0, i / 256.0);
    const double hi = 20 * std::pow(1000.0, (i + 1) / 256.0);
    const double p = (lo + hi) / 2 / w;
    const std::size_t j = std::min<std::size_t>(1022, static_cast<std::size_t>(p));
    const double between = s[j] + (s[j + 1] - s[j]) * (p - static_cast<double>(j));
    float loudest = -84;
    for (std::size_t k = static_cast<std::size_t>(lo / w); k <= std::min<std::size_t>(1023, static_cast<std::size_t>(hi / w)); ++k)
      loudest = std::max(loudest, s[k]);
    const double shown = trace.points()[i];
    if (std::fabs(between - loudest) < 1e-3) continue;  // both rules agree here
    SCOPED_TRACE(testing::Message() << "column " << i << " from " << lo << " Hz");
    if (lo < 790) {
      EXPECT_NEAR(shown, std::max(-84.0, between), 1e-3);
      ++interpolated;
    } else {
      EXPECT_NEAR(shown, loudest, 1e-3);
      ++widest;
    }
  }
  // Both rules were really seen, over a good part of their ranges.
  EXPECT_GT(interpolated, 100);
  EXPECT_GT(widest, 80);
}

TEST_F(AfterASine, ACopyTheWriterOvertookIsDropped) {

  // New samples arrive, and while the editor copies its window the writer
  // laps the ring: the copy shows the same sine, but it cannot be trusted.
  writeSine(*ring, 1000, 256);
  bool updated = false;
  ring->write(64000, [&](std::size_t i) {
    if (i == 0) {
      trace.update(0.5);
      updated = true;
    }
    return 0.0f;
  });
  ASSERT_TRUE(updated);
  EXPECT_NEAR(trace.points()[peak], held - 18, 1e-3) << "the frame only falls";

  // The next frame reads a whole window again: silence now.
  trace.update(kFrame);
  EXPECT_NEAR(trace.points()[peak], held - 18 - 0.6f, 1e-3);
}

TEST(SpectrumTrace, NoTransformBeforeAWholeWindowIsWritten) {
  struct Case {
    std::size_t samples;
    bool shows;
  };
  for (const Case c : {Case{0, false}, Case{1000, false}, Case{2047, false}, Case{2048, true}}) {
    SCOPED_TRACE(c.samples);
    auto ring = makeRing(48000);
    writeSine(*ring, 1000, c.samples);
    SpectrumTrace trace = makeTrace(*ring);
    EXPECT_EQ(trace.animating(), c.samples > 0) << "the ring moved since the trace was made";
    trace.update(kFrame);
    const float top = *std::max_element(trace.points().begin(), trace.points().end());
    if (c.shows) {
      EXPECT_GT(top, -3);
    } else {
      EXPECT_EQ(top, -84);
      EXPECT_FALSE(trace.animating());
    }
  }
}

TEST(SpectrumTrace, TheFirstUpdateReplaysTheLastHalfSecond) {
  // What a steady 1 kHz sine shows in its loudest column after one frame.
  float steady = 0;
  std::size_t column = 0;
  {
    auto ring = makeRing(48000);
    writeSine(*ring, 1000, 48000);
    SpectrumTrace trace = makeTrace(*ring);
    trace.update(kFrame);
    column = loudestColumn(trace);
    steady = trace.points()[column];
    ASSERT_GT(steady, -3);
  }
  // A burst that stopped a quarter second ago: the replay shows it fallen
  // 0.6 dB for each of the 14 replayed windows of 1/60 s after its last whole
  // window, and the frame's own 0.6 dB. One that stopped 0.6 s ago is older
  // than the replay reaches.
  struct Case {
    std::size_t silence;
    bool seen;
  };
  for (const Case c : {Case{12000, true}, Case{28800, false}}) {
    SCOPED_TRACE(c.silence);
    auto ring = makeRing(48000);
    writeSine(*ring, 1000, 14048);
    writeSilence(*ring, c.silence);
    SpectrumTrace trace = makeTrace(*ring);
    trace.update(kFrame);
    const float shown = trace.points()[column];
    const float top = *std::max_element(trace.points().begin(), trace.points().end());
    if (c.seen) {
      EXPECT_NEAR(shown, steady - 15 * 0.6f, 0.1);
      EXPECT_EQ(top, shown);
    } else {
      EXPECT_EQ(top, -84);
    }
  }

  // Only the first update replays: the same burst seen by a trace that has
  // already warmed up on an empty ring does not appear.
  auto ring = makeRing(48000);
  SpectrumTrace trace = makeTrace(*ring);
  trace.update(kFrame);
  writeSine(*ring, 1000, 14048);
  writeSilence(*ring, 12000);
  trace.update(kFrame);
  EXPECT_LE(trace.points()[columnOf(1000)], -84);
}

TEST(SpectrumTrace, TheFrameWorkAllocatesNothing) {
  ASSERT_TRUE(probe::allocationsObservable());
  auto ring = makeRing(48000);
  writeSine(*ring, 1000, 48000);
  SpectrumTrace trace = makeTrace(*ring);
  probe::Counts counts;
  bool animating = false;
  {
    probe::RealtimeScope scope;
    trace.update(kFrame);  // the warm-up: about 30 transforms
    writeNoise(*ring, 800, 0.5f, 3);
    trace.update(kFrame);
    trace.update(kFrame);  // nothing new: the fall only
    animating = trace.animating();
    counts = scope.counts();
  }
  EXPECT_TRUE(animating);
  EXPECT_EQ(counts.allocations, 0u);
  EXPECT_EQ(counts.locks, 0u);
}

}  // namespace
}  // namespace stagetest
