// The window on X11 + GLX: its life cycle and the event loop that feeds the
// handler. Connection and errors, GL, pointer events, keyboard text and focus
// each live in a file of their own beside this one.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/gl/core_profile.h"
#include "platform/window/window.h"
#include "platform/window/x11/connection.h"
#include "platform/window/x11/focus.h"
#include "platform/window/x11/glx_context.h"
#include "platform/window/x11/pointer_events.h"
#include "platform/window/x11/text_input.h"

namespace native {
namespace {

constexpr long kEventMask = ExposureMask | StructureNotifyMask | EnterWindowMask | LeaveWindowMask |
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            KeyReleaseMask | FocusChangeMask;

class X11Window final : public Window {
 public:
  ~X11Window() override { unrealise(); }

  void setEventHandler(EventHandler handler) override { handler_ = std::move(handler); }

  void setTitle(std::string_view title) override {
    title_ = title;
    if (realised()) {
      x11::ErrorTrap trap(display());
      applyTitle();
    }
  }

  void setParent(std::uintptr_t parent) override { parent_ = static_cast<::Window>(parent); }

  void setDefaultSize(std::uint32_t width, std::uint32_t height) override {
    if (!realised()) {
      width_ = std::max(width, 1u);
      height_ = std::max(height, 1u);
    }
  }

  void setMinimumSize(std::uint32_t width, std::uint32_t height) override {
    minWidth_ = width;
    minHeight_ = height;
    if (realised()) {
      x11::ErrorTrap trap(display());
      applySizeHints();
    }
  }

  void setResizable(bool resizable) override {
    resizable_ = resizable;
    if (realised()) {
      x11::ErrorTrap trap(display());
      applySizeHints();
    }
  }

  bool realise() override;
  void unrealise() override;
  bool realised() const override { return window_ != None; }

  void show() override {
    if (!realised()) return;
    x11::ErrorTrap trap(display());
    if (parent_ == None) {
      // A user time of 0 asks the window manager not to give the new
      // top-level window the focus when it maps.
      const long zero = 0;
      XChangeProperty(display(), window_, atom("_NET_WM_USER_TIME"), XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&zero), 1);
    }
    XMapWindow(display(), window_);
    visible_ = true;
  }

  void hide() override {
    if (!realised()) return;
    x11::ErrorTrap trap(display());
    XUnmapWindow(display(), window_);
    visible_ = false;
  }

  bool visible() const override { return realised() && visible_; }

  void setSize(std::uint32_t width, std::uint32_t height) override {
    width_ = std::max(width, 1u);
    height_ = std::max(height, 1u);
    // The drawable's buffers follow the new size: nothing is kept.
    framePresentedByCopy_ = false;
    if (!realised()) return;
    x11::ErrorTrap trap(display());
    // A fixed-size window's hints must move first, or a window manager
    // holds the old size.
    applySizeHints();
    XResizeWindow(display(), window_, width_, height_);
  }

  std::uint32_t width() const override { return width_; }
  std::uint32_t height() const override { return height_; }

  void postRedisplay() override { exposePending_ = true; }
  void processEvents() override;
  bool keepsLastFrame() const override { return realised() && framePresentedByCopy_; }
  void presentOnly(int x, int y, int width, int height) override {
    presentArea_ = {x, y, width, height};
    presentPart_ = true;
  }

  double time() const override {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }

  std::uintptr_t nativeHandle() const override { return window_; }

  bool makeCurrent() override {
    if (!realised()) return false;
    x11::ErrorTrap trap(display());
    return glXMakeContextCurrent(display(), glxWindow_, glxWindow_, context_) && !trap.failed();
  }

  bool grabFocus() override { return realised() && x11::takeFocus(display(), window_); }

  bool hasFocus() const override { return realised() && x11::hasFocus(display(), window_); }

  void giveFocusToParent() override {
    if (realised()) x11::giveFocusTo(display(), parent_);
  }

 private:
  Display* display() const { return connection_->display(); }
  Atom atom(const char* name) const { return XInternAtom(display(), name, False); }

  bool createWindow();
  bool createContext();
  void destroyAll();
  void applyTitle();
  void applySizeHints();
  void handle(XEvent& event);
  void handleKey(XKeyEvent& event);
  void expose();
  void send(const Event& event) {
    if (handler_) handler_(event);
  }
  void sendWithContext(EventType type);

  EventHandler handler_;
  std::string title_;
  ::Window parent_ = None;
  std::uint32_t width_ = 640;
  std::uint32_t height_ = 480;
  std::uint32_t minWidth_ = 0;
  std::uint32_t minHeight_ = 0;
  bool resizable_ = false;

