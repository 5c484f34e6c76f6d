#pragma once
// OpenGL 3.3 core-profile contexts through WGL. The pixel-format and
// context-creation functions of the ARB extensions come from the driver
// only once some context is current, so a hidden dummy window with a plain
// legacy context is made first, asked for them and thrown away.
#include "platform/gl/gl.h"

namespace native::win32 {

// With no window of its own: whether the extensions needed are there
// (looked up once per process; false without a driver that has them).
bool wglExtensionsReady();

// Chooses and sets on dc an RGBA pixel format with 8-bit colour, 8 stencil
// bits, no depth buffer where one without exists, double buffered and
// drawing to a window. False when none fits or the format cannot be set (a
// window's format is set only once).
bool setPixelFormat(HDC dc);

// A 3.3 core-profile context for dc (whose pixel format is set), or null.
HGLRC createCoreContext(HDC dc);

// Turns waiting for the vertical blank off where the driver lets us.
void disableSwapWait();

// Makes context current on dc for as long as it lives, and puts back
// whatever was current before (a host may draw with GL itself).
class CurrentContext {
 public:
  CurrentContext(HDC dc, HGLRC context);
  ~CurrentContext();
  CurrentContext(const CurrentContext&) = delete;
  CurrentContext& operator=(const CurrentContext&) = delete;
  bool ok() const { return ok_; }

 private:
  HDC previousDc_;
  HGLRC previous_;
  HGLRC context_;
  bool ok_;
};

}  // namespace native::win32
