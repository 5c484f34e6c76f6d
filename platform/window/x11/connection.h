#pragma once
// One display connection of this layer, and the trap that keeps X errors on
// it from reaching Xlib's default handler (which would end the host process).
#include <X11/Xlib.h>

#include <memory>

namespace native::x11 {

// Collects the X errors of one display while it lives. Every public operation
// of the layer that sends requests holds one; the destructor waits until the
// server has answered everything sent so far, so that no error can arrive
// later, when no trap is there to catch it.
//
// Xlib has one error handler per process, so the innermost trap is found
// through one pointer; traps nest and must be used on the main thread only.
// Errors of other displays (the host's own) go to the handler that was
// installed before the outermost trap.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Waits for the server's answer to every request sent so far and tells
  // whether any of them failed since the trap was made (or last cleared).
  bool failed();
  void clear() { failed_ = false; }
  // The display has been closed: no trap may talk to it any more (traps of
  // an event loop that a handler's unrealise ended from inside still live).
  static void forget(Display* display);

 private:
  static int onError(Display* display, XErrorEvent* error);
  void sync();

  Display* display_;
  ErrorTrap* outer_;
  int (*previous_)(Display*, XErrorEvent*);
  bool failed_ = false;
};

// A display connection owned by one window or offscreen context. A plug-in
// window never shares the host's connection.
class Connection {
 public:
  // Null when no display can be opened (DISPLAY unset or unreachable).
  static std::unique_ptr<Connection> open();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* display() const { return display_; }
  int screen() const { return screen_; }
  ::Window root() const { return RootWindow(display_, screen_); }

 private:
  explicit Connection(Display* display);
  Display* display_;
  int screen_;
};

}  // namespace native::x11