  std::unique_ptr<x11::Connection> connection_;
  ::Window window_ = None;
  int screen_ = 0;
  Colormap colormap_ = None;
  GLXFBConfig config_ = nullptr;
  GLXWindow glxWindow_ = None;
  GLXContext context_ = nullptr;
  std::unique_ptr<x11::TextInput> textInput_;
  Atom deleteWindow_ = None;
  bool visible_ = false;
  bool exposePending_ = false;
  // Presenting: the driver's copy of a part of the back buffer (which then
  // keeps the frame), whether the last frame went that way, whether the
  // server lost part of the window since, and the part the frame asked for.
  x11::CopySubBuffer copySubBuffer_ = nullptr;
  bool framePresentedByCopy_ = false;
  bool serverExposed_ = true;
  struct Area {
    int x = 0, y = 0, width = 0, height = 0;
  } presentArea_;
  bool presentPart_ = false;
  bool dispatching_ = false;
  bool unrealising_ = false;
};

bool X11Window::realise() {
  if (realised()) return true;
  connection_ = x11::Connection::open();
  if (connection_ == nullptr) return false;
  if (!createWindow() || !createContext()) {
    destroyAll();
    return false;
  }
  visible_ = false;
  exposePending_ = false;
  framePresentedByCopy_ = false;
  serverExposed_ = true;
  copySubBuffer_ = x11::copySubBuffer(display(), screen_);
  sendWithContext(EventType::Realise);
  return true;
}

bool X11Window::createWindow() {
  Display* d = display();
  x11::ErrorTrap trap(d);
  ::Window parent = parent_ != None ? parent_ : connection_->root();
  XWindowAttributes parentAttributes;
  // A parent id that names no window fails here, as an error the trap keeps.
  if (!XGetWindowAttributes(d, parent, &parentAttributes) || trap.failed()) return false;
  // Visual and colormap must come from the parent's screen.
  screen_ = XScreenNumberOfScreen(parentAttributes.screen);

  config_ = x11::chooseConfig(d, screen_, x11::Surface::Window);
  if (config_ == nullptr) return false;
  XVisualInfo* visual = glXGetVisualFromFBConfig(d, config_);
  if (visual == nullptr) return false;
  colormap_ = XCreateColormap(d, parentAttributes.root, visual->visual, AllocNone);
  XSetWindowAttributes attributes{};
  attributes.colormap = colormap_;
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;
  attributes.event_mask = kEventMask;
  window_ = XCreateWindow(d, parent, 0, 0, width_, height_, 0, visual->depth, InputOutput, visual->visual,
                          CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
  XFree(visual);
  if (trap.failed()) return false;

  applyTitle();
  applySizeHints();
  if (parent_ == None) {
    deleteWindow_ = atom("WM_DELETE_WINDOW");
    XSetWMProtocols(d, window_, &deleteWindow_, 1);
  }
  textInput_ = std::make_unique<x11::TextInput>(d, window_);
  if (textInput_->eventMask() != 0) XSelectInput(d, window_, kEventMask | textInput_->eventMask());
  return !trap.failed();
}

bool X11Window::createContext() {
  Display* d = display();
  x11::ErrorTrap trap(d);
  context_ = x11::createCoreContext(d, screen_, config_);
  if (context_ == nullptr) return false;
  glxWindow_ = glXCreateWindow(d, config_, window_, nullptr);
  if (trap.failed()) return false;
  x11::CurrentContext current(d, glxWindow_, context_);
  if (!current.ok() || !gl::currentContextIsCore33()) return false;
  x11::disableSwapWait(d, screen_, glxWindow_);
  return !trap.failed();
}

void X11Window::unrealise() {
  // Also when the Unrealise handler itself asks for it again.
  if (!realised() || unrealising_) return;
  unrealising_ = true;
  sendWithContext(EventType::Unrealise);
  destroyAll();
  unrealising_ = false;
}

void X11Window::destroyAll() {
  if (connection_ == nullptr) return;
  Display* d = display();
  {
    x11::ErrorTrap trap(d);
    if (context_ != nullptr) {
      if (glXGetCurrentContext() == context_) glXMakeContextCurrent(d, None, None, nullptr);
      glXDestroyContext(d, context_);
    }
    if (glxWindow_ != None) glXDestroyWindow(d, glxWindow_);
    textInput_.reset();
    // The host may have destroyed its window, and ours with it, already.
    if (window_ != None) XDestroyWindow(d, window_);
    if (colormap_ != None) XFreeColormap(d, colormap_);
  }
  context_ = nullptr;
  glxWindow_ = None;
  window_ = None;
  colormap_ = None;
  config_ = nullptr;
  visible_ = false;
  exposePending_ = false;
  framePresentedByCopy_ = false;
  copySubBuffer_ = nullptr;
  connection_.reset();
}

void X11Window::applyTitle() {
  // UTF-8 for both names: window managers read _NET_WM_NAME first, and the
  // old name only matters to those that cannot.
  const Atom utf8 = atom("UTF8_STRING");
  const auto* bytes = reinterpret_cast<const unsigned char*>(title_.data());
  const int length = static_cast<int>(title_.size());
  XChangeProperty(display(), window_, atom("_NET_WM_NAME"), utf8, 8, PropModeReplace, bytes, length);
  XChangeProperty(display(), window_, XA_WM_NAME, utf8, 8, PropModeReplace, bytes, length);
}

void X11Window::applySizeHints() {
  XSizeHints* hints = XAllocSizeHints();
  if (hints == nullptr) return;
  hints->flags = PMinSize | PMaxSize;
  if (resizable_) {
    hints->min_width = static_cast<int>(std::max(minWidth_, 1u));
    hints->min_height = static_cast<int>(std::max(minHeight_, 1u));
    hints->flags = PMinSize;
  } else {
    hints->min_width = hints->max_width = static_cast<int>(width_);
    hints->min_height = hints->max_height = static_cast<int>(height_);
  }
  XSetWMNormalHints(display(), window_, hints);
  XFree(hints);
}

void X11Window::sendWithContext(EventType type) {
  Display* d = display();
  // If the context cannot be made current (the host destroyed our window),
  // the handler runs with none current rather than with the host's.
  x11::CurrentContext current(d, glxWindow_, context_);
  if (!current.ok()) {
    x11::ErrorTrap trap(d);
    glXMakeContextCurrent(d, None, None, nullptr);
  }
  Event event;
  event.type = type;
  event.width = width_;
  event.height = height_;
  send(event);
}

void X11Window::processEvents() {
  // A handler that calls back in here would see its own events out of order.
  if (!realised() || dispatching_) return;
  dispatching_ = true;
  {
    x11::ErrorTrap trap(display());
    while (realised() && XPending(display()) > 0) {
      XEvent event;
      XNextEvent(display(), &event);
      // The input method takes the key events it composes from.
      if (XFilterEvent(&event, None)) continue;
      handle(event);
    }
    if (realised() && exposePending_ && visible_) expose();
  }
  dispatching_ = false;
}

void X11Window::handle(XEvent& event) {
  if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(&event.xmapping);
    return;
  }
  if (event.xany.window != window_) return;
  Event out;
  if (x11::translatePointer(event, out)) {
    send(out);
    return;
  }
  switch (event.type) {
    case Expose:
      // The server lost part of the window: the next frame goes out whole.
      serverExposed_ = true;
      if (event.xexpose.count == 0) exposePending_ = true;
      break;
    case ConfigureNotify:
      if (static_cast<std::uint32_t>(event.xconfigure.width) != width_ ||
          static_cast<std::uint32_t>(event.xconfigure.height) != height_) {
        width_ = static_cast<std::uint32_t>(event.xconfigure.width);
        height_ = static_cast<std::uint32_t>(event.xconfigure.height);
        // The drawable's buffers follow the new size: nothing is kept.
        framePresentedByCopy_ = false;
        out.type = EventType::Configure;
        out.width = width_;
        out.height = height_;
        send(out);
      }
      break;
    case MapNotify:
      visible_ = true;
      break;
    case UnmapNotify:
      visible_ = false;
      break;
    case KeyPress:
      handleKey(event.xkey);
      break;
    case FocusIn:
    case FocusOut: {
      // Focus that only follows the pointer into a window is not ours.
      const int detail = event.xfocus.detail;
      if (detail == NotifyPointer || detail == NotifyPointerRoot || detail == NotifyDetailNone) break;
      const bool in = event.type == FocusIn;
      if (in)
        textInput_->focusIn();
      else
        textInput_->focusOut();
      out.type = in ? EventType::FocusGained : EventType::FocusLost;
      send(out);
      break;
    }
    case ClientMessage:
      if (deleteWindow_ != None && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_) {
        out.type = EventType::Close;
        send(out);
      }
      break;
    default:
      break;
  }
}

void X11Window::handleKey(XKeyEvent& key) {
  Event press;
  press.type = EventType::KeyDown;
  press.key = x11::translateKey(key);
  press.modifiers = x11::translateModifiers(key.state);
  press.x = static_cast<float>(key.x);
  press.y = static_cast<float>(key.y);
  // Read the text first: the press handler may unrealise the window.
  const std::string text = textInput_->lookUp(key);
  send(press);
  // Ctrl+key is a shortcut, never typing.
  if (!realised() || (press.modifiers & ModCtrl) != 0 || !x11::isTypedText(text)) return;
  Event typed;
  typed.type = EventType::Text;
  typed.text = text;
  typed.modifiers = press.modifiers;
  send(typed);
}

void X11Window::expose() {
  exposePending_ = false;
  Display* d = display();
  x11::CurrentContext current(d, glxWindow_, context_);
  if (!current.ok()) return;
  Event event;
  event.type = EventType::Exposed;
  event.width = width_;
  event.height = height_;
  presentPart_ = false;
  send(event);
  if (!realised()) return;
  if (copySubBuffer_ == nullptr) {
    glXSwapBuffers(d, glxWindow_);
    return;
  }
  // Copied rather than swapped, the back buffer keeps the frame for the
  // next one to build on, and a frame that changed a part sends only that.
  Area area{0, 0, static_cast<int>(width_), static_cast<int>(height_)};
  if (presentPart_ && !serverExposed_ && framePresentedByCopy_) area = presentArea_;
  copySubBuffer_(d, glxWindow_, area.x, static_cast<int>(height_) - area.y - area.height, area.width,
                 area.height);
  framePresentedByCopy_ = true;
  serverExposed_ = false;
}

}  // namespace

std::unique_ptr<Window> Window::create() { return std::make_unique<X11Window>(); }

}  // namespace native
