// The engine against the literal reference model, bit for bit, over random
// settings that change from call to call, random block lengths (single
// frames and odd lengths included), in-place calls, resets and
// re-activations, on noise and on music-like material.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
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

const char* kernelName(vexa::dsp::Kernel k) {
  switch (k) {
    case vexa::dsp::Kernel::Scalar:
      return "scalar";
    case vexa::dsp::Kernel::Sse2:
      return "sse2";
    case vexa::dsp::Kernel::Avx2:
      return "avx2";
  }
  return "?";
}

// One engine per kernel this processor runs, all fed alike; the vector
// kernels once more with the scalar tanh in place of their own vector form.
struct Contender {
  vexa::dsp::Kernel kernel;
  std::unique_ptr<Engine> engine;
  std::vector<float> left, right;
  std::string name;
};

std::vector<Contender> contenders(std::size_t frames) {
  std::vector<Contender> all;
  for (auto k : {vexa::dsp::Kernel::Scalar, vexa::dsp::Kernel::Sse2, vexa::dsp::Kernel::Avx2}) {
    if (!Engine::kernelAvailable(k)) continue;
    for (bool scalarTanh : {false, true}) {
      if (scalarTanh && k == vexa::dsp::Kernel::Scalar) continue;
      Contender c{k, std::make_unique<Engine>(), std::vector<float>(frames),
                  std::vector<float>(frames), kernelName(k)};
      EXPECT_TRUE(c.engine->useKernel(k));
      if (scalarTanh) {
        c.engine->forceScalarTanh();
        c.name += " with the scalar tanh";
      }
      all.push_back(std::move(c));
    }
  }
  return all;
}

void expectSameRings(const Contender& c, const reference::Exciter& model) {
  // The rings hold the newest samples of what the model logged.
  const auto check = [&c](const kit::SignalRing& ring, const std::vector<float>& log,
                          const char* which) {
    ASSERT_EQ(ring.count(), log.size()) << c.name << " " << which;
    std::vector<float> window(log.size());
    ASSERT_TRUE(ring.copyLatest(window.data(), window.size()));
    EXPECT_EQ(firstDifference(window.data(), log.data(), log.size()), -1)
        << c.name << " " << which;
  };
  check(c.engine->inputRing(), model.inputLog(), "input ring");
  for (int b = 0; b < 3; ++b) check(c.engine->bandRing(b), model.bandLog(b), "band ring");
}

class EngineMatchesReference : public testing::TestWithParam<Case> {};

