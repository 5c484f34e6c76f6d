// Frame cost of Vexa's whole editor while it shows sound: the demo music
// plays through the plug-in between frames, so the input and all three
// bands' spectra move on the stage, with Glow Bright and Trails Long, at the
// default 1200 x 640 and zoom 1 and 2. As in the window benchmark, each
// iteration draws and presents one frame and waits until GL has drawn it,
// so the real time per iteration is what a frame costs on this machine's
// OpenGL. Playing the audio is not timed. "window_cost_ms" is the window's
// own smoothed figure, the one that sets its animation rate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "bench/ui/frame_bench.h"
#include "kit/ui/window.h"
#include "tools/demo/demo_music.h"
#include "vexa/vexa.h"

namespace {

constexpr double kRate = demo::kSampleRate;
// One frame's worth of sound at 60 frames per second, in two blocks.
constexpr std::uint32_t kBlock = 400;
constexpr int kBlocksPerFrame = 2;

// The demo music, looping, through the plug-in as its host would play it.
class Player {
 public:
  explicit Player(vexa::Vexa& plugin) : plugin_(plugin), music_(demo::music()) {
    plugin_.activate(kRate);
  }
  void play() {
    const std::size_t length = music_[0].size();
    for (int b = 0; b < kBlocksPerFrame; ++b) {
      const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(kBlock, length - at_));
      kit::ProcessContext c;
      c.inLeft = music_[0].data() + at_;
      c.inRight = music_[1].data() + at_;
      c.outLeft = outLeft_.data();
      c.outRight = outRight_.data();
      c.frames = n;
      plugin_.process(c);
      at_ = (at_ + n) % length;
    }
  }

 private:
  vexa::Vexa& plugin_;
  host::Signal music_;
  std::size_t at_ = 0;
  std::vector<float> outLeft_ = std::vector<float>(kBlock), outRight_ = std::vector<float>(kBlock);
};

void vexaEditorPlaying(benchmark::State& state) {
  if (!bench_ui::haveDisplay()) {
    state.SkipWithError("no display");
    return;
  }
  setenv("KIT_PRESETS", "/nonexistent/kit-bench-ui", 1);
  const double zoom = static_cast<double>(state.range(0));
  vexa::Vexa plugin(nullptr);
  plugin.setThemeName("caldo");
  // All three bands on, each adding enough to show above the floor.
  if (!plugin.loadPreset("Mix Sparkle")) {
    state.SkipWithError("no preset with three bands");
    return;
  }
  plugin.setGlow(1.0f);
  plugin.setTrails(0.7f);
  Player player(plugin);
  kit::ui::Window window(plugin, zoom);
  if (!window.attach(0) || !window.drawing()) {
    state.SkipWithError("no OpenGL 3.3 core context");
    return;
  }
  window.show();
  // The traces warm up, glyphs go into the atlas, buffers grow.
  for (int i = 0; i < 30; ++i) {
    player.play();
    bench_ui::drawOneFrame(window);
  }

  const std::uint32_t before = window.frameCount();
  double frameCpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    player.play();
    state.ResumeTiming();
    const double cpu = bench_ui::processCpuSeconds();
    bench_ui::drawOneFrame(window);
    frameCpu += bench_ui::processCpuSeconds() - cpu;
  }
  // The work of every thread of the frame, the GL driver's rasterisers
  // included: steadier than the real time on a busy machine.
  state.counters["all_threads_cpu_ms"] =
      frameCpu * 1e3 / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  bench_ui::reportWindow(state, window, before);
}

BENCHMARK(vexaEditorPlaying)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
