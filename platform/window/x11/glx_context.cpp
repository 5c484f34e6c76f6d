#include "platform/window/x11/glx_context.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string_view>

#include "platform/gl/gl.h"
#include "platform/window/x11/connection.h"

namespace native::x11 {
namespace {

bool hasExtension(Display* display, int screen, const char* name) {
  const char* list = glXQueryExtensionsString(display, screen);
  if (list == nullptr) return false;
  const std::size_t length = std::strlen(name);
  // Whole words only: one extension's name can be the start of another's.
  for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name)) {
    const bool starts = p == list || p[-1] == ' ';
    const bool ends = p[length] == ' ' || p[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

template <typename Function>
Function lookUp(const char* name) {
  return reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

int attribute(Display* display, GLXFBConfig config, int which) {
  int value = 0;
  glXGetFBConfigAttrib(display, config, which, &value);
  return value;
}

// Mesa loads its driver when a connection first talks GLX and unloads it when
// the connection closes. An unloaded driver leaves its allocations behind and
// costs a long start-up again at the next realise, so the driver that is in
// memory stays there: RTLD_NOLOAD only pins what is already loaded.
void pinLoadedGlDriver() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (name.ends_with("_dri.so")) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

}  // namespace

GLXFBConfig chooseConfig(Display* display, int screen, Surface surface) {
  int major = 0;
  int minor = 0;
  if (!glXQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 3)) return nullptr;

  const bool window = surface == Surface::Window;
  const int wanted[] = {
      GLX_X_RENDERABLE, True,
      GLX_DRAWABLE_TYPE, window ? GLX_WINDOW_BIT : GLX_PBUFFER_BIT,
      GLX_RENDER_TYPE, GLX_RGBA_BIT,
      GLX_DOUBLEBUFFER, window ? True : False,
      GLX_RED_SIZE, 8,
      GLX_GREEN_SIZE, 8,
      GLX_BLUE_SIZE, 8,
      GLX_STENCIL_SIZE, 8,
      None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, screen, wanted, &count);
  pinLoadedGlDriver();
  if (configs == nullptr) return nullptr;

  // The server sorts its best first; of those, prefer exactly 8 stencil bits,
  // no depth buffer (the vector drawing needs none) and, for windows, a
  // visual of the screen's own depth so that a child fits any parent.
  GLXFBConfig best = nullptr;
  int bestScore = -1;
  for (int i = 0; i < count; ++i) {
    int score = 0;
    if (attribute(display, configs[i], GLX_STENCIL_SIZE) == 8) score += 4;
    if (attribute(display, configs[i], GLX_DEPTH_SIZE) == 0) score += 1;
    if (window) {
      XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[i]);
      if (visual == nullptr) continue;
      if (visual->depth == DefaultDepth(display, screen)) score += 2;
      XFree(visual);
    }
    if (score > bestScore) {
      best = configs[i];
      bestScore = score;
    }
  }
  XFree(configs);
  return best;
}

GLXContext createCoreContext(Display* display, int screen, GLXFBConfig config) {
  if (!hasExtension(display, screen, "GLX_ARB_create_context") ||
      !hasExtension(display, screen, "GLX_ARB_create_context_profile"))
    return nullptr;
  auto create = lookUp<PFNGLXCREATECONTEXTATTRIBSARBPROC>("glXCreateContextAttribsARB");
  if (create == nullptr) return nullptr;
  const int attributes[] = {
      GLX_CONTEXT_MAJOR_VERSION_ARB, 3,
      GLX_CONTEXT_MINOR_VERSION_ARB, 3,
      GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB,
      None};
  // A refused version is reported as an X error (BadMatch or a GLX error),
  // which the trap keeps away from the default handler.
  ErrorTrap trap(display);
  GLXContext context = create(display, config, nullptr, True, attributes);
  if (trap.failed()) {
    if (context != nullptr) glXDestroyContext(display, context);
    return nullptr;
  }
  return context;
}

void disableSwapWait(Display* display, int screen, GLXDrawable drawable) {
  if (hasExtension(display, screen, "GLX_EXT_swap_control")) {
    if (auto set = lookUp<PFNGLXSWAPINTERVALEXTPROC>("glXSwapIntervalEXT")) set(display, drawable, 0);
  } else if (hasExtension(display, screen, "GLX_MESA_swap_control")) {
    if (auto set = lookUp<PFNGLXSWAPINTERVALMESAPROC>("glXSwapIntervalMESA")) set(0);
  }
}

CopySubBuffer copySubBuffer(Display* display, int screen) {
  if (!hasExtension(display, screen, "GLX_MESA_copy_sub_buffer")) return nullptr;
  return lookUp<PFNGLXCOPYSUBBUFFERMESAPROC>("glXCopySubBufferMESA");
}

CurrentContext::CurrentContext(Display* display, GLXDrawable drawable, GLXContext context)
    : previousDisplay_(glXGetCurrentDisplay()),
      previousDraw_(glXGetCurrentDrawable()),
      previousRead_(glXGetCurrentReadDrawable()),
      previous_(glXGetCurrentContext()),
      context_(context),
      ok_(false) {
  ErrorTrap trap(display);
  ok_ = glXMakeContextCurrent(display, drawable, drawable, context) && !trap.failed();
}

CurrentContext::~CurrentContext() {
  if (previous_ == nullptr || previous_ == context_ || previousDisplay_ == nullptr) return;
  // The host's context lives on the host's connection: its errors are the host's.
  glXMakeContextCurrent(previousDisplay_, previousDraw_, previousRead_, previous_);
}

}  // namespace native::x11
