// What the editor frame benchmarks share: the clock of every thread's work,
// whether a display can be had, one presented frame, and the counters each
// benchmark reports about the window.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace kit::ui {
class Window;
}

namespace bench_ui {

// CPU seconds of every thread of the process, the GL driver's included.
double processCpuSeconds();
// A display to open windows on: a private virtual one when the tests'
// support is built in, else $DISPLAY.
bool haveDisplay();
// Waits until GL has really drawn what the window gave it.
void waitForGl(kit::ui::Window& window);
// Asks the window for a frame, lets it draw and present it (as an expose
// event does) and waits until GL has really drawn it.
void drawOneFrame(kit::ui::Window& window);
// The window's own smoothed cost, its animation pacing and its pixel size;
// an error when fewer frames than iterations were drawn since `framesBefore`.
void reportWindow(benchmark::State& state, const kit::ui::Window& window, std::uint32_t framesBefore);

}  // namespace bench_ui
