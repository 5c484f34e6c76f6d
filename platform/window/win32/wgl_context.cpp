#include "platform/window/win32/wgl_context.h"

#include <GL/wglext.h>

#include <cstdint>
#include <string>

namespace native::win32 {
namespace {

struct Extensions {
  PFNWGLCHOOSEPIXELFORMATARBPROC choosePixelFormat = nullptr;
  PFNWGLCREATECONTEXTATTRIBSARBPROC createContext = nullptr;
  PFNWGLSWAPINTERVALEXTPROC swapInterval = nullptr;
  bool ready() const { return choosePixelFormat != nullptr && createContext != nullptr; }
};

template <typename Function>
Function lookUp(const char* name) {
  PROC p = wglGetProcAddress(name);
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(p));
}

// The dummy window's class belongs to this module, which may be a DLL in a
// host: the name carries the module's address so that two copies loaded
// side by side never share one.
HINSTANCE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&thisModule), &module);
  return module;
}

Extensions findExtensions() {
  Extensions found;
  const HINSTANCE instance = thisModule();
  WNDCLASSW dummyClass{};
  dummyClass.style = CS_OWNDC;
  dummyClass.lpfnWndProc = DefWindowProcW;
  dummyClass.hInstance = instance;
  const std::wstring name = L"kit-wgl-probe-" + std::to_wstring(reinterpret_cast<std::uintptr_t>(instance));
  dummyClass.lpszClassName = name.c_str();
  if (!RegisterClassW(&dummyClass)) return found;
  HWND window = CreateWindowExW(0, name.c_str(), L"", WS_OVERLAPPED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                16, 16, nullptr, nullptr, instance, nullptr);
  if (window != nullptr) {
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof wanted;
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 24;
    wanted.cStencilBits = 8;
    const int format = ChoosePixelFormat(dc, &wanted);
    if (format != 0 && SetPixelFormat(dc, format, &wanted)) {
      HGLRC legacy = wglCreateContext(dc);
      if (legacy != nullptr) {
        const HDC previousDc = wglGetCurrentDC();
        const HGLRC previous = wglGetCurrentContext();
        if (wglMakeCurrent(dc, legacy)) {
          found.choosePixelFormat = lookUp<PFNWGLCHOOSEPIXELFORMATARBPROC>("wglChoosePixelFormatARB");
          found.createContext = lookUp<PFNWGLCREATECONTEXTATTRIBSARBPROC>("wglCreateContextAttribsARB");
          found.swapInterval = lookUp<PFNWGLSWAPINTERVALEXTPROC>("wglSwapIntervalEXT");
        }
        wglMakeCurrent(previousDc, previous);
        wglDeleteContext(legacy);
      }
    }
    ReleaseDC(window, dc);
    DestroyWindow(window);
  }
  UnregisterClassW(name.c_str(), instance);
  return found;
}

const Extensions& extensions() {
  static const Extensions found = findExtensions();
  return found;
}

}  // namespace

bool wglExtensionsReady() { return extensions().ready(); }

bool setPixelFormat(HDC dc) {
  const Extensions& ext = extensions();
  if (!ext.ready()) return false;
  const int wanted[] = {
      WGL_DRAW_TO_WINDOW_ARB, GL_TRUE,
      WGL_SUPPORT_OPENGL_ARB, GL_TRUE,
      WGL_DOUBLE_BUFFER_ARB, GL_TRUE,
      WGL_PIXEL_TYPE_ARB, WGL_TYPE_RGBA_ARB,
      WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB,
      WGL_RED_BITS_ARB, 8,
      WGL_GREEN_BITS_ARB, 8,
      WGL_BLUE_BITS_ARB, 8,
      WGL_STENCIL_BITS_ARB, 8,
      0};
  int formats[32];
  UINT count = 0;
  if (!ext.choosePixelFormat(dc, wanted, nullptr, 32, formats, &count) || count == 0) return false;
  // The driver sorts its best first; of those prefer no depth buffer (the
  // vector drawing needs none).
  int chosen = formats[0];
  for (UINT i = 0; i < count; ++i) {
    PIXELFORMATDESCRIPTOR d{};
    if (DescribePixelFormat(dc, formats[i], sizeof d, &d) != 0 && d.cDepthBits == 0 && d.cStencilBits == 8) {
      chosen = formats[i];
      break;
    }
  }
  PIXELFORMATDESCRIPTOR description{};
  DescribePixelFormat(dc, chosen, sizeof description, &description);
  return SetPixelFormat(dc, chosen, &description) != 0;
}

HGLRC createCoreContext(HDC dc) {
  const Extensions& ext = extensions();
  if (!ext.ready()) return nullptr;
  const int attributes[] = {
      WGL_CONTEXT_MAJOR_VERSION_ARB, 3,
      WGL_CONTEXT_MINOR_VERSION_ARB, 3,
      WGL_CONTEXT_PROFILE_MASK_ARB, WGL_CONTEXT_CORE_PROFILE_BIT_ARB,
      0};
  return ext.createContext(dc, nullptr, attributes);
}

void disableSwapWait() {
  if (extensions().swapInterval != nullptr) extensions().swapInterval(0);
}

CurrentContext::CurrentContext(HDC dc, HGLRC context)
    : previousDc_(wglGetCurrentDC()), previous_(wglGetCurrentContext()), context_(context) {
  ok_ = context != nullptr && dc != nullptr && wglMakeCurrent(dc, context);
}

CurrentContext::~CurrentContext() {
  if (previous_ == context_) return;
  if (previous_ != nullptr)
    wglMakeCurrent(previousDc_, previous_);
  else
    wglMakeCurrent(nullptr, nullptr);
}

}  // namespace native::win32
