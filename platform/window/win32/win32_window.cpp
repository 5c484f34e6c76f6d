// The window on Win32 + WGL. Windows sends messages to the window procedure
// from whichever message loop runs, which in a plug-in is the host's, at
// any moment between the host's calls into the plug-in. The procedure only
// records what happened; processEvents() hands it to the handler, so that
// the handler runs inside the owner's calls only, as on every platform.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>

#include "platform/gl/core_profile.h"
#include "platform/window/utf8.h"
#include "platform/window/win32/keys.h"
#include "platform/window/win32/wgl_context.h"
#include "platform/window/window.h"

namespace native {
namespace {

HINSTANCE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&thisModule), &module);
  return module;
}

std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// One window class per loaded copy of this module (a host may load two
// plug-ins built on it): the name carries the module's address.
const wchar_t* windowClass() {
  static const std::wstring name = [] {
    const HINSTANCE instance = thisModule();
    std::wstring n = L"kit-window-" + std::to_wstring(reinterpret_cast<std::uintptr_t>(instance));
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    // Its own device context, kept for the GL context's whole life.
    c.style = CS_OWNDC;
    c.lpfnWndProc = windowProcedure;
    c.hInstance = instance;
    // The arrow, which DefWindowProc sets as the pointer enters.
    c.hCursor = LoadCursor(nullptr, IDC_ARROW);
    c.lpszClassName = n.c_str();
    RegisterClassExW(&c);
    return n;
  }();
  return name.c_str();
}

// An event as recorded, with its text owned until it is handed over.
struct Pending {
  Event event;
  std::string text;
};

class Win32Window final : public Window {
 public:
  ~Win32Window() override { unrealise(); }

  void setEventHandler(EventHandler handler) override { handler_ = std::move(handler); }

  void setTitle(std::string_view title) override {
    title_ = title;
    if (realised()) SetWindowTextW(window_, wide(title_).c_str());
  }

  void setParent(std::uintptr_t parent) override { parent_ = reinterpret_cast<HWND>(parent); }

  void setDefaultSize(std::uint32_t width, std::uint32_t height) override {
    if (!realised()) {
      width_ = std::max(width, 1u);
      height_ = std::max(height, 1u);
    }
  }

  void setMinimumSize(std::uint32_t width, std::uint32_t height) override {
    minWidth_ = width;
    minHeight_ = height;
  }

  void setResizable(bool resizable) override {
    resizable_ = resizable;
    if (realised() && parent_ == nullptr) applyTopLevelStyle();
  }

  bool realise() override;
  void unrealise() override;
  bool realised() const override { return window_ != nullptr; }

  void show() override {
    if (!realised()) return;
    ShowWindow(window_, SW_SHOWNA);
  }

  void hide() override {
    if (realised()) ShowWindow(window_, SW_HIDE);
  }

  bool visible() const override {
    return realised() && (GetWindowLongPtrW(window_, GWL_STYLE) & WS_VISIBLE) != 0;
  }

  void setSize(std::uint32_t width, std::uint32_t height) override {
    width_ = std::max(width, 1u);
    height_ = std::max(height, 1u);
    if (!realised()) return;
    const SIZE outer = outerSize(width_, height_);
    SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The GL drawable follows the new size only once the window's messages
    // are handled: done here, so that the next frame has the new size.
    pumpMessages();
  }

  std::uint32_t width() const override { return width_; }
  std::uint32_t height() const override { return height_; }

  void postRedisplay() override { exposePending_ = true; }
  void processEvents() override;

  double time() const override {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }

  std::uintptr_t nativeHandle() const override { return reinterpret_cast<std::uintptr_t>(window_); }

  bool makeCurrent() override { return realised() && wglMakeCurrent(dc_, context_) != 0; }

  bool grabFocus() override {
    if (!realised() || !IsWindowVisible(window_)) return false;
    SetFocus(window_);
    return GetFocus() == window_;
  }

  bool hasFocus() const override { return realised() && GetFocus() == window_; }

  void giveFocusToParent() override {
    if (!realised()) return;
    if (parent_ != nullptr && IsWindow(parent_))
      SetFocus(parent_);
    else
      SetFocus(nullptr);
  }

