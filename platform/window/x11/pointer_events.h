#pragma once
// Pointer events of X11 in the layer's terms: buttons numbered from the
// primary one, wheel buttons as scroll notches, crossings as pointer in/out.
#include <X11/Xlib.h>

#include "platform/window/window.h"

namespace native::x11 {

// Fills `out` from a button, motion or crossing event; false when the event
// is none of those or means nothing to the layer (a wheel button's release).
bool translatePointer(const XEvent& event, Event& out);

}  // namespace native::x11
