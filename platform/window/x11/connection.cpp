#include "platform/window/x11/connection.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace native::x11 {
namespace {
ErrorTrap* innermost = nullptr;
}

ErrorTrap::ErrorTrap(Display* display)
    : display_(display), outer_(innermost), previous_(XSetErrorHandler(&ErrorTrap::onError)) {
  innermost = this;
}

ErrorTrap::~ErrorTrap() {
  sync();
  innermost = outer_;
  XSetErrorHandler(previous_);
}

void ErrorTrap::sync() {
  if (display_ == nullptr) return;
  // Only a round trip when something is still unanswered: the frame loop
  // calls into the layer every tick and mostly sends nothing.
  if (XNextRequest(display_) - 1 > XLastKnownRequestProcessed(display_)) XSync(display_, False);
}

void ErrorTrap::forget(Display* display) {
  for (ErrorTrap* t = innermost; t != nullptr; t = t->outer_)
    if (t->display_ == display) t->display_ = nullptr;
}

bool ErrorTrap::failed() {
  sync();
  return failed_;
}

int ErrorTrap::onError(Display* display, XErrorEvent* error) {
  ErrorTrap* outermost = nullptr;
  for (ErrorTrap* t = innermost; t != nullptr; t = t->outer_) {
    if (t->display_ == display) {
      t->failed_ = true;
      return 0;
    }
    outermost = t;
  }
  // Not ours: the handler the host had before we trapped anything decides.
  if (outermost != nullptr && outermost->previous_ != nullptr) return outermost->previous_(display, error);
  return 0;
}

std::unique_ptr<Connection> Connection::open() {
  // A server too busy to accept (its listen queue is full: EAGAIN) or in
  // the middle of resetting after its last client left (ECONNRESET) is
  // worth a few short retries. Any other failure (no server, no DISPLAY,
  // refused) is final at once.
  Display* display = nullptr;
  for (int attempt = 0; attempt < 40; ++attempt) {
    errno = 0;
    display = XOpenDisplay(nullptr);
    if (display != nullptr || (errno != EAGAIN && errno != ECONNRESET)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (display == nullptr) return nullptr;
  return std::unique_ptr<Connection>(new Connection(display));
}

Connection::Connection(Display* display) : display_(display), screen_(DefaultScreen(display)) {}

Connection::~Connection() {
  ErrorTrap trap(display_);
  XCloseDisplay(display_);
  ErrorTrap::forget(display_);
}

}  // namespace native::x11
