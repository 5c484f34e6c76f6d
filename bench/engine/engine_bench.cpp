// The engine's cost at 48 kHz on stereo noise in 512-frame blocks, for the
// settings that matter: everything off, the default (band 1), two and three
// bands, band 1 in HQ, three bands in HQ, and three bands in HQ with width. Each benchmark reports
// `core_pct`: CPU time per second of audio as a percent of one core.
//
// Engine/... calls the engine directly (EngineScalar/ and EngineSse2/ with
// those kernels forced); Module/... drives the built module through the
// test host's real process call, as a host would; Copy/ is a bare copy of
// the same blocks, for scale.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/engine/audio_cost.h"
#include "kit/plugin/denormal_guard.h"
#include "tools/host/audio_buffers.h"
#include "tools/host/events.h"
#include "tools/host/host.h"
#include "tools/host/instance.h"
#include "tools/host/module.h"
#include "vexa/dsp/engine.h"
#include "vexa/tables/param_ids.h"
#include "vexa/tables/param_table.h"

namespace {

using vexa::dsp::Engine;
using vexa::dsp::ParamValues;

constexpr double kRate = 48000.0;
constexpr std::uint32_t kBlock = 512;

enum Setting { AllOff, Default, TwoBands, ThreeBands, DefaultHq, ThreeBandsHq, ThreeBandsHqWidth };

ParamValues setting(Setting s) {
  ParamValues p{};
  for (const kit::ParamInfo& row : vexa::paramTable()) p[row.id] = row.def;
  if (s == AllOff) p[vexa::bandParam(0, vexa::kBandOn)] = 0;
  if (s == TwoBands) p[vexa::bandParam(1, vexa::kBandOn)] = 1;
  if (s == ThreeBands || s >= ThreeBandsHq) {
    for (int b = 0; b < vexa::kBandCount; ++b) p[vexa::bandParam(b, vexa::kBandOn)] = 1;
  }
  if (s >= DefaultHq) p[vexa::kHq] = 1;
  if (s == ThreeBandsHqWidth) p[vexa::kWidth] = 60;
  return p;
}

using bench_audio::timeNoiseBlocks;

void engineBench(benchmark::State& state, Setting s, vexa::dsp::Kernel kernel, bool scalarTanh) {
  const ParamValues p = setting(s);
  auto engine = std::make_unique<Engine>();
  if (!engine->useKernel(kernel)) {
    state.SkipWithError("this processor cannot run that kernel");
    return;
  }
  if (scalarTanh) engine->forceScalarTanh();
  engine->activate(kRate, p);
  std::vector<float> outL(kBlock), outR(kBlock);
  kit::DenormalGuard guard;  // as the framework sets it for every process call
  timeNoiseBlocks(state, kBlock, kRate, [&](const float* left, const float* right) {
    engine->process(left, right, outL.data(), outR.data(), kBlock, p);
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
  });
}

// What a plug-in that only copies its input costs, for scale.
void copyBench(benchmark::State& state) {
  std::vector<float> outL(kBlock), outR(kBlock);
  timeNoiseBlocks(state, kBlock, kRate, [&](const float* left, const float* right) {
    std::memcpy(outL.data(), left, kBlock * sizeof(float));
    std::memcpy(outR.data(), right, kBlock * sizeof(float));
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
  });
}

void moduleBench(benchmark::State& state, Setting s) {
  std::string error;
  const auto module = host::Module::load(KIT_VEXA_MODULE, error);
  if (!module) {
    state.SkipWithError(("module: " + error).c_str());
    return;
  }
  host::Host hostSide;
  auto instance = host::Instance::create(*module, hostSide, "io.vmo.vexa", error);
  if (!instance) {
    state.SkipWithError(("instance: " + error).c_str());
    return;
  }
  // The setting goes in before activation, which latches HQ.
  const ParamValues p = setting(s);
  host::InputEventList events;
  for (std::uint32_t id = 0; id < vexa::kParamCount; ++id)
    events.add(host::makeParamValue(0, id, p[id]));
  host::OutputEventList ignored;
  if (!instance->flush(events, ignored) || !instance->activate(kRate, 1, kBlock) ||
      !instance->startProcessing()) {
    state.SkipWithError("the module refused the setting or activation");
    return;
  }
  host::AudioBuffers buffers = host::AudioBuffers::stereo(kBlock);
  timeNoiseBlocks(state, kBlock, kRate, [&](const float* left, const float* right) {
    // A host fills its buffers too; the copy costs little beside the call.
    std::copy_n(left, kBlock, buffers.input(0, 0).data());
    std::copy_n(right, kBlock, buffers.input(0, 1).data());
    instance->process(buffers.process());
    benchmark::DoNotOptimize(buffers.output(0, 0).data());
  });
}

struct Named {
  const char* name;
  Setting setting;
};
constexpr std::array<Named, 7> kSettings = {{{"all_off", AllOff},
                                             {"default_band1", Default},
                                             {"two_bands", TwoBands},
                                             {"three_bands", ThreeBands},
                                             {"band1_hq", DefaultHq},
                                             {"three_bands_hq", ThreeBandsHq},
                                             {"three_bands_hq_width", ThreeBandsHqWidth}}};

using bench_audio::minimum;

struct NamedKernel {
  const char* name;
  vexa::dsp::Kernel kernel;
  bool scalarTanh;
};
// Engine/ uses the kernel a new engine picks (the fastest this processor
// runs); the others force one, to compare. EngineScalarTanh/ is the
// fastest kernel taking the scalar tanh lane by lane instead of its own
// vector form.
const NamedKernel kKernels[] = {{"Engine/", Engine::fastestKernel(), false},
                                {"EngineScalar/", vexa::dsp::Kernel::Scalar, false},
                                {"EngineSse2/", vexa::dsp::Kernel::Sse2, false},
                                {"EngineScalarTanh/", Engine::fastestKernel(), true}};

const bool kRegistered = [] {
  benchmark::RegisterBenchmark("Copy/stereo", copyBench)->ComputeStatistics("min", minimum);
  for (const Named& n : kSettings) {
    for (const NamedKernel& k : kKernels)
      benchmark::RegisterBenchmark((std::string(k.name) + n.name).c_str(), engineBench, n.setting,
                                   k.kernel, k.scalarTanh)
          ->ComputeStatistics("min", minimum);
    benchmark::RegisterBenchmark((std::string("Module/") + n.name).c_str(), moduleBench, n.setting)
        ->ComputeStatistics("min", minimum);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
