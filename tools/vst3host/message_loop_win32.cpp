#include "tools/vst3host/message_loop_win32.h"

#include <windows.h>

#include <algorithm>
#include <thread>

namespace vst3host {

namespace {

// A turn lasts long enough for a timer of the period plug-ins use for
// their editors and work (16 ms) to tick, one that has not ticked before
// included, with some time to spare.
constexpr auto kShortestTurn = std::chrono::milliseconds(24);
// A timer not seen for this long has been killed, or is slower than any
// turn waits for.
constexpr auto kLately = std::chrono::milliseconds(200);

}  // namespace

void MessageLoop::sawTimer(void* window, std::uintptr_t id) {
  ++timerMessages;
  const auto now = std::chrono::steady_clock::now();
  for (Timer& t : timers_) {
    if (t.window != window || t.id != id) continue;
    t.last = now;
    return;
  }
  timers_.push_back({window, id, now});
}

bool MessageLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_TIMER) sawTimer(message.hwnd, message.wParam);
      TranslateMessage(&message);
      DispatchMessageW(&message);
      if (done()) return true;
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool MessageLoop::idle(std::chrono::milliseconds limit) {
  const auto start = std::chrono::steady_clock::now();
  const int before = timerMessages;
  return runUntil(
      [&] {
        const auto now = std::chrono::steady_clock::now();
        return timerMessages > before && now - start >= kShortestTurn &&
               std::all_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
                 return t.last >= start || now - t.last > kLately;
               });
      },
      limit);
}

void MessageLoop::runFor(std::chrono::milliseconds duration) {
  runUntil([] { return false; }, duration);
}

int MessageLoop::messageWindows() {
  int count = 0;
  const DWORD self = GetCurrentThreadId();
  for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); w;
       w = FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr))
    count += GetWindowThreadProcessId(w, nullptr) == self ? 1 : 0;
  return count;
}

}  // namespace vst3host
