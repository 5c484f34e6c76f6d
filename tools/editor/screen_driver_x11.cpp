#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <string>
#include <vector>

#include "kit/shot/png_file.h"
#include "tools/editor/screen_driver.h"

namespace editor_tool {
namespace {

class X11ScreenDriver final : public ScreenDriver {
 public:
  explicit X11ScreenDriver(Display* display) : d_(display) {}
  ~X11ScreenDriver() override { XCloseDisplay(d_); }

  void move(std::uintptr_t window, int x, int y) override {
    int rx = 0, ry = 0;
    if (!rootPosition(window, rx, ry)) return;
    XTestFakeMotionEvent(d_, -1, rx + x, ry + y, CurrentTime);
    XSync(d_, False);
  }

  void click(std::uintptr_t window, int x, int y, unsigned button) override {
    move(window, x, y);
    XTestFakeButtonEvent(d_, button, True, CurrentTime);
    XTestFakeButtonEvent(d_, button, False, CurrentTime);
    XSync(d_, False);
  }

  bool capture(std::uintptr_t window, const std::string& path, std::string& why) override {
    XWindowAttributes a;
    int rx = 0, ry = 0;
    if (!XGetWindowAttributes(d_, static_cast<::Window>(window), &a) || !rootPosition(window, rx, ry)) {
      why = "the window is gone";
      return false;
    }
    // Read from the root window: what is on screen there, the editor's
    // child window included, whatever visual it has. X refuses a rectangle
    // reaching beyond the screen with an error that ends the program.
    const int screenWidth = DisplayWidth(d_, DefaultScreen(d_));
    const int screenHeight = DisplayHeight(d_, DefaultScreen(d_));
    if (rx < 0 || ry < 0 || rx + a.width > screenWidth || ry + a.height > screenHeight) {
      why = "the window (" + std::to_string(a.width) + " x " + std::to_string(a.height) +
            ") does not fit on the screen (" + std::to_string(screenWidth) + " x " +
            std::to_string(screenHeight) + "): use a smaller --zoom or a larger screen";
      return false;
    }
    XImage* image = XGetImage(d_, DefaultRootWindow(d_), rx, ry, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
      why = "the screen cannot be read";
      return false;
    }
    std::vector<unsigned char> rgb(static_cast<std::size_t>(a.width) * a.height * 3);
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        unsigned char* o = &rgb[(static_cast<std::size_t>(y) * a.width + x) * 3];
        o[0] = static_cast<unsigned char>((p >> 16) & 0xff);
        o[1] = static_cast<unsigned char>((p >> 8) & 0xff);
        o[2] = static_cast<unsigned char>(p & 0xff);
      }
    }
    XDestroyImage(image);
    if (!kit::shot::writePng(path, rgb, a.width, a.height, 3)) {
      why = "the file cannot be written";
      return false;
    }
    return true;
  }

 private:
  bool rootPosition(std::uintptr_t window, int& x, int& y) {
    ::Window child = None;
    return XTranslateCoordinates(d_, static_cast<::Window>(window), DefaultRootWindow(d_), 0, 0, &x, &y,
                                 &child) != 0;
  }

  Display* d_;
};

}  // namespace

std::unique_ptr<ScreenDriver> ScreenDriver::open() {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return nullptr;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
    XCloseDisplay(d);
    return nullptr;
  }
  return std::make_unique<X11ScreenDriver>(d);
}

}  // namespace editor_tool
