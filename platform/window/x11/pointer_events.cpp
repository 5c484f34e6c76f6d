#include "platform/window/x11/pointer_events.h"

#include "platform/window/x11/text_input.h"

namespace native::x11 {
namespace {

// X numbers left 1, middle 2, right 3, the wheel 4 to 7 and further buttons
// from 8; the layer numbers primary 0, secondary 1, middle 2, further from 3.
int buttonNumber(unsigned int xButton) {
  switch (xButton) {
    case Button1: return 0;
    case Button2: return 2;
    case Button3: return 1;
    default: return static_cast<int>(xButton) - 5;
  }
}

bool isWheel(unsigned int xButton) { return xButton >= 4 && xButton <= 7; }

void place(Event& out, int x, int y, unsigned int state) {
  out.x = static_cast<float>(x);
  out.y = static_cast<float>(y);
  out.modifiers = translateModifiers(state);
}

}  // namespace

bool translatePointer(const XEvent& event, Event& out) {
  switch (event.type) {
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& b = event.xbutton;
      place(out, b.x, b.y, b.state);
      if (isWheel(b.button)) {
        // A wheel notch is a press and a release at once; the press counts.
        if (event.type == ButtonRelease) return false;
        out.type = EventType::Scroll;
        out.dy = b.button == 4 ? 1.0f : b.button == 5 ? -1.0f : 0.0f;
        out.dx = b.button == 6 ? -1.0f : b.button == 7 ? 1.0f : 0.0f;
        return true;
      }
      out.type = event.type == ButtonPress ? EventType::ButtonDown : EventType::ButtonUp;
      out.button = buttonNumber(b.button);
      return true;
    }
    case MotionNotify:
      out.type = EventType::Motion;
      place(out, event.xmotion.x, event.xmotion.y, event.xmotion.state);
      return true;
    case EnterNotify:
    case LeaveNotify:
      out.type = event.type == EnterNotify ? EventType::PointerIn : EventType::PointerOut;
      place(out, event.xcrossing.x, event.xcrossing.y, event.xcrossing.state);
      return true;
    default:
      return false;
  }
}

}  // namespace native::x11