  // ---- the window procedure's side
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void adopt(HWND window) { window_ = window; }
  void forgetWindow() {
    window_ = nullptr;
    dc_ = nullptr;
  }

 private:
  SIZE outerSize(std::uint32_t width, std::uint32_t height) const;
  void applyTopLevelStyle();
  bool createContext();
  void destroyAll();
  void pumpMessages();
  void record(const Event& event, std::string text = {}) { pending_.push_back({event, std::move(text)}); }
  void recordPointer(EventType type, LPARAM lParam, int button = 0);
  void recordScroll(WPARAM wParam, LPARAM lParam, bool horizontal);
  void recordKey(WPARAM wParam, LPARAM lParam);
  void recordCharacter(WPARAM wParam);
  void releaseHeldButtons();
  void send(const Event& event) {
    if (handler_) handler_(event);
  }
  void sendWithContext(EventType type);
  void expose();

  EventHandler handler_;
  std::string title_;
  HWND parent_ = nullptr;
  std::uint32_t width_ = 640;
  std::uint32_t height_ = 480;
  std::uint32_t minWidth_ = 0;
  std::uint32_t minHeight_ = 0;
  bool resizable_ = false;

  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  HGLRC context_ = nullptr;
  std::deque<Pending> pending_;
  // Buttons held down, as bits by the layer's numbers: the pointer is
  // captured while any is, so that a drag goes on outside the window.
  unsigned heldButtons_ = 0;
  bool pointerInside_ = false;
  wchar_t highSurrogate_ = 0;
  bool exposePending_ = false;
  bool dispatching_ = false;
  bool unrealising_ = false;
};

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The first message, before CreateWindowEx returns the handle.
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<Win32Window*>(create->lpCreateParams)->adopt(window);
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The host destroyed its window and ours with it, or we did.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->forgetWindow();
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->handleMessage(message, wParam, lParam);
}

