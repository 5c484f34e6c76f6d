#pragma once
// Keyboard focus of an embedded or top-level window: taken while the editor
// needs the keyboard, handed back so that the host's shortcuts work again.
#include <X11/Xlib.h>

namespace native::x11 {

// Takes the focus for `window`; false when it is not viewable or the server
// refused. If the window later disappears, the focus goes to its parent.
bool takeFocus(Display* display, ::Window window);

bool hasFocus(Display* display, ::Window window);

// Gives the focus to `parent`, or, for a top-level window (parent None), to
// whichever window the pointer is in.
void giveFocusTo(Display* display, ::Window parent);

}  // namespace native::x11
