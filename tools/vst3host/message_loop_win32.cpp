#include "tools/vst3host/message_loop_win32.h"

#include <windows.h>

#include <thread>

namespace vst3host {

bool MessageLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_TIMER) ++timerMessages;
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
  const int before = timerMessages;
  return runUntil([&] { return timerMessages > before; }, limit);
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
