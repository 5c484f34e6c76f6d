#include <chrono>
#include <thread>

#include "tests/editor/editor_session.h"
#include "tests/vst3/editor_parent.h"
// The X headers' macros (None, Status, ...) come after every name they
// would clash with.
#include "tests/window/window_test_support.h"
#include <X11/Xlib.h>

namespace vst3_test {
namespace {

// Where the CLAP face's editor session puts its parent, so that pictures
// of the two faces can be compared pixel for pixel.
constexpr int kX = editor_test::EditorSession::kParentX;
constexpr int kY = editor_test::EditorSession::kParentY;
constexpr unsigned kWidth = 1236, kHeight = 720;  // the screen is 1280 x 800

class X11Parent final : public EditorParent {
 public:
  explicit X11Parent(vst3host::Host& host)
      : host_(host), window_(window_test::makeHostWindow(kX, kY, kWidth, kHeight)) {}
  ~X11Parent() override {
    Display* d = window_test::testDisplay();
    XDestroyWindow(d, window_);
    XSync(d, False);
    window_test::movePointer(1, 1);
  }

  void* handle() const override { return reinterpret_cast<void*>(window_); }
  const char* platformType() const override { return vst3abi::kPlatformTypeX11EmbedWindowID; }
  bool hasChild() const override { return child() != 0; }
  int childWidth() const override { return attributes().width; }
  int childHeight() const override { return attributes().height; }

  void turn() override {
    XSync(window_test::testDisplay(), False);
    host_.loop.fireTimers();
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  void moveTo(int x, int y) override { window_test::movePointer(kX + x, kY + y); }
  void button(int which, bool down) override { window_test::pressButton(static_cast<unsigned>(which), down); }

 private:
  ::Window child() const {
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    XSync(window_test::testDisplay(), False);
    if (!XQueryTree(window_test::testDisplay(), window_, &root, &up, &children, &count)) return 0;
    const ::Window first = count > 0 ? children[0] : 0;
    if (children) XFree(children);
    return first;
  }
  XWindowAttributes attributes() const {
    XWindowAttributes a{};
    if (const ::Window c = child()) XGetWindowAttributes(window_test::testDisplay(), c, &a);
    return a;
  }

  vst3host::Host& host_;
  ::Window window_;
};

}  // namespace

std::unique_ptr<EditorParent> EditorParent::make(vst3host::Host& host, std::string& why) {
  if (window_test::testDisplay() == nullptr) {
    why = "no display";
    return nullptr;
  }
  return std::make_unique<X11Parent>(host);
}

}  // namespace vst3_test
