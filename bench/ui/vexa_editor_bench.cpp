// Frame cost of Vexa's whole editor while it shows sound: the demo music
// plays through the plug-in between frames, so the input and all three
// bands' spectra move on the stage, with Glow Bright and Trails Long, at the
// default 1200 x 640 and zoom 1 and 2. As in the window benchmark, each
// iteration draws and presents one frame and waits until GL has drawn it,
// so the real time per iteration is what a frame costs on this machine's
// OpenGL. Playing the audio is not timed. "window_cost_ms" is the window's
// own smoothed figure, the one that sets its animation rate.
//
// vexaEditorResting is the editor left open while silence flows (a stopped
// project): after the music it settles, then each iteration is one 16 ms
// host timer tick, paced as the host paces them. "core_percent" is the
// work of every thread per tick against the tick's 16 ms, "frames_per_second"
// how many frames those ticks drew.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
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
  // One frame's worth of the music, or of silence.
  void play(bool silent = false) {
    const std::size_t length = music_[0].size();
    for (int b = 0; b < kBlocksPerFrame; ++b) {
      const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(kBlock, length - at_));
      kit::ProcessContext c;
      c.inLeft = silent ? silence_.data() : music_[0].data() + at_;
      c.inRight = silent ? silence_.data() : music_[1].data() + at_;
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
  std::vector<float> silence_ = std::vector<float>(kBlock);
};

// Vexa as in the demo (all three bands adding, Glow Bright, Trails Long)
// with its editor open at a zoom, after 30 frames of the music: the traces
// warmed up, glyphs in the atlas, buffers grown.
class DemoEditor {
 public:
  // False, with the benchmark told why, when there is no display, preset or GL.
  bool open(benchmark::State& state, double zoom) {
    if (!bench_ui::haveDisplay()) {
      state.SkipWithError("no display");
      return false;
    }
    plugin.setThemeName("caldo");
    if (!plugin.loadPreset("Mix Sparkle")) {
      state.SkipWithError("no preset with three bands");
      return false;
    }
    plugin.setGlow(1.0f);
    plugin.setTrails(0.7f);
    player.emplace(plugin);
    window = std::make_unique<kit::ui::Window>(plugin, zoom);
    if (!window->attach(0) || !window->drawing()) {
      state.SkipWithError("no OpenGL 3.3 core context");
      return false;
    }
    window->show();
    for (int i = 0; i < 30; ++i) {
      player->play();
      bench_ui::drawOneFrame(*window);
    }
    return true;
  }

  vexa::Vexa plugin{nullptr};
  std::optional<Player> player;
  std::unique_ptr<kit::ui::Window> window;
};

void vexaEditorPlaying(benchmark::State& state) {
  setenv("KIT_PRESETS", "/nonexistent/kit-bench-ui", 1);
  DemoEditor demo;
  if (!demo.open(state, static_cast<double>(state.range(0)))) return;
  Player& player = *demo.player;
  kit::ui::Window& window = *demo.window;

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

void vexaEditorResting(benchmark::State& state) {
  setenv("KIT_PRESETS", "/nonexistent/kit-bench-ui", 1);
  DemoEditor demo;
  if (!demo.open(state, 1.0)) return;
  Player& player = *demo.player;
  kit::ui::Window& window = *demo.window;
  // Host timer ticks 16 ms apart, silence flowing between them.
  constexpr auto kTick = std::chrono::milliseconds(16);
  auto next = std::chrono::steady_clock::now();
  auto tick = [&] {
    next += kTick;
    std::this_thread::sleep_until(next);
    player.play(true);
  };
  // Settles: the held peaks fall to the floor (84 dB at 36 dB a second),
  // then a second without a frame; at most 10 s.
  int quiet = 0;
  for (int i = 0; i < 625 && quiet < 63; ++i) {
    tick();
    const std::uint32_t before = window.frameCount();
    window.tick();
    quiet = window.frameCount() == before ? quiet + 1 : 0;
  }
  const std::uint32_t before = window.frameCount();
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tick();
    state.ResumeTiming();
    const double start = bench_ui::processCpuSeconds();
    window.tick();
    bench_ui::waitForGl(window);
    cpu += bench_ui::processCpuSeconds() - start;
  }
  const double ticks = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  const double seconds = ticks * std::chrono::duration<double>(kTick).count();
  state.counters["core_percent"] = cpu / seconds * 100;
  state.counters["frames_per_second"] = (window.frameCount() - before) / seconds;
  state.counters["settled"] = quiet >= 63 ? 1 : 0;
}

BENCHMARK(vexaEditorPlaying)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// Three seconds of ticks.
BENCHMARK(vexaEditorResting)->Unit(benchmark::kMicrosecond)->Iterations(188);

}  // namespace
