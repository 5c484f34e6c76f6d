#include "platform/vst3_adaptor/own_run_loop_win32.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/vst3_adaptor/guard.h"

// The linker's name for the first byte of the module this code is in,
// which is what Windows calls its instance.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace vst3adaptor {

using namespace vst3abi;

namespace {

HINSTANCE thisModule() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

// The window class, registered while any of its windows exists and taken
// back with the last, so that no class outlives the code of its procedure
// when the host unloads the module. Its name carries the module's address:
// two copies of the module in one process each have their own. Windows
// are made and destroyed on the main thread only.
int gWindows = 0;

const std::wstring& className() {
  static const std::wstring name =
      L"vst3-adaptor-timers-" + std::to_wstring(reinterpret_cast<std::uintptr_t>(thisModule()));
  return name;
}

}  // namespace

OwnRunLoop* OwnRunLoop::create() {
  if (gWindows == 0) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = procedure;
    c.hInstance = thisModule();
    c.lpszClassName = className().c_str();
    if (RegisterClassExW(&c) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  }
  const HWND window = CreateWindowExW(0, className().c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      thisModule(), nullptr);
  if (!window) {
    if (gWindows == 0) UnregisterClassW(className().c_str(), thisModule());
    return nullptr;
  }
  ++gWindows;
  auto* loop = new OwnRunLoop(window);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(loop));
  return loop;
}

OwnRunLoop::~OwnRunLoop() {
  for (const Timer& t : timers_) {
    KillTimer(window_, t.id);
    t.handler->release();
  }
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
  if (--gWindows == 0) UnregisterClassW(className().c_str(), thisModule());
}

LRESULT CALLBACK OwnRunLoop::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    if (auto* loop = reinterpret_cast<OwnRunLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
      loop->fire(wParam);
      return 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void OwnRunLoop::fire(UINT_PTR id) {
  const auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
  if (it == timers_.end()) return;
  // The handler may unregister itself, and its call may let go of the
  // plug-in and with it this loop: both stay until the call is over.
  ITimerHandler* handler = it->handler;
  addRef();
  handler->addRef();
  handler->onTimer();
  handler->release();
  release();
}

tresult OwnRunLoop::queryInterface(const char* iid, void** obj) noexcept {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!sameId(iid, FUnknown::kIid) && !sameId(iid, IRunLoop::kIid)) return kNoInterface;
  addRef();
  *obj = static_cast<IRunLoop*>(this);
  return kResultOk;
}

uint32 OwnRunLoop::addRef() noexcept { return ++refs_; }

uint32 OwnRunLoop::release() noexcept {
  const uint32 left = --refs_;
  if (left == 0) guardedVoid([this] { delete this; });
  return left;
}

tresult OwnRunLoop::registerEventHandler(IEventHandler*, linux_ui::FileDescriptor) noexcept {
  return kNotImplemented;
}

tresult OwnRunLoop::unregisterEventHandler(IEventHandler*) noexcept { return kInvalidArgument; }

tresult OwnRunLoop::registerTimer(ITimerHandler* handler, linux_ui::TimerInterval milliseconds) noexcept {
  return guarded(kInternalError, [&] {
    if (!handler || milliseconds == 0 || milliseconds > std::numeric_limits<UINT>::max())
      return kInvalidArgument;
    const UINT_PTR id = nextId_++;
    timers_.reserve(timers_.size() + 1);
    if (SetTimer(window_, id, static_cast<UINT>(milliseconds), nullptr) == 0) return kInternalError;
    handler->addRef();
    timers_.push_back({handler, id});
    return kResultOk;
  });
}

tresult OwnRunLoop::unregisterTimer(ITimerHandler* handler) noexcept {
  const auto it =
      std::find_if(timers_.begin(), timers_.end(), [handler](const Timer& t) { return t.handler == handler; });
  if (it == timers_.end()) return kInvalidArgument;
  KillTimer(window_, it->id);
  ITimerHandler* gone = it->handler;
  timers_.erase(it);
  gone->release();
  return kResultOk;
}

}  // namespace vst3adaptor
