// Frame cost of the product's editor at 1200 x 640 logical units, zoom 1 and
// 2, as it is and with the help overlay and a context menu open (every
// widget, the dimmer, the help panel and the popup in one frame). Each iteration asks the window
// for a frame, lets it draw and present it (as an expose event does), and
// waits with glFinish until the GL driver has really drawn it, so the time
// is what a frame costs on this machine's OpenGL: the real time per
// iteration is the time per frame. "window_cost_ms" is the window's own
// smoothed drawing time (recording and handing the frame to GL), the figure
// that decides its animation rate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "bench/ui/frame_bench.h"
#include "kit/ui/param_menu.h"
#include "kit/ui/view.h"
#include "kit/ui/window.h"
#include "vexa/vexa.h"

namespace {

// overlays: the help overlay and a context menu over the editor.
void measureFrames(benchmark::State& state, bool overlays) {
  if (!bench_ui::haveDisplay()) {
    state.SkipWithError("no display");
    return;
  }
  // The preset folder stays away from the user's.
  setenv("KIT_PRESETS", "/nonexistent/kit-bench-ui", 1);
  const double zoom = static_cast<double>(state.range(0));
  vexa::Vexa plugin(nullptr);
  plugin.setThemeName("caldo");
  kit::ui::Window window(plugin, zoom);
  // A top-level window stands in for the host's: the frame is the same.
  if (!window.attach(0) || !window.drawing()) {
    state.SkipWithError("no OpenGL 3.3 core context");
    return;
  }
  window.show();
  kit::ui::View& view = window.view();
  if (overlays) {
    view.setHelpMode(true);
    view.openMenu(kit::ui::paramMenu(plugin, plugin.paramTable()[0].id), {600, 300});
  }
  for (int i = 0; i < 10; ++i) bench_ui::drawOneFrame(window);  // glyphs into the atlas, buffers grown

  const std::uint32_t before = window.frameCount();
  const double cpuBefore = bench_ui::processCpuSeconds();
  for (auto _ : state) bench_ui::drawOneFrame(window);
  // The work of every thread, the GL driver's rasterisers included:
  // steadier than the real time on a busy machine.
  state.counters["all_threads_cpu_ms"] =
      (bench_ui::processCpuSeconds() - cpuBefore) * 1e3 /
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  bench_ui::reportWindow(state, window, before);
}

void editorFrame(benchmark::State& state) { measureFrames(state, false); }
void editorFrameWithHelpAndMenu(benchmark::State& state) { measureFrames(state, true); }

BENCHMARK(editorFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(editorFrameWithHelpAndMenu)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
