#include "tests/editor/editor_session.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

#include "tests/window/window_test_support.h"

namespace editor_test {

EditorSession::EditorSession(const std::string& modulePath) {
  module = host::Module::load(modulePath, error);
  if (!module) return;
  const auto descriptors = module->descriptors();
  if (descriptors.empty()) {
    error = "the module lists no plug-in";
    return;
  }
  instance = host::Instance::create(*module, host, descriptors[0]->id, error);
}

EditorSession::~EditorSession() {
  destroy();
  instance.reset();
  if (parent != 0) {
    XDestroyWindow(window_test::testDisplay(), parent);
    XSync(window_test::testDisplay(), False);
  }
}

bool EditorSession::open(unsigned parentWidth, unsigned parentHeight) {
  if (!instance->guiCreate("x11", false)) return false;
  created = true;
  if (parent == 0) parent = window_test::makeHostWindow(kParentX, kParentY, parentWidth, parentHeight);
  clapabi::Window w{};
  w.api = "x11";
  w.x11 = parent;
  if (!instance->guiSetParent(w)) return false;
  instance->guiShow();
  // The first frame comes at the tick after the one that asked for it.
  ticks(6);
  return true;
}

void EditorSession::destroy() {
  if (!created) return;
  instance->guiDestroy();
  created = false;
}

void EditorSession::ticks(int count) {
  for (int i = 0; i < count; ++i) {
    XSync(window_test::testDisplay(), False);
    host.fireTimers();
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
}

bool EditorSession::ticksUntil(const std::function<bool()>& done, int maxTicks) {
  for (int i = 0; i < maxTicks && !done(); ++i) ticks(1);
  return done();
}

void EditorSession::moveTo(float x, float y) {
  window_test::movePointer(kParentX + static_cast<int>(x), kParentY + static_cast<int>(y));
  ticks(1);
}

void EditorSession::button(unsigned xButton, bool down) {
  window_test::pressButton(xButton, down);
  ticks(1);
}

void EditorSession::click(float x, float y, unsigned xButton) {
  moveTo(x, y);
  button(xButton, true);
  button(xButton, false);
  ticks(1);
}

void EditorSession::fastClicks(float x, float y, int count) {
  moveTo(x, y);
  for (int i = 0; i < count; ++i) {
    window_test::pressButton(kLeftButton, true);
    window_test::pressButton(kLeftButton, false);
  }
  ticks(2);
}

void EditorSession::drag(float fromX, float fromY, float toX, float toY, int steps) {
  moveTo(fromX, fromY);
  button(kLeftButton, true);
  for (int i = 1; i <= steps; ++i)
    moveTo(fromX + (toX - fromX) * static_cast<float>(i) / static_cast<float>(steps),
           fromY + (toY - fromY) * static_cast<float>(i) / static_cast<float>(steps));
  button(kLeftButton, false);
  ticks(1);
}

void EditorSession::key(unsigned long symbol, std::vector<unsigned long> modifiers) {
  for (unsigned long m : modifiers) window_test::pressKey(m, true);
  window_test::pressKey(symbol, true);
  window_test::pressKey(symbol, false);
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) window_test::pressKey(*m, false);
  ticks(2);
}

namespace {

// Whether the key that types symbol types it only with Shift held: its
// first level is another symbol and its second is this one.
bool needsShift(unsigned long symbol) {
  Display* d = window_test::testDisplay();
  const KeyCode code = XKeysymToKeycode(d, symbol);
  if (code == 0) return false;
  return XkbKeycodeToKeysym(d, code, 0, 0) != symbol && XkbKeycodeToKeysym(d, code, 0, 1) == symbol;
}

}  // namespace

void EditorSession::typeText(std::string_view text) {
  for (char c : text) {
    // Printable ASCII keysyms are the characters' own codes.
    const unsigned long symbol = c == '.' ? XK_period : static_cast<unsigned long>(c);
    if (needsShift(symbol))
      key(symbol, {XK_Shift_L});
    else
      key(symbol);
  }
}

std::vector<test_support::HostEvent> EditorSession::flush() {
  host::InputEventList in;
  host::OutputEventList out;
  instance->flush(in, out);
  return test_support::paramEvents(out);
}

std::uint32_t EditorSession::pixel(int x, int y) const {
  Display* d = window_test::testDisplay();
  XImage* image = XGetImage(d, DefaultRootWindow(d), kParentX + x, kParentY + y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0xFFFFFFFFu;
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return static_cast<std::uint32_t>(p & 0xFFFFFF);
}

XWindow EditorSession::focus() const {
  ::Window w = None;
  int revert = 0;
  XGetInputFocus(window_test::testDisplay(), &w, &revert);
  return w;
}

XWindow EditorSession::child() const {
  if (parent == 0) return 0;
  ::Window root = None, up = None;
  ::Window* children = nullptr;
  unsigned count = 0;
  XSync(window_test::testDisplay(), False);
  if (!XQueryTree(window_test::testDisplay(), parent, &root, &up, &children, &count)) return 0;
  const XWindow first = count > 0 ? children[0] : 0;
  if (children != nullptr) XFree(children);
  return first;
}

void EditorSession::childSize(unsigned& width, unsigned& height) const {
  width = height = 0;
  const XWindow c = child();
  XWindowAttributes a;
  if (c != 0 && XGetWindowAttributes(window_test::testDisplay(), c, &a)) {
    width = static_cast<unsigned>(a.width);
    height = static_cast<unsigned>(a.height);
  }
}

}  // namespace editor_test
