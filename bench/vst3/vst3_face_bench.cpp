// What the VST 3 face costs over the CLAP face: the built module at 48 kHz
// on stereo noise in 512-frame blocks, once through our CLAP host and once
// through our VST 3 host, plain and with four parameter changes per block.
// Each benchmark reports `core_pct`, CPU time per second of audio as a
// percent of one core; the faces' difference is the adaptor's share.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/engine/audio_cost.h"
#include "tools/host/audio_buffers.h"
#include "tools/host/events.h"
#include "tools/host/host.h"
#include "tools/host/instance.h"
#include "tools/host/module.h"
#include "tools/vst3host/audio_block.h"
#include "tools/vst3host/bundle.h"
#include "tools/vst3host/plugin.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr vst3abi::Id kVexaClass = vst3abi::makeId(0x1572BD21, 0x152D5CDC, 0xA3903BEA, 0x18785F5E);

struct Setting {
  const char* name;
  const char* state;
};
const Setting kSettings[] = {
    {"default_band1", "kit-state 1\n"},
    {"three_bands_hq", "kit-state 1\nband2_on=1\nband3_on=1\nhq=1\n"},
};

using bench_audio::minimum;
using bench_audio::timeNoiseBlocks;

// The changes of each block: Amount, Tone, Mix and Width at four offsets.
constexpr vst3abi::ParamID kAutomated[] = {6, 8, 24, 0};

void clapFace(benchmark::State& state, const Setting* s, bool automate) {
  std::string error;
  const auto module = host::Module::load(KIT_VEXA_MODULE, error);
  host::Host side;
  auto instance = module ? host::Instance::create(*module, side, "io.vmo.vexa", error) : nullptr;
  if (!instance || !instance->loadState(s->state) || !instance->activate(kRate, 1, kBlock) ||
      !instance->startProcessing()) {
    state.SkipWithError(("the CLAP face: " + error).c_str());
    return;
  }
  host::AudioBuffers buffers = host::AudioBuffers::stereo(kBlock);
  host::InputEventList events;
  for (int i = 0; i < 4; ++i)
    events.add(host::makeParamValue(static_cast<std::uint32_t>(i * 128), kAutomated[i], 50.0 - i));
  host::OutputEventList out;
  if (automate) buffers.setEvents(events.clap(), out.clap());
  timeNoiseBlocks(state, kBlock, kRate, [&](const float* left, const float* right) {
    std::copy_n(left, kBlock, buffers.input(0, 0).data());
    std::copy_n(right, kBlock, buffers.input(0, 1).data());
    instance->process(buffers.process());
    benchmark::DoNotOptimize(buffers.output(0, 0).data());
  });
}

void vst3Face(benchmark::State& state, const Setting* s, bool automate) {
  std::string error;
  const auto bundle = vst3host::Bundle::load(KIT_VEXA_BUNDLE, error);
  vst3host::Host side;
  auto plugin = bundle ? vst3host::Plugin::create(*bundle, kVexaClass, side, error) : nullptr;
  if (!plugin || plugin->loadState(s->state) != vst3abi::kResultOk ||
      plugin->setup(kRate, kBlock) != vst3abi::kResultOk ||
      plugin->activate() != vst3abi::kResultOk || plugin->startProcessing() != vst3abi::kResultOk) {
    state.SkipWithError(("the VST 3 face: " + error).c_str());
    return;
  }
  vst3host::AudioBlock audio = vst3host::AudioBlock::stereo(kBlock);
  vst3host::ParameterChanges changes;
  for (int i = 0; i < 4; ++i) changes.add(kAutomated[i], i * 128, (50.0 - i) / 100.0);
  if (automate) audio.setChanges(&changes);
  timeNoiseBlocks(state, kBlock, kRate, [&](const float* left, const float* right) {
    std::copy_n(left, kBlock, audio.input(0, 0).data());
    std::copy_n(right, kBlock, audio.input(0, 1).data());
    plugin->processor()->process(audio.data());
    benchmark::DoNotOptimize(audio.output(0, 0).data());
  });
}

const bool kRegistered = [] {
  for (const Setting& s : kSettings) {
    for (const bool automate : {false, true}) {
      const std::string tail = std::string(s.name) + (automate ? "/automated" : "");
      benchmark::RegisterBenchmark(("ClapFace/" + tail).c_str(), clapFace, &s, automate)
          ->ComputeStatistics("min", minimum);
      benchmark::RegisterBenchmark(("Vst3Face/" + tail).c_str(), vst3Face, &s, automate)
          ->ComputeStatistics("min", minimum);
    }
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
