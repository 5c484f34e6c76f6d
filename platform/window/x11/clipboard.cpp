// The CLIPBOARD selection as text. X11 has no clipboard store: the program
// that copied holds the data and sends it on request, as a property of a
// window of the requester's. So each read opens its own connection, makes a
// small unmapped window, asks the owner to convert the selection into a
// property of that window, and waits a bounded time for the answer.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>

#include "platform/window/clipboard.h"
#include "platform/window/x11/connection.h"

namespace native {
namespace {

using Clock = std::chrono::steady_clock;

// Latin-1 bytes are their own code points.
std::string latin1ToUtf8(const unsigned char* data, unsigned long length) {
  std::string out;
  out.reserve(length);
  for (unsigned long i = 0; i < length; ++i) {
    const unsigned char c = data[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xc0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return out;
}

// Waits until the owner's SelectionNotify for our window arrives or the
// deadline passes. Other events of this private connection do not matter.
bool waitForAnswer(Display* d, ::Window window, Clock::time_point deadline, XEvent& answer) {
  for (;;) {
    if (XCheckTypedWindowEvent(d, window, SelectionNotify, &answer)) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
    // Reads whatever arrived into Xlib's queue without blocking.
    XEventsQueued(d, QueuedAfterReading);
  }
}

// One conversion of the selection to target; false when the owner refused
// it or did not answer in time. Text is empty for anything that is not
// plain text in the asked form.
bool convert(Display* d, ::Window window, Atom selection, Atom target, Atom property,
             Clock::time_point deadline, std::string& text) {
  XConvertSelection(d, selection, target, property, window, CurrentTime);
  XFlush(d);
  XEvent answer;
  if (!waitForAnswer(d, window, deadline, answer)) return false;
  if (answer.xselection.property == None) return false;

  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(d, window, property, 0, LONG_MAX / 4, True, AnyPropertyType,
                                        &type, &format, &count, &after, &data);
  if (status != Success || data == nullptr) return true;
  // An owner sends text larger than one request in pieces (type INCR). A
  // paste goes into an entry of a few dozen characters at most, so such a
  // transfer is not followed; the answer counts as no text.
  if (format == 8 && (type == target)) {
    // Some owners count a terminating zero; text ends at the first one.
    const auto* end = static_cast<unsigned char*>(std::memchr(data, 0, count));
    const unsigned long length = end != nullptr ? static_cast<unsigned long>(end - data) : count;
    if (target == XA_STRING)
      text = latin1ToUtf8(data, length);
    else
      text.assign(reinterpret_cast<const char*>(data), length);
  }
  XFree(data);
  return true;
}

}  // namespace

std::string clipboardText(std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  auto connection = x11::Connection::open();
  if (connection == nullptr) return {};
  Display* d = connection->display();
  std::string text;
  {
    x11::ErrorTrap trap(d);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    if (XGetSelectionOwner(d, clipboard) == None) return {};
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom property = XInternAtom(d, "KIT_CLIPBOARD", False);
    const ::Window window =
        XCreateSimpleWindow(d, connection->root(), -10, -10, 1, 1, 0, 0, 0);
    // An owner that cannot give UTF-8 may still give Latin-1.
    if (!convert(d, window, clipboard, utf8, property, deadline, text) && Clock::now() < deadline)
      convert(d, window, clipboard, XA_STRING, property, deadline, text);
    XDestroyWindow(d, window);
    // A request of ours that the server refused makes the answer unsure.
    if (trap.failed()) text.clear();
  }
  return text;
}

}  // namespace native
