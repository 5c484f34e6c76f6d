#pragma once
// Frame-buffer configuration and OpenGL 3.3 core-profile contexts on GLX.
// The project's GL header goes first: GL/glx.h includes GL/gl.h itself.
#include "platform/gl/gl.h"

#include <X11/Xlib.h>
#include <GL/glx.h>

namespace native::x11 {

// What a drawable needs from its frame-buffer configuration.
enum class Surface { Window, Pbuffer };

// An 8-bit RGB configuration with 8 stencil bits (and no depth buffer if one
// without exists): double buffered for windows, single for pbuffers. Null
// when the server has none or lacks GLX 1.3.
GLXFBConfig chooseConfig(Display* display, int screen, Surface surface);

// A direct 3.3 core-profile context for the configuration, or null when the
// driver cannot make one. Needs GLX_ARB_create_context_profile.
GLXContext createCoreContext(Display* display, int screen, GLXFBConfig config);

// Turns waiting for the vertical blank off where the driver lets us; a
// driver without either swap-control extension is left as it is.
void disableSwapWait(Display* display, int screen, GLXDrawable drawable);

// Copies a rectangle of a drawable's back buffer to the window (GL window
// coordinates, from the bottom-left), leaving the back buffer as it is.
using CopySubBuffer = void (*)(Display* display, GLXDrawable drawable, int x, int y, int width,
                               int height);
// The driver's copy, or null without GLX_MESA_copy_sub_buffer.
CopySubBuffer copySubBuffer(Display* display, int screen);

// Makes `context` current on `drawable` for as long as it lives, and puts
// back whatever context was current before (a host may draw with GL itself).
class CurrentContext {
 public:
  CurrentContext(Display* display, GLXDrawable drawable, GLXContext context);
  ~CurrentContext();
  CurrentContext(const CurrentContext&) = delete;
  CurrentContext& operator=(const CurrentContext&) = delete;
  bool ok() const { return ok_; }

 private:
  Display* previousDisplay_;
  GLXDrawable previousDraw_;
  GLXDrawable previousRead_;
  GLXContext previous_;
  GLXContext context_;
  bool ok_;
};

}  // namespace native::x11
