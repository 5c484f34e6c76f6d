#include "tests/editor/clipboard_owner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace editor_test {

ClipboardOwner::ClipboardOwner(std::vector<Offer> offers, bool answer)
    : offers_(std::move(offers)), answer_(answer) {
  thread_ = std::thread([this] { run(); });
  while (!ready_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ClipboardOwner::~ClipboardOwner() {
  stop_ = true;
  thread_.join();
}

void ClipboardOwner::run() {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    ready_ = true;
    return;
  }
  const ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  XSetSelectionOwner(d, clipboard, w, CurrentTime);
  owns_ = XGetSelectionOwner(d, clipboard) == w;
  XSync(d, False);
  ready_ = true;
  while (!stop_.load()) {
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, 5);
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != SelectionRequest) continue;
      ++requests_;
      if (!answer_) continue;
      const XSelectionRequestEvent& r = e.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = r.requestor;
      reply.xselection.selection = r.selection;
      reply.xselection.target = r.target;
      reply.xselection.time = r.time;
      reply.xselection.property = None;
      for (const Offer& o : offers_) {
        if (XInternAtom(d, o.target.c_str(), False) != r.target) continue;
        XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(o.data.data()),
                        static_cast<int>(o.data.size()));
        reply.xselection.property = r.property;
      }
      XSendEvent(d, r.requestor, False, NoEventMask, &reply);
      XFlush(d);
    }
  }
  XDestroyWindow(d, w);
  XCloseDisplay(d);
}

}  // namespace editor_test
