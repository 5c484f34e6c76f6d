// The engine against the literal reference model, bit for bit, over random
// settings that change from call to call, random block lengths (single
// frames and odd lengths included), in-place calls, resets and
// re-activations, on noise and on music-like material.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>

#include "kit/plugin/denormal_guard.h"
#include "tests/engine/engine_runner.h"
#include "tests/engine/reference_exciter.h"
#include "tests/engine/test_params.h"
#include "tests/engine/test_signals.h"

namespace enginetest {
namespace {

struct Case {
  double rate;
  bool hq;
  bool music;
  std::uint64_t seed;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.rate << " Hz, " << (c.hq ? "HQ" : "plain") << ", " << (c.music ? "music" : "noise")
      << ", seed " << c.seed;
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  return std::to_string(static_cast<int>(c.rate)) + (c.hq ? "_hq" : "_plain") +
         (c.music ? "_music" : "_noise") + "_" + std::to_string(c.seed);
}

// First index where the two differ in any bit, or -1.
long firstDifference(const float* a, const float* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i]))
      return static_cast<long>(i);
  return -1;
}

class EngineMatchesReference : public testing::TestWithParam<Case> {};

TEST_P(EngineMatchesReference, BitForBit) {
  const Case c = GetParam();
  Random r(c.seed);
  const std::size_t frames = c.hq ? 6000 : 12000;
  const Stereo in = c.music ? music(frames, c.rate, c.seed) : noise(frames, c.seed);

  auto engine = std::make_unique<Engine>();
  auto model = std::make_unique<reference::Exciter>();
  kit::DenormalGuard guard;

  ParamValues p = randomSetting(r, c.hq);
  engine->activate(c.rate, p);
  model->activate(c.rate, p);

  std::vector<float> gotL(frames), gotR(frames), wantL(frames), wantR(frames);
  std::size_t t = 0;
  int call = 0;
  while (t < frames) {
    // Settings move on every few calls: a new random setting, or one band
    // switched, or only an edge nudged, as automation would.
    if (call % 3 == 2) {
      const int kind = r.below(4);
      if (kind == 0) {
        p = randomSetting(r, c.hq);
      } else if (kind == 1) {
        const auto on = vexa::bandParam(r.below(3), vexa::kBandOn);
        p[on] = p[on] > 0.5 ? 0.0 : 1.0;
      } else if (kind == 2) {
        p[vexa::bandParam(r.below(3), vexa::kBandLow)] *= r.uniform(0.9, 1.1);
      } else {
        p[vexa::kDelta] = p[vexa::kDelta] > 0.5 ? 0.0 : 1.0;
      }
    }
    const std::uint32_t lengths[] = {1, 7, 64, 255, 256, 257, 333, 512, 700};
    const auto n = static_cast<std::uint32_t>(
        std::min<std::size_t>(lengths[r.below(9)], frames - t));
    if (r.below(4) == 0) {
      // In place: the output buffers start as copies of the input.
      std::memcpy(&gotL[t], &in.left[t], n * sizeof(float));
      std::memcpy(&gotR[t], &in.right[t], n * sizeof(float));
      engine->process(&gotL[t], &gotR[t], &gotL[t], &gotR[t], n, p);
    } else {
      engine->process(&in.left[t], &in.right[t], &gotL[t], &gotR[t], n, p);
    }
    model->process(&in.left[t], &in.right[t], &wantL[t], &wantR[t], n, p);
    t += n;
    ++call;
    if (r.below(40) == 0) {
      engine->reset(p);
      model->reset(p);
    }
  }

  EXPECT_EQ(firstDifference(gotL.data(), wantL.data(), frames), -1);
  EXPECT_EQ(firstDifference(gotR.data(), wantR.data(), frames), -1);

  // The rings hold the newest samples of what the model logged.
  const auto checkRing = [](const kit::SignalRing& ring, const std::vector<float>& log) {
    ASSERT_EQ(ring.count(), log.size());
    std::vector<float> window(log.size());
    ASSERT_TRUE(ring.copyLatest(window.data(), window.size()));
    EXPECT_EQ(firstDifference(window.data(), log.data(), log.size()), -1);
  };
  checkRing(engine->inputRing(), model->inputLog());
  for (int b = 0; b < 3; ++b) checkRing(engine->bandRing(b), model->bandLog(b));
}

std::vector<Case> cases() {
  std::vector<Case> all;
  std::uint64_t seed = 1;
  for (double rate : {44100.0, 48000.0})
    for (bool hq : {false, true})
      for (bool music : {false, true})
        for (int i = 0; i < 3; ++i) all.push_back({rate, hq, music, seed++});
  // Rates far from the usual ones: edges and the width filter at their limits.
  all.push_back({2000.0, false, false, seed++});
  all.push_back({2000.0, true, true, seed++});
  all.push_back({192000.0, true, false, seed++});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Settings, EngineMatchesReference, testing::ValuesIn(cases()), caseName);

// Re-activation at another rate and mode, mid-stream, keeps matching.
TEST(EngineMatchesReferenceAcrossActivations, BitForBit) {
  Random r(99);
  const Stereo in = music(9000, 48000, 5);
  auto engine = std::make_unique<Engine>();
  auto model = std::make_unique<reference::Exciter>();
  kit::DenormalGuard guard;
  std::vector<float> gotL(in.size()), gotR(in.size()), wantL(in.size()), wantR(in.size());
  const double rates[] = {48000, 44100, 96000};
  for (int part = 0; part < 3; ++part) {
    const ParamValues p = randomSetting(r, part != 1);
    engine->activate(rates[part], p);
    model->activate(rates[part], p);
    const std::size_t from = part * 3000;
    for (std::size_t t = from; t < from + 3000; t += 300) {
      engine->process(&in.left[t], &in.right[t], &gotL[t], &gotR[t], 300, p);
      model->process(&in.left[t], &in.right[t], &wantL[t], &wantR[t], 300, p);
    }
  }
  EXPECT_EQ(firstDifference(gotL.data(), wantL.data(), in.size()), -1);
  EXPECT_EQ(firstDifference(gotR.data(), wantR.data(), in.size()), -1);
}

}  // namespace
}  // namespace enginetest
