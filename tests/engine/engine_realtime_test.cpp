// The engine's process call allocates nothing and takes no lock, whatever
// the setting: bands off or on, HQ, width, delta, edges that move (and so
// redesign filters), bands switching, blocks of any length, samples it has
// to silence, with every kernel this processor runs.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "kit/plugin/denormal_guard.h"
#include "tests/engine/test_params.h"
#include "tests/engine/test_signals.h"
#include "tests/support/realtime_probe.h"
#include "vexa/dsp/engine.h"

namespace enginetest {
namespace {

using vexa::bandParam;
using vexa::dsp::Engine;

std::vector<ParamValues> everyKindOfSetting(bool hq) {
  std::vector<ParamValues> all;
  ParamValues p = allBandsOff();
  p[vexa::kHq] = hq ? 1 : 0;
  all.push_back(p);
  p = defaults();
  p[vexa::kHq] = hq ? 1 : 0;
  all.push_back(p);
  for (int b = 0; b < 3; ++b) p[bandParam(b, vexa::kBandOn)] = 1;
  all.push_back(p);
  p[vexa::kWidth] = 80;
  all.push_back(p);
  p[vexa::kDelta] = 1;
  p[vexa::kMix] = 40;
  all.push_back(p);
  p[bandParam(1, vexa::kBandLow)] = 9000;  // crossed edges, redesigned
  p[bandParam(2, vexa::kBandOn)] = 0;      // gliding out
  all.push_back(p);
  Random r(3);
  for (int i = 0; i < 4; ++i) all.push_back(randomSetting(r, hq));
  return all;
}

TEST(EngineRealtime, ProcessNeitherAllocatesNorLocks) {
  ASSERT_TRUE(probe::allocationsObservable());
  // Clean input, and input with samples the engine must silence first.
  const Stereo clean = noise(4096, 1);
  Stereo dirty = clean;
  dirty.left[5] = std::numeric_limits<float>::quiet_NaN();
  dirty.right[300] = -std::numeric_limits<float>::infinity();
  dirty.left[1000] = 3e38f;
  std::vector<float> outL(clean.size()), outR(clean.size());
  for (const Stereo* input : {&clean, static_cast<const Stereo*>(&dirty)})
  for (auto kernel : {vexa::dsp::Kernel::Scalar, vexa::dsp::Kernel::Sse2, vexa::dsp::Kernel::Avx2})
  for (bool hq : {false, true}) {
    if (!Engine::kernelAvailable(kernel)) continue;
    const Stereo& in = *input;
    const std::vector<ParamValues> settings = everyKindOfSetting(hq);
    auto engine = std::make_unique<Engine>();
    ASSERT_TRUE(engine->useKernel(kernel));
    engine->activate(48000, settings[0]);
    kit::DenormalGuard guard;
    for (const ParamValues& p : settings) {
      for (std::uint32_t frames : {0u, 1u, 17u, 256u, 700u, 4096u}) {
        probe::RealtimeScope scope;
        engine->process(in.left.data(), in.right.data(), outL.data(), outR.data(), frames, p);
        const probe::Counts counts = scope.counts();
        EXPECT_EQ(counts.allocations, 0u)
            << "kernel " << static_cast<int>(kernel) << ", hq " << hq << ", " << frames << " frames";
        EXPECT_EQ(counts.locks, 0u)
            << "kernel " << static_cast<int>(kernel) << ", hq " << hq << ", " << frames << " frames";
      }
      // Reset is an audio-thread call for the host as well.
      probe::RealtimeScope scope;
      engine->reset(p);
      EXPECT_EQ(scope.counts().allocations, 0u);
    }
  }
}

}  // namespace
}  // namespace enginetest