SIZE Win32Window::outerSize(std::uint32_t width, std::uint32_t height) const {
  RECT r{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  if (parent_ == nullptr)
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
  return {r.right - r.left, r.bottom - r.top};
}

void Win32Window::applyTopLevelStyle() {
  LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  style = resizable_ ? (style | WS_THICKFRAME | WS_MAXIMIZEBOX) : (style & ~(WS_THICKFRAME | WS_MAXIMIZEBOX));
  SetWindowLongPtrW(window_, GWL_STYLE, style);
  SetWindowPos(window_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool Win32Window::realise() {
  if (realised()) return true;
  if (parent_ != nullptr && !IsWindow(parent_)) return false;
  if (!win32::wglExtensionsReady()) return false;
  const bool child = parent_ != nullptr;
  const DWORD style = child ? WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS
                            : WS_OVERLAPPEDWINDOW & ~(resizable_ ? 0 : WS_THICKFRAME | WS_MAXIMIZEBOX);
  RECT r{0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
  if (!child) AdjustWindowRectEx(&r, style, FALSE, 0);
  window_ = CreateWindowExW(0, windowClass(), wide(title_).c_str(), style, child ? 0 : CW_USEDEFAULT,
                            child ? 0 : CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, parent_, nullptr,
                            thisModule(), this);
  if (window_ == nullptr) return false;
  if (!createContext()) {
    destroyAll();
    return false;
  }
  pending_.clear();
  exposePending_ = false;
  sendWithContext(EventType::Realise);
  return true;
}

bool Win32Window::createContext() {
  dc_ = GetDC(window_);
  if (dc_ == nullptr || !win32::setPixelFormat(dc_)) return false;
  context_ = win32::createCoreContext(dc_);
  if (context_ == nullptr) return false;
  win32::CurrentContext current(dc_, context_);
  if (!current.ok() || !gl::loadFunctions() || !gl::currentContextIsCore33()) return false;
  win32::disableSwapWait();
  return true;
}

void Win32Window::unrealise() {
  if (!realised() || unrealising_) return;
  unrealising_ = true;
  sendWithContext(EventType::Unrealise);
  destroyAll();
  unrealising_ = false;
}

void Win32Window::destroyAll() {
  if (context_ != nullptr) {
    if (wglGetCurrentContext() == context_) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context_);
  }
  context_ = nullptr;
  if (window_ != nullptr) {
    // Focus on a window that goes falls to nobody; the host gets it back.
    const bool focused = GetFocus() == window_;
    HWND window = window_;
    if (dc_ != nullptr) ReleaseDC(window, dc_);
    if (heldButtons_ != 0 && GetCapture() == window) ReleaseCapture();
    DestroyWindow(window);
    if (focused && parent_ != nullptr && IsWindow(parent_)) SetFocus(parent_);
  }
  window_ = nullptr;
  dc_ = nullptr;
  heldButtons_ = 0;
  pointerInside_ = false;
  pending_.clear();
  exposePending_ = false;
}

void Win32Window::sendWithContext(EventType type) {
  win32::CurrentContext current(dc_, context_);
  if (!current.ok()) wglMakeCurrent(nullptr, nullptr);
  Event event;
  event.type = type;
  event.width = width_;
  event.height = height_;
  send(event);
}

void Win32Window::pumpMessages() {
  // Only this window's: a plug-in never runs the host's messages.
  MSG message;
  while (window_ != nullptr && PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Win32Window::processEvents() {
  if (!realised() || dispatching_) return;
  dispatching_ = true;
  pumpMessages();
  while (realised() && !pending_.empty()) {
    Pending next = std::move(pending_.front());
    pending_.pop_front();
    next.event.text = next.text;
    send(next.event);
  }
  if (realised() && exposePending_ && visible()) expose();
  dispatching_ = false;
}

void Win32Window::expose() {
  exposePending_ = false;
  win32::CurrentContext current(dc_, context_);
  if (!current.ok()) return;
  Event event;
  event.type = EventType::Exposed;
  event.width = width_;
  event.height = height_;
  send(event);
  if (realised()) SwapBuffers(dc_);
}

void Win32Window::recordPointer(EventType type, LPARAM lParam, int button) {
  Event e;
  e.type = type;
  e.x = static_cast<float>(GET_X_LPARAM(lParam));
  e.y = static_cast<float>(GET_Y_LPARAM(lParam));
  e.button = button;
  e.modifiers = win32::heldModifiers();
  record(e);
}

void Win32Window::recordScroll(WPARAM wParam, LPARAM lParam, bool horizontal) {
  // Wheel messages carry screen positions and go to the focus window.
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ScreenToClient(window_, &p);
  Event e;
  e.type = EventType::Scroll;
  e.x = static_cast<float>(p.x);
  e.y = static_cast<float>(p.y);
  const float notches = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
  // Up and right are positive, as the layer counts them.
  (horizontal ? e.dx : e.dy) = notches;
  e.modifiers = win32::heldModifiers();
  record(e);
}

void Win32Window::recordKey(WPARAM wParam, LPARAM lParam) {
  Event e;
  e.type = EventType::KeyDown;
  e.key = win32::translateKey(wParam, lParam);
  e.modifiers = win32::heldModifiers();
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(window_, &p);
  e.x = static_cast<float>(p.x);
  e.y = static_cast<float>(p.y);
  record(e);
}

void Win32Window::recordCharacter(WPARAM wParam) {
  const auto unit = static_cast<wchar_t>(wParam);
  std::uint32_t codePoint = unit;
  if (unit >= 0xd800 && unit <= 0xdbff) {
    highSurrogate_ = unit;  // the second half follows in the next message
    return;
  }
  if (unit >= 0xdc00 && unit <= 0xdfff) {
    if (highSurrogate_ == 0) return;
    codePoint = 0x10000 + ((static_cast<std::uint32_t>(highSurrogate_) - 0xd800) << 10) + (unit - 0xdc00);
  }
  highSurrogate_ = 0;
  // Control characters (Backspace, Enter, Ctrl+letter) go out only as key
  // presses; Ctrl without Alt is a shortcut, never typing (Ctrl+Alt is how
  // Windows reports AltGr, which types).
  const std::uint32_t mods = win32::heldModifiers();
  if (codePoint < 0x20 || codePoint == 0x7f) return;
  if ((mods & ModCtrl) != 0 && (mods & ModAlt) == 0) return;
  Event e;
  e.type = EventType::Text;
  e.modifiers = mods;
  record(e, utf8(codePoint));
}

void Win32Window::releaseHeldButtons() {
  // Capture taken away mid-drag (a dialog, Alt+Tab): the drag ends here, as
  // if the buttons had come up.
  for (int button = 0; heldButtons_ != 0 && button < 5; ++button) {
    if ((heldButtons_ & (1u << button)) == 0) continue;
    heldButtons_ &= ~(1u << button);
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(window_, &p);
    recordPointer(EventType::ButtonUp, MAKELPARAM(p.x, p.y), button);
  }
}

LRESULT Win32Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  auto press = [&](int button) {
    if (heldButtons_ == 0) SetCapture(window_);
    heldButtons_ |= 1u << button;
    recordPointer(EventType::ButtonDown, lParam, button);
    return 0;
  };
  auto release = [&](int button) {
    if ((heldButtons_ & (1u << button)) == 0) return 0;
    heldButtons_ &= ~(1u << button);
    recordPointer(EventType::ButtonUp, lParam, button);
    if (heldButtons_ == 0 && GetCapture() == window_) ReleaseCapture();
    return 0;
  };
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window_, &paint);
      EndPaint(window_, &paint);
      exposePending_ = true;
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // GL covers every pixel
    case WM_SIZE: {
      const auto w = static_cast<std::uint32_t>(LOWORD(lParam));
      const auto h = static_cast<std::uint32_t>(HIWORD(lParam));
      if (wParam != SIZE_MINIMIZED && w > 0 && h > 0 && (w != width_ || h != height_)) {
        width_ = w;
        height_ = h;
        Event e;
        e.type = EventType::Configure;
        e.width = w;
        e.height = h;
        record(e);
      }
      return 0;
    }
    case WM_GETMINMAXINFO:
      if (parent_ == nullptr && resizable_ && window_ != nullptr) {
        const SIZE outer = outerSize(std::max(minWidth_, 1u), std::max(minHeight_, 1u));
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {outer.cx, outer.cy};
      }
      return 0;
    case WM_CLOSE:
      if (parent_ == nullptr) {
        Event e;
        e.type = EventType::Close;
        record(e);
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
      if (!pointerInside_) {
        pointerInside_ = true;
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window_, 0};
        TrackMouseEvent(&track);
        recordPointer(EventType::PointerIn, lParam);
      }
      recordPointer(EventType::Motion, lParam);
      return 0;
    case WM_MOUSELEAVE: {
      pointerInside_ = false;
      POINT p{};
      GetCursorPos(&p);
      ScreenToClient(window_, &p);
      recordPointer(EventType::PointerOut, MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_LBUTTONDOWN: return press(0);
    case WM_RBUTTONDOWN: return press(1);
    case WM_MBUTTONDOWN: return press(2);
    case WM_XBUTTONDOWN: press(GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? 3 : 4); return TRUE;
    case WM_LBUTTONUP: return release(0);
    case WM_RBUTTONUP: return release(1);
    case WM_MBUTTONUP: return release(2);
    case WM_XBUTTONUP: release(GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? 3 : 4); return TRUE;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != window_) releaseHeldButtons();
      return 0;
    case WM_MOUSEWHEEL: recordScroll(wParam, lParam, false); return 0;
    case WM_MOUSEHWHEEL: recordScroll(wParam, lParam, true); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      recordKey(wParam, lParam);
      if (message == WM_SYSKEYDOWN) break;  // Alt+F4 and the menu keys stay the system's
      return 0;
    case WM_CHAR:
      recordCharacter(wParam);
      return 0;
    case WM_GETDLGCODE:
      // A host whose window is a dialog would keep Tab, Enter and the
      // arrows for itself.
      return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      Event e;
      e.type = message == WM_SETFOCUS ? EventType::FocusGained : EventType::FocusLost;
      record(e);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace

std::unique_ptr<Window> Window::create() { return std::make_unique<Win32Window>(); }

}  // namespace native
