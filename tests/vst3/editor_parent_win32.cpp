#include <windows.h>

#include "tests/vst3/editor_parent.h"

namespace vst3_test {
namespace {

// A host's own top-level window, larger than the editor, made once. It
// stays for the program's life: under Wine without a window manager,
// taking a shown window down waits two seconds for word that never comes,
// while the program's end takes it at once.
HWND hostWindow() {
  static const HWND window = [] {
    WNDCLASSW c{};
    c.lpfnWndProc = DefWindowProcW;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"kit-vst3-test-host";
    RegisterClassW(&c);
    return CreateWindowExW(0, c.lpszClassName, L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                           0, 1400, 900, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }();
  return window;
}

class Win32Parent final : public EditorParent {
 public:
  Win32Parent(vst3host::Host& host, HWND window) : host_(host), window_(window) {}

  void* handle() const override { return window_; }
  const char* platformType() const override { return vst3abi::kPlatformTypeHWND; }
  bool hasChild() const override { return child() != nullptr; }
  int childWidth() const override { return client().right; }
  int childHeight() const override { return client().bottom; }

  void turn() override { host_.idle(); }
  void moveTo(int x, int y) override {
    x_ = x;
    y_ = y;
    post(WM_MOUSEMOVE);
  }
  void button(int which, bool down) override {
    const WPARAM key = which == 3 ? MK_RBUTTON : MK_LBUTTON;
    held_ = down ? held_ | key : held_ & ~key;
    if (which == 3)
      post(down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    else
      post(down ? WM_LBUTTONDOWN : WM_LBUTTONUP);
  }

 private:
  HWND child() const { return FindWindowExW(window_, nullptr, nullptr, nullptr); }
  RECT client() const {
    RECT r{};
    GetClientRect(child(), &r);
    return r;
  }
  void post(UINT message) { PostMessageW(child(), message, held_, MAKELPARAM(x_, y_)); }

  vst3host::Host& host_;
  HWND window_;
  int x_ = 0, y_ = 0;
  WPARAM held_ = 0;
};

}  // namespace

std::unique_ptr<EditorParent> EditorParent::make(vst3host::Host& host, std::string& why) {
  const HWND window = hostWindow();
  if (!window) {
    why = "no display: Windows makes no window (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  return std::make_unique<Win32Parent>(host, window);
}

}  // namespace vst3_test
