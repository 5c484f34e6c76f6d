#pragma once
// A native window with an OpenGL 3.3 core-profile context, either a child
// inside a host's window or a top-level window of our own tools. This header
// names no platform type; the back-end for the platform sits behind create().
//
// Everything runs on the thread that created the window, with no thread of
// its own and no waiting: the owner calls processEvents() from its timer and
// the window calls its one handler from inside that call (and from realise()
// and unrealise()). The handler may call unrealise() but must not destroy
// the Window object itself. Each window has its own connection to the
// display, so any number of windows may exist at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace native {

// Keys that the editor handles by name. Letters and digits are their
// lower-case ASCII character, and so is the space; everything else that the
// layer knows lies above the character range.
enum class Key : std::uint32_t {
  Unknown = 0,
  Backspace = 0x08,
  Tab = 0x09,
  Enter = 0x0d,
  Escape = 0x1b,
  Space = 0x20,
  Delete = 0x7f,
  // '0'..'9' and 'a'..'z' are used as they are: Key{'a'}.
  Up = 0x110000,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  KeypadEnter,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Shift,
  Ctrl,
  Alt,
  Super,
};

// The key for a letter or digit, folded to lower case; Key::Unknown otherwise.
Key keyForCharacter(char c);

// Held modifier keys, as bits of Event::modifiers.
enum Modifier : std::uint32_t {
  ModShift = 1u << 0,
  ModCtrl = 1u << 1,
  ModAlt = 1u << 2,
  ModSuper = 1u << 3,
};

// The names keep clear of the X11 headers' macros (Expose, KeyPress, ...),
// so that this header can be included together with them.
enum class EventType {
  Realise,      // the native window and its context exist; the context is current
  Unrealise,    // they are about to go; the context is current
  Exposed,      // draw a frame now; the context is current, buffers swap after
  Configure,    // the size changed: width, height
  Close,        // the window manager asks a top-level window to close
  PointerIn,    // x, y
  PointerOut,   // x, y
  ButtonDown,   // x, y, button, modifiers
  ButtonUp,     // x, y, button, modifiers
  Motion,       // x, y, modifiers
  Scroll,       // x, y, dx, dy (wheel notches; +dy up, +dx right), modifiers
  KeyDown,      // key, modifiers, x, y
  Text,         // text (UTF-8 of one typed or composed input), modifiers
  FocusGained,  // the window got the keyboard focus
  FocusLost,    // it lost it
};

// One event. Positions are pixels from the window's top-left corner.
struct Event {
  EventType type = EventType::Exposed;
  float x = 0.0f;
  float y = 0.0f;
  // 0 primary, 1 secondary, 2 middle, then the further buttons in order.
  int button = 0;
  float dx = 0.0f;
  float dy = 0.0f;
  Key key = Key::Unknown;
  std::uint32_t modifiers = 0;
  // Valid only during the handler call.
  std::string_view text;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

using EventHandler = std::function<void(const Event&)>;

class Window {
 public:
  // A window that is not realised yet. Never null.
  static std::unique_ptr<Window> create();
  virtual ~Window() = default;

  // Settings read by realise(). The title, the minimum size and
  // resizability also apply at once to a realised window; the default size
  // does not (use setSize).
  virtual void setEventHandler(EventHandler handler) = 0;
  virtual void setTitle(std::string_view title) = 0;
  // The host's window (an X11 window id on X11) to live inside; 0, the
  // default, makes a top-level window. Read by realise() only.
  virtual void setParent(std::uintptr_t parent) = 0;
  // The size to open with (pixels); 0 is taken as 1.
  virtual void setDefaultSize(std::uint32_t width, std::uint32_t height) = 0;
  virtual void setMinimumSize(std::uint32_t width, std::uint32_t height) = 0;
  // Whether the window manager may resize a top-level window. Default false.
  virtual void setResizable(bool resizable) = 0;

  // Creates the native window (unmapped) and its context, then sends
  // Realise. False, with nothing left behind, when there is no display, the
  // parent is not a window, or GL 3.3 core is not available.
  virtual bool realise() = 0;
  // Sends Unrealise and destroys the window, its context and its connection.
  // Does nothing when not realised; the destructor calls it.
  virtual void unrealise() = 0;
  virtual bool realised() const = 0;

  // Maps the window without taking the keyboard focus, or unmaps it.
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool visible() const = 0;

  // Resizes the window (before realise: the size to open with). A
  // non-resizable top-level keeps its fixed size hints in step.
  virtual void setSize(std::uint32_t width, std::uint32_t height) = 0;
  virtual std::uint32_t width() const = 0;
  virtual std::uint32_t height() const = 0;

  // Asks for a frame: an Exposed event comes at the next processEvents()
  // while the window is realised and shown. Several asks make one frame.
  virtual void postRedisplay() = 0;
  // Handles everything that has arrived, without waiting, then the pending
  // Exposed event if any.
  virtual void processEvents() = 0;
  // Whether the buffer an Exposed handler draws into still holds the last
  // frame it drew (the window presents by copying, not by swapping): a
  // frame may then draw only what changed. False before the first frame,
  // after a new size, and wherever the platform cannot promise it.
  virtual bool keepsLastFrame() const { return false; }
  // Called by an Exposed handler whose frame differs from the last one only
  // inside this rectangle (pixels from the top-left): the window may then
  // present only that part, unless the window system lost more of it.
  virtual void presentOnly(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
  // Seconds on a monotonic clock (always above 0).
  virtual double time() const = 0;

  // The window's native id (an X11 window id); 0 when not realised.
  virtual std::uintptr_t nativeHandle() const = 0;
  // Makes the context current on this thread (for work outside an event).
  virtual bool makeCurrent() = 0;

  // Takes the keyboard focus; false when the window is not realised or not
  // viewable (shown, inside a shown parent). If the window goes away while
  // it has the focus, the focus falls back to its parent.
  virtual bool grabFocus() = 0;
  // Whether the window has the keyboard focus now (asks the server).
  virtual bool hasFocus() const = 0;
  // Gives the keyboard focus to the parent (the host's window); for a
  // top-level window, back to wherever the pointer is.
  virtual void giveFocusToParent() = 0;
};

}  // namespace native