TEST_P(EngineMatchesReference, BitForBit) {
  const Case c = GetParam();
  Random r(c.seed);
  const std::size_t frames = c.hq ? 6000 : 12000;
  const Stereo in = c.music ? music(frames, c.rate, c.seed) : noise(frames, c.seed);

  std::vector<Contender> engines = contenders(frames);
  auto model = std::make_unique<reference::Exciter>();
  kit::DenormalGuard guard;

  ParamValues p = randomSetting(r, c.hq);
  for (Contender& e : engines) e.engine->activate(c.rate, p);
  model->activate(c.rate, p);

  std::vector<float> wantL(frames), wantR(frames);
  std::size_t t = 0;
  int call = 0;
  while (t < frames) {
    // Settings move on every few calls: a new random setting, one band or
    // all of them switched, only an edge nudged, as automation would.
    if (call % 3 == 2) {
      const int kind = r.below(5);
      if (kind == 0) {
        p = randomSetting(r, c.hq);
      } else if (kind == 4) {
        for (int b = 0; b < 3; ++b) p[vexa::bandParam(b, vexa::kBandOn)] = 0.0;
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
    const bool inPlace = r.below(4) == 0;
    for (Contender& e : engines) {
      if (inPlace) {
        // The output buffers start as copies of the input.
        std::memcpy(&e.left[t], &in.left[t], n * sizeof(float));
        std::memcpy(&e.right[t], &in.right[t], n * sizeof(float));
        e.engine->process(&e.left[t], &e.right[t], &e.left[t], &e.right[t], n, p);
      } else {
        e.engine->process(&in.left[t], &in.right[t], &e.left[t], &e.right[t], n, p);
      }
    }
    model->process(&in.left[t], &in.right[t], &wantL[t], &wantR[t], n, p);
    t += n;
    ++call;
    if (r.below(40) == 0) {
      for (Contender& e : engines) e.engine->reset(p);
      model->reset(p);
    }
  }

  for (const Contender& e : engines) {
    EXPECT_EQ(firstDifference(e.left.data(), wantL.data(), frames), -1) << e.name;
    EXPECT_EQ(firstDifference(e.right.data(), wantR.data(), frames), -1) << e.name;
    expectSameRings(e, *model);
  }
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
  std::vector<Contender> engines = contenders(in.size());
  auto model = std::make_unique<reference::Exciter>();
  kit::DenormalGuard guard;
  std::vector<float> wantL(in.size()), wantR(in.size());
  const double rates[] = {48000, 44100, 96000};
  for (int part = 0; part < 3; ++part) {
    const ParamValues p = randomSetting(r, part != 1);
    for (Contender& e : engines) e.engine->activate(rates[part], p);
    model->activate(rates[part], p);
    const std::size_t from = part * 3000;
    for (std::size_t t = from; t < from + 3000; t += 300) {
      for (Contender& e : engines)
        e.engine->process(&in.left[t], &in.right[t], &e.left[t], &e.right[t], 300, p);
      model->process(&in.left[t], &in.right[t], &wantL[t], &wantR[t], 300, p);
    }
  }
  for (const Contender& e : engines) {
    EXPECT_EQ(firstDifference(e.left.data(), wantL.data(), in.size()), -1) << e.name;
    EXPECT_EQ(firstDifference(e.right.data(), wantR.data(), in.size()), -1) << e.name;
  }
}

// The vector kernels keep the bands' memory in their lanes from call to
// call: switching kernels mid-stream, while bands come and go, hands it
// over intact.
TEST(EngineMatchesReferenceAcrossKernelSwitches, BitForBit) {
  std::vector<vexa::dsp::Kernel> kernels;
  for (auto k : {vexa::dsp::Kernel::Avx2, vexa::dsp::Kernel::Scalar, vexa::dsp::Kernel::Sse2})
    if (Engine::kernelAvailable(k)) kernels.push_back(k);
  for (bool hq : {false, true}) {
    Random r(hq ? 41 : 42);
    const Stereo in = music(8000, 48000, 13);
    auto engine = std::make_unique<Engine>();
    auto model = std::make_unique<reference::Exciter>();
    kit::DenormalGuard guard;
    ParamValues p = randomSetting(r, hq);
    for (int b = 0; b < 3; ++b) p[vexa::bandParam(b, vexa::kBandOn)] = 1;
    engine->activate(48000, p);
    model->activate(48000, p);
    std::vector<float> gotL(in.size()), gotR(in.size()), wantL(in.size()), wantR(in.size());
    std::size_t call = 0;
    for (std::size_t at = 0; at < in.size(); at += 400, ++call) {
      ASSERT_TRUE(engine->useKernel(kernels[call % kernels.size()]));
      if (call % 4 == 3) {
        const auto on = vexa::bandParam(r.below(3), vexa::kBandOn);
        p[on] = p[on] > 0.5 ? 0.0 : 1.0;
      }
      engine->process(&in.left[at], &in.right[at], &gotL[at], &gotR[at], 400, p);
      model->process(&in.left[at], &in.right[at], &wantL[at], &wantR[at], 400, p);
    }
    EXPECT_EQ(firstDifference(gotL.data(), wantL.data(), in.size()), -1) << (hq ? "HQ" : "plain");
    EXPECT_EQ(firstDifference(gotR.data(), wantR.data(), in.size()), -1) << (hq ? "HQ" : "plain");
  }
}

// Character or Punch at exactly 0 (either zero) takes away a whole term of
// the generator's shaping (the odd curve; the transient gain), in every
// lane of a pack or only in some: the output stays the model's, bit for bit.
struct VanishingTerms {
  const char* name;
  double character[3];
  double punch[3];
  bool on[3];
};

const VanishingTerms kVanishingTerms[] = {
    {"no odd curve, no gain", {0, 0, 0}, {0, 0, 0}, {true, true, true}},
    {"no odd curve", {0, 0, 0}, {40, -70, 100}, {true, true, true}},
    {"no gain", {30, 100, 55}, {0, 0, 0}, {true, true, true}},
    {"negative zeros", {-0.0, -0.0, 20}, {-0.0, 0, -0.0}, {true, true, true}},
    {"each band its own", {0, 45, 80}, {60, 0, -30}, {true, true, true}},
    {"one band, no odd curve", {0, 30, 30}, {-50, 0, 0}, {true, false, false}},
    {"two bands, one without either", {0, 90, 30}, {0, 25, 0}, {true, true, false}},
};

TEST(EngineMatchesReferenceWhereTermsVanish, BitForBit) {
  const Stereo in = music(5000, 48000, 21);
  for (const VanishingTerms& t : kVanishingTerms) {
    for (bool hq : {false, true}) {
      ParamValues p = defaults();
      p[vexa::kHq] = hq ? 1 : 0;
      const double edges[3][2] = {{2000, 9000}, {150, 1500}, {6000, 18000}};
      for (int b = 0; b < 3; ++b) {
        BandSetting s;
        s.on = t.on[b];
        s.low = edges[b][0];
        s.high = edges[b][1];
        s.amount = 70;
        s.character = t.character[b];
        s.punch = t.punch[b];
        setBand(p, b, s);
      }
      std::vector<Contender> engines = contenders(in.size());
      auto model = std::make_unique<reference::Exciter>();
      kit::DenormalGuard guard;
      for (Contender& e : engines) e.engine->activate(48000, p);
      model->activate(48000, p);
      std::vector<float> wantL(in.size()), wantR(in.size());
      // Blocks that end inside the kernels' chunks and blocks of values.
      for (std::size_t at = 0, n = 0; at < in.size(); at += n) {
        n = std::min<std::size_t>(at % 2 == 0 ? 301 : 37, in.size() - at);
        for (Contender& e : engines)
          e.engine->process(&in.left[at], &in.right[at], &e.left[at], &e.right[at],
                            static_cast<std::uint32_t>(n), p);
        model->process(&in.left[at], &in.right[at], &wantL[at], &wantR[at],
                       static_cast<std::uint32_t>(n), p);
      }
      for (const Contender& e : engines) {
        EXPECT_EQ(firstDifference(e.left.data(), wantL.data(), in.size()), -1)
            << t.name << (hq ? ", HQ, " : ", ") << e.name;
        EXPECT_EQ(firstDifference(e.right.data(), wantR.data(), in.size()), -1)
            << t.name << (hq ? ", HQ, " : ", ") << e.name;
      }
    }
  }
}

// Samples the engine cannot use (not numbers, infinite, or beyond 2^32)
// count as silence in every kernel as in the model, bit for bit, and the
// output stays finite throughout.
TEST(EngineMatchesReferenceOnBadSamples, UnusableSamplesCountAsSilence) {
  Stereo in = music(3000, 48000, 9);
  in.left[700] = std::numeric_limits<float>::quiet_NaN();
  in.right[1200] = std::numeric_limits<float>::infinity();
  in.left[1201] = -std::numeric_limits<float>::infinity();
  for (std::size_t i = 1500; i < 1540; ++i) in.right[i] = i % 2 ? 3e38f : -3e38f;
  in.left[2500] = 4294967296.0f;   // the largest usable value passes
  in.left[2501] = -4294967808.0f;  // the next float beyond it does not
  for (bool hq : {false, true}) {
    std::vector<Contender> engines = contenders(in.size());
    auto model = std::make_unique<reference::Exciter>();
    kit::DenormalGuard guard;
    ParamValues p = defaults();
    p[vexa::kHq] = hq ? 1 : 0;
    p[vexa::kWidth] = 70;
    for (int b = 0; b < 3; ++b) p[vexa::bandParam(b, vexa::kBandOn)] = 1;
    for (Contender& e : engines) e.engine->activate(48000, p);
    model->activate(48000, p);
    std::vector<float> wantL(in.size()), wantR(in.size());
    for (std::size_t t = 0; t < in.size(); t += 500) {
      for (Contender& e : engines)
        e.engine->process(&in.left[t], &in.right[t], &e.left[t], &e.right[t], 500, p);
      model->process(&in.left[t], &in.right[t], &wantL[t], &wantR[t], 500, p);
    }
    for (const Contender& e : engines) {
      EXPECT_EQ(firstDifference(e.left.data(), wantL.data(), in.size()), -1) << e.name;
      EXPECT_EQ(firstDifference(e.right.data(), wantR.data(), in.size()), -1) << e.name;
      expectSameRings(e, *model);
    }
    for (std::size_t i = 0; i < in.size(); ++i)
      ASSERT_TRUE(std::isfinite(wantL[i]) && std::isfinite(wantR[i])) << "frame " << i;
  }
}

// The kernels this build offers: scalar everywhere, the vector ones on
// x86-64, AVX2 where the processor has it; an unavailable one is refused.
TEST(EngineKernels, FastestIsAvailableAndChosenByDefault) {
  EXPECT_TRUE(Engine::kernelAvailable(vexa::dsp::Kernel::Scalar));
  EXPECT_TRUE(Engine::kernelAvailable(Engine::fastestKernel()));
  auto engine = std::make_unique<Engine>();
  EXPECT_EQ(engine->kernel(), Engine::fastestKernel());
#if defined(__x86_64__)
  EXPECT_TRUE(Engine::kernelAvailable(vexa::dsp::Kernel::Sse2));
  EXPECT_NE(Engine::fastestKernel(), vexa::dsp::Kernel::Scalar);
#endif
  for (auto k : {vexa::dsp::Kernel::Scalar, vexa::dsp::Kernel::Sse2, vexa::dsp::Kernel::Avx2}) {
    EXPECT_EQ(engine->useKernel(k), Engine::kernelAvailable(k)) << kernelName(k);
    if (Engine::kernelAvailable(k)) {
      EXPECT_EQ(engine->kernel(), k) << kernelName(k);
    }
  }
}

}  // namespace
}  // namespace enginetest
