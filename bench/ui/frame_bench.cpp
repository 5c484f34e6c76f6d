#include "bench/ui/frame_bench.h"

#include "platform/gl/gl.h"

#include <cstdlib>
#include <ctime>

#include "kit/ui/window.h"
#include "platform/window/window.h"
#if defined(BENCH_UI_PRIVATE_DISPLAY)
#include "tests/window/window_test_support.h"
#endif

namespace bench_ui {

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool haveDisplay() {
#if defined(BENCH_UI_PRIVATE_DISPLAY)
  return window_test::testDisplay() != nullptr;
#else
  return std::getenv("DISPLAY") != nullptr;
#endif
}

void waitForGl(kit::ui::Window& window) {
  window.nativeWindow().makeCurrent();
  glFinish();
}

void drawOneFrame(kit::ui::Window& window) {
  native::Window& native = window.nativeWindow();
  native.postRedisplay();
  native.processEvents();
  waitForGl(window);
}

void reportWindow(benchmark::State& state, const kit::ui::Window& window, std::uint32_t framesBefore) {
  const auto frames = static_cast<double>(window.frameCount() - framesBefore);
  if (frames < static_cast<double>(state.iterations())) state.SkipWithError("frames were not drawn");
  state.counters["window_cost_ms"] = window.pacer().cost().value_or(0) * 1e3;
  state.counters["ticks_per_frame"] = window.pacer().ticksPerFrame();
  state.counters["width_px"] = window.widthPx();
  state.counters["height_px"] = window.heightPx();
}

}  // namespace bench_ui
