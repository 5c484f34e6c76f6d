// Windows hosts offer no run loop, so the adaptor keeps one of its own: a
// hidden window that only receives messages, whose timers the host's
// message loop delivers on the thread that made it, the main thread. It
// serves the timers of the run-loop interface (and so the CLAP plug-in's
// timers and the adaptor's service timer) and no file descriptors.
#pragma once

#include <windows.h>

#include <atomic>
#include <vector>

#include "vst3abi/view.h"

namespace vst3adaptor {

class OwnRunLoop final : public vst3abi::linux_ui::IRunLoop {
 public:
  using ITimerHandler = vst3abi::linux_ui::ITimerHandler;
  using IEventHandler = vst3abi::linux_ui::IEventHandler;

  // One reference, the caller's; made on the thread whose messages serve
  // it. Null when Windows makes no window.
  static OwnRunLoop* create();

  vst3abi::tresult VST3ABI_CALL queryInterface(const char* iid, void** obj) noexcept override;
  vst3abi::uint32 VST3ABI_CALL addRef() noexcept override;
  vst3abi::uint32 VST3ABI_CALL release() noexcept override;
  vst3abi::tresult VST3ABI_CALL registerEventHandler(IEventHandler* handler,
                                                     vst3abi::linux_ui::FileDescriptor fd) noexcept override;
  vst3abi::tresult VST3ABI_CALL unregisterEventHandler(IEventHandler* handler) noexcept override;
  vst3abi::tresult VST3ABI_CALL registerTimer(ITimerHandler* handler,
                                              vst3abi::linux_ui::TimerInterval milliseconds) noexcept override;
  vst3abi::tresult VST3ABI_CALL unregisterTimer(ITimerHandler* handler) noexcept override;

 private:
  explicit OwnRunLoop(HWND window) : window_(window) {}
  ~OwnRunLoop();
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void fire(UINT_PTR id);

  struct Timer {
    ITimerHandler* handler;  // holds a reference
    UINT_PTR id;
  };
  std::atomic<vst3abi::uint32> refs_{1};
  HWND window_;
  std::vector<Timer> timers_;
  UINT_PTR nextId_ = 1;
};

}  // namespace vst3adaptor
