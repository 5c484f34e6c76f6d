#include "platform/window/x11/focus.h"

#include "platform/window/x11/connection.h"

namespace native::x11 {

bool takeFocus(Display* display, ::Window window) {
  ErrorTrap trap(display);
  XWindowAttributes attributes;
  // Focus on an unviewable window is a BadMatch error; ask first.
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  return !trap.failed();
}

bool hasFocus(Display* display, ::Window window) {
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus == window;
}

void giveFocusTo(Display* display, ::Window parent) {
  ErrorTrap trap(display);
  if (parent != None)
    XSetInputFocus(display, parent, RevertToParent, CurrentTime);
  else
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
}

}  // namespace native::x11
