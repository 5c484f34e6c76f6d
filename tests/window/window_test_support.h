#pragma once
// What the window tests share: a private display server, a recorder of the
// events a window delivers, and a pump that lets events arrive.
//
// Pointer and keyboard are one per display, and ctest runs test cases in
// parallel processes: on a shared display another test's window or pointer
// would take our events. So each test process starts its own virtual server
// when it can, and falls back to $DISPLAY when it cannot.
#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace window_test {

// The test's own connection to the display the windows use; null when no
// display can be had (the tests then skip).
Display* testDisplay();

struct Recorded {
  native::Event event;
  std::string text;  // a copy, since the event's view ends with the handler
};

// Records every event of one window; `also` runs after recording.
class Recorder {
 public:
  native::EventHandler handler();
  std::function<void(const native::Event&)> also;
  std::vector<Recorded> events;

  std::size_t count(native::EventType type) const;
  // The events of these types, in order.
  std::vector<Recorded> only(std::initializer_list<native::EventType> types) const;
  void clear() { events.clear(); }
};

// Processes the window's events (and flushes the test connection) until
// `done` holds or about two seconds have passed; returns `done()`.
bool pumpUntil(native::Window& window, const std::function<bool()>& done);
// Processes events for a short while, for checking that something does not come.
void pumpFor(native::Window& window, int milliseconds);

// A realised, shown window that has drawn its first frame.
std::unique_ptr<native::Window> openWindow(Recorder& recorder, std::uintptr_t parent = 0,
                                           std::uint32_t width = 200, std::uint32_t height = 150);

// The window's top-left corner on the root window.
void rootPosition(std::uintptr_t window, int& x, int& y);

// A plain X window of the test connection, mapped, standing in for a host's
// window.
::Window makeHostWindow(int x, int y, unsigned width, unsigned height);

// Input through XTest, as if a person used the devices.
void movePointer(int rootX, int rootY);
void pressButton(unsigned xButton, bool down);
// Presses or releases the key that types `symbol`; false when no key does.
bool pressKey(unsigned long symbol, bool down);

}  // namespace window_test
