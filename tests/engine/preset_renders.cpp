#include "tests/engine/preset_renders.h"

#include <algorithm>
#include <bit>
#include <memory>

#include "kit/plugin/denormal_guard.h"
#include "kit/values/param_store.h"
#include "kit/values/state_text.h"
#include "tests/engine/test_signals.h"
#include "vexa/tables/factory_presets.h"
#include "vexa/tables/param_table.h"

namespace enginetest {
namespace {

// cos(w) by its series, enough for the small angles of the notes below: the
// value need not be exact, only the same everywhere.
double seriesCos(double w) {
  const double w2 = w * w;
  return 1.0 - w2 / 2.0 * (1.0 - w2 / 12.0 * (1.0 - w2 / 30.0 * (1.0 - w2 / 56.0)));
}

// Notes (a sine from a two-term recursion, decaying), noise hits and
// silence, the two channels slightly apart.
Stereo fixedSignal(std::size_t frames, double rate) {
  Random r(2024);
  Stereo s{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
  const double notes[] = {55, 110, 220, 330, 440, 660, 880, 1320, 1760, 2640};
  std::size_t t = 0;
  while (t < frames) {
    const auto length = static_cast<std::size_t>(rate * r.uniform(0.03, 0.15));
    const int kind = r.below(4);
    const double level = r.uniform(0.05, 0.9), pan = r.uniform(0.3, 1.0);
    const double w = 2.0 * 3.141592653589793 * notes[r.below(10)] / rate;
    const double k = 2.0 * seriesCos(w);
    const double decay = 1.0 - r.uniform(2.0, 40.0) / rate;
    double y1 = 0.0, y2 = 0.0, env = level;
    for (std::size_t i = 0; i < length && t + i < frames; ++i) {
      double v = 0.0;
      if (kind == 0 || kind == 1) {  // a note; kind 1 with a noisy attack
        const double y = i == 0 ? 0.5 : k * y1 - y2;
        y2 = y1;
        y1 = y;
        v = y * env;
        if (kind == 1 && i < 200) v += r.uniform(-1.0, 1.0) * env * 0.5;
      } else if (kind == 2) {  // a hit of noise
        v = r.uniform(-1.0, 1.0) * env;
      }  // kind 3: silence
      env *= decay;
      s.left[t + i] = static_cast<float>(v);
      s.right[t + i] = static_cast<float>(v * pan);
    }
    t += length;
  }
  return s;
}

vexa::dsp::ParamValues presetValues(const std::string& name, bool hq) {
  kit::ParamStore store(vexa::paramTable());
  for (const kit::FactoryPreset& p : vexa::factoryPresets()) {
    if (p.name != name) continue;
    std::vector<kit::NumberEntry> numbers;
    kit::readStateText(p.stateText, store, numbers, nullptr);
  }
  store.setValue(vexa::kHq, hq ? 1.0 : 0.0);
  vexa::dsp::ParamValues values{};
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = store.valueAt(i);
  return values;
}

}  // namespace

std::vector<PresetRender> presetRenders() {
  std::vector<PresetRender> all;
  for (const kit::FactoryPreset& p : vexa::factoryPresets())
    for (double rate : {44100.0, 48000.0})
      for (bool hq : {false, true}) all.push_back({std::string(p.name), rate, hq});
  return all;
}

std::vector<float> renderPreset(const PresetRender& render, vexa::dsp::Kernel kernel) {
  const auto frames = static_cast<std::size_t>(2 * render.rate);
  const Stereo in = fixedSignal(frames, render.rate);
  const vexa::dsp::ParamValues p = presetValues(render.preset, render.hq);
  auto engine = std::make_unique<vexa::dsp::Engine>();
  engine->useKernel(kernel);
  engine->activate(render.rate, p);
  kit::DenormalGuard guard;
  std::vector<float> outL(frames), outR(frames);
  for (std::size_t start = 0; start < frames; start += 512) {
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(512, frames - start));
    engine->process(&in.left[start], &in.right[start], &outL[start], &outR[start], n, p);
  }
  std::vector<float> stream(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    stream[2 * i] = outL[i];
    stream[2 * i + 1] = outR[i];
  }
  return stream;
}

std::uint64_t streamHash(const std::vector<float>& stream) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (float x : stream) {
    const auto bits = std::bit_cast<std::uint32_t>(x);
    for (int byte = 0; byte < 4; ++byte) {
      h ^= (bits >> (8 * byte)) & 0xffu;
      h *= 0x100000001b3ull;
    }
  }
  return h;
}

}  // namespace enginetest
