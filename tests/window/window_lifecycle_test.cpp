// Realising windows, their GL contexts and frames, sizes, visibility and the
// failures that must leave the process alive and nothing behind.
// gtest first: the X11 headers define macros (None, Bool) that clash with it.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <cstdint>
#include <cstdlib>

// The project's GL header before GL/glx.h, which brings GL/gl.h of its own.
#include "platform/gl/gl.h"
#include <GL/glx.h>

#include "platform/window/offscreen_gl.h"
#include "platform/window/window.h"
#include "tests/support/scoped_env.h"
#include "tests/window/window_test_support.h"

namespace {

using native::EventType;
using window_test::Recorder;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (window_test::testDisplay() == nullptr) GTEST_SKIP() << "no X display";
  }
  Display* display() { return window_test::testDisplay(); }

  XWindowAttributes attributes(std::uintptr_t window) {
    XWindowAttributes a{};
    XGetWindowAttributes(display(), static_cast<::Window>(window), &a);
    return a;
  }
};

struct ContextFacts {
  GLint major = 0, minor = 0, profile = 0, stencil = 0, doubleBuffered = 0;
};

ContextFacts currentContextFacts() {
  ContextFacts f;
  glGetIntegerv(GL_MAJOR_VERSION, &f.major);
  glGetIntegerv(GL_MINOR_VERSION, &f.minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &f.profile);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                        &f.stencil);
  GLboolean db = GL_FALSE;
  glGetBooleanv(GL_DOUBLEBUFFER, &db);
  f.doubleBuffered = db;
  return f;
}

// The colour a window clears to on every frame, read back before the swap.
struct Painter {
  std::array<float, 3> colour{0, 0, 0};
  std::array<std::uint8_t, 4> readBack{};
  void operator()(const native::Event& e) {
    if (e.type != EventType::Exposed) return;
    glViewport(0, 0, static_cast<GLsizei>(e.width), static_cast<GLsizei>(e.height));
    glClearColor(colour[0], colour[1], colour[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(static_cast<GLint>(e.width / 2), static_cast<GLint>(e.height / 2), 1, 1, GL_RGBA,
                 GL_UNSIGNED_BYTE, readBack.data());
  }
};

// The pixel the server shows at (x, y) of a window, as 0xRRGGBB.
unsigned long shownPixel(Display* d, std::uintptr_t window, int x, int y) {
  XImage* image = XGetImage(d, static_cast<::Window>(window), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return ~0ul;
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
  XDestroyImage(image);
  return pixel;
}

TEST_F(WindowTest, TopLevelGetsACore33ContextWithStencilAndDoubleBuffer) {
  Recorder recorder;
  ContextFacts facts;
  recorder.also = [&](const native::Event& e) {
    if (e.type == EventType::Realise) facts = currentContextFacts();
  };
  auto window = window_test::openWindow(recorder, 0, 320, 200);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(recorder.count(EventType::Realise), 1u);
  EXPECT_GE(facts.major * 10 + facts.minor, 33);
  EXPECT_NE(facts.profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
  EXPECT_EQ(facts.stencil, 8);
  EXPECT_EQ(facts.doubleBuffered, GL_TRUE);

  const XWindowAttributes a = attributes(window->nativeHandle());
  EXPECT_EQ(a.width, 320);
  EXPECT_EQ(a.height, 200);
  EXPECT_EQ(a.map_state, IsViewable);
  ::Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display(), static_cast<::Window>(window->nativeHandle()), &root, &parent, &children, &count);
  if (children) XFree(children);
  EXPECT_EQ(parent, root);
}

// A frame is drawn in the expose handler and presented by the swap after it.
TEST_F(WindowTest, ClearsToAColourAndPresentsIt) {
  Recorder recorder;
  Painter painter{{1.0f, 0.0f, 0.0f}};
  recorder.also = [&](const native::Event& e) { painter(e); };
  auto window = window_test::openWindow(recorder);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(painter.readBack, (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(shownPixel(display(), window->nativeHandle(), 10, 10), 0xff0000ul);

  // postRedisplay gives exactly one expose at the next processing.
  painter.colour = {0.0f, 0.0f, 1.0f};
  const auto before = recorder.count(EventType::Exposed);
  window->postRedisplay();
  window->postRedisplay();
  window->processEvents();
  EXPECT_EQ(recorder.count(EventType::Exposed), before + 1);
  EXPECT_EQ(painter.readBack, (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
  XSync(display(), False);
  EXPECT_EQ(shownPixel(display(), window->nativeHandle(), 10, 10), 0x0000fful);
}

TEST_F(WindowTest, ChildLivesInsideTheHostWindow) {
  const ::Window host = window_test::makeHostWindow(100, 80, 400, 300);
  Recorder recorder;
  Painter painter{{0.0f, 1.0f, 0.0f}};
  recorder.also = [&](const native::Event& e) { painter(e); };
  auto window = window_test::openWindow(recorder, host, 240, 160);
  ASSERT_NE(window, nullptr);
  ::Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display(), static_cast<::Window>(window->nativeHandle()), &root, &parent, &children, &count);
  if (children) XFree(children);
  EXPECT_EQ(parent, host);
  int x = 0, y = 0;
  window_test::rootPosition(window->nativeHandle(), x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 80);
  EXPECT_EQ(shownPixel(display(), window->nativeHandle(), 120, 80), 0x00ff00ul);
  window.reset();
  XDestroyWindow(display(), host);
}

TEST_F(WindowTest, VisibilityFollowsShowAndHide) {
  Recorder recorder;
  auto window = native::Window::create();
  window->setEventHandler(recorder.handler());
  EXPECT_FALSE(window->visible());
  window->show();  // before realise: nothing to show
  EXPECT_FALSE(window->visible());
  ASSERT_TRUE(window->realise());
  EXPECT_FALSE(window->visible());
  EXPECT_EQ(attributes(window->nativeHandle()).map_state, IsUnmapped);

  // A hidden window gets no frames, even when asked.
  window->postRedisplay();
  window_test::pumpFor(*window, 50);
  EXPECT_EQ(recorder.count(EventType::Exposed), 0u);

  window->show();
  EXPECT_TRUE(window->visible());
  ASSERT_TRUE(window_test::pumpUntil(*window, [&] { return recorder.count(EventType::Exposed) > 0; }));
  EXPECT_EQ(attributes(window->nativeHandle()).map_state, IsViewable);
  EXPECT_TRUE(window->visible());

  window->hide();
  EXPECT_FALSE(window->visible());
  window_test::pumpFor(*window, 30);
  EXPECT_FALSE(window->visible());
  EXPECT_EQ(attributes(window->nativeHandle()).map_state, IsUnmapped);
}

struct SizeHints {
  long flags = 0;
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
};

SizeHints readSizeHints(Display* d, std::uintptr_t window) {
  XSizeHints hints{};
  long supplied = 0;
  SizeHints out;
  if (!XGetWMNormalHints(d, static_cast<::Window>(window), &hints, &supplied)) return out;
  out.flags = hints.flags;
  out.minWidth = hints.min_width;
  out.minHeight = hints.min_height;
  out.maxWidth = hints.max_width;
  out.maxHeight = hints.max_height;
  return out;
}

TEST_F(WindowTest, SetSizeResizesAndKeepsFixedHintsInStep) {
  Recorder recorder;
  auto window = window_test::openWindow(recorder, 0, 200, 150);
  ASSERT_NE(window, nullptr);
  window->setSize(300, 220);
  EXPECT_EQ(window->width(), 300u);
  EXPECT_EQ(window->height(), 220u);
  window_test::pumpFor(*window, 30);
  const XWindowAttributes a = attributes(window->nativeHandle());
  EXPECT_EQ(a.width, 300);
  EXPECT_EQ(a.height, 220);
  // Our own resize is no news to the handler.
  EXPECT_EQ(recorder.count(EventType::Configure), 0u);
  // Not resizable: the window manager is told the only size there is.
  const SizeHints fixed = readSizeHints(display(), window->nativeHandle());
  EXPECT_TRUE((fixed.flags & PMinSize) && (fixed.flags & PMaxSize));
  EXPECT_EQ(fixed.minWidth, 300);
  EXPECT_EQ(fixed.maxWidth, 300);
  EXPECT_EQ(fixed.minHeight, 220);
  EXPECT_EQ(fixed.maxHeight, 220);

  window->setMinimumSize(120, 90);
  window->setResizable(true);
  const SizeHints free = readSizeHints(display(), window->nativeHandle());
  EXPECT_TRUE(free.flags & PMinSize);
  EXPECT_FALSE(free.flags & PMaxSize);
  EXPECT_EQ(free.minWidth, 120);
  EXPECT_EQ(free.minHeight, 90);
}

// A size that someone else gives the window (a window manager, a host)
// reaches the handler as a configure event.
TEST_F(WindowTest, ForeignResizeArrivesAsConfigure) {
  Recorder recorder;
  auto window = window_test::openWindow(recorder, 0, 200, 150);
  ASSERT_NE(window, nullptr);
  XResizeWindow(display(), static_cast<::Window>(window->nativeHandle()), 260, 170);
  ASSERT_TRUE(window_test::pumpUntil(*window, [&] { return recorder.count(EventType::Configure) > 0; }));
  const auto configure = recorder.only({EventType::Configure}).back().event;
  EXPECT_EQ(configure.width, 260u);
  EXPECT_EQ(configure.height, 170u);
  EXPECT_EQ(window->width(), 260u);
  EXPECT_EQ(window->height(), 170u);
}

TEST_F(WindowTest, TwoWindowsDrawTheirOwnFrames) {
  Recorder firstEvents, secondEvents;
  Painter first{{1.0f, 1.0f, 0.0f}}, second{{0.0f, 1.0f, 1.0f}};
  firstEvents.also = [&](const native::Event& e) { first(e); };
  secondEvents.also = [&](const native::Event& e) { second(e); };
  const ::Window hostA = window_test::makeHostWindow(0, 0, 200, 150);
  const ::Window hostB = window_test::makeHostWindow(300, 0, 200, 150);
  auto a = window_test::openWindow(firstEvents, hostA);
  auto b = window_test::openWindow(secondEvents, hostB);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a->nativeHandle(), b->nativeHandle());
  // Interleaved frames: each window's context is current for its own.
  for (int i = 0; i < 3; ++i) {
    a->postRedisplay();
    b->postRedisplay();
    b->processEvents();
    a->processEvents();
  }
  EXPECT_EQ(first.readBack, (std::array<std::uint8_t, 4>{255, 255, 0, 255}));
  EXPECT_EQ(second.readBack, (std::array<std::uint8_t, 4>{0, 255, 255, 255}));
  XSync(display(), False);
  EXPECT_EQ(shownPixel(display(), a->nativeHandle(), 5, 5), 0xffff00ul);
  EXPECT_EQ(shownPixel(display(), b->nativeHandle(), 5, 5), 0x00fffful);
  b.reset();
  // The survivor carries on after the other is gone.
  first.colour = {1.0f, 0.0f, 1.0f};
  a->postRedisplay();
  a->processEvents();
  EXPECT_EQ(first.readBack, (std::array<std::uint8_t, 4>{255, 0, 255, 255}));
  a.reset();
  XDestroyWindow(display(), hostA);
  XDestroyWindow(display(), hostB);
}

// GL objects made on realise are still there on unrealise (the context is
// current for both), and the window realises again afterwards.
TEST_F(WindowTest, UnrealiseAndRealiseAgain) {
  Recorder recorder;
  GLuint buffer = 0;
  bool bufferAliveAtUnrealise = false;
  recorder.also = [&](const native::Event& e) {
    if (e.type == EventType::Realise) glGenBuffers(1, &buffer), glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (e.type == EventType::Unrealise) {
      bufferAliveAtUnrealise = glIsBuffer(buffer) == GL_TRUE;
      glDeleteBuffers(1, &buffer);
    }
  };
  auto window = window_test::openWindow(recorder);
  ASSERT_NE(window, nullptr);
  const std::uintptr_t firstHandle = window->nativeHandle();
  window->unrealise();
  EXPECT_TRUE(bufferAliveAtUnrealise);
  EXPECT_EQ(recorder.count(EventType::Unrealise), 1u);
  EXPECT_FALSE(window->realised());
  EXPECT_FALSE(window->visible());
  EXPECT_EQ(window->nativeHandle(), 0u);
  EXPECT_FALSE(window->makeCurrent());
  window->unrealise();  // a second time does nothing
  EXPECT_EQ(recorder.count(EventType::Unrealise), 1u);

  // The old window is gone from the server.
  XSync(display(), False);
  bool gone = false;
  {
    auto* previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes a{};
    gone = XGetWindowAttributes(display(), static_cast<::Window>(firstHandle), &a) == 0;
    XSync(display(), False);
    XSetErrorHandler(previous);
  }
  EXPECT_TRUE(gone);

  recorder.clear();
  bufferAliveAtUnrealise = false;
  ASSERT_TRUE(window->realise());
  EXPECT_NE(window->nativeHandle(), 0u);
  window->show();
  EXPECT_TRUE(window_test::pumpUntil(*window, [&] { return recorder.count(EventType::Exposed) > 0; }));
  window.reset();  // the destructor unrealises
  EXPECT_EQ(recorder.count(EventType::Unrealise), 1u);
  EXPECT_TRUE(bufferAliveAtUnrealise);
}

// A host that draws with GL itself finds its own context current again after
// the editor's events.
TEST_F(WindowTest, PutsBackTheHostsCurrentContext) {
  auto host = native::OffscreenGl::create();
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(host->makeCurrent());
  const GLXContext hostContext = glXGetCurrentContext();
  ASSERT_NE(hostContext, nullptr);

  Recorder recorder;
  GLXContext duringExpose = nullptr;
  recorder.also = [&](const native::Event& e) {
    if (e.type == EventType::Exposed) duringExpose = glXGetCurrentContext();
  };
  auto window = window_test::openWindow(recorder);
  ASSERT_NE(window, nullptr);
  EXPECT_NE(duringExpose, nullptr);
  EXPECT_NE(duringExpose, hostContext);
  EXPECT_EQ(glXGetCurrentContext(), hostContext);
  window.reset();
  EXPECT_EQ(glXGetCurrentContext(), hostContext);
}

// The host may destroy its window, and ours inside it, before closing the
// editor. Closing must still work, and the handler must not find the host's
// context current in place of ours.
TEST_F(WindowTest, SurvivesTheHostDestroyingItsWindowFirst) {
  auto hostGl = native::OffscreenGl::create();
  ASSERT_NE(hostGl, nullptr);
  ASSERT_TRUE(hostGl->makeCurrent());
  const GLXContext hostContext = glXGetCurrentContext();

  const ::Window host = window_test::makeHostWindow(0, 0, 300, 200);
  Recorder recorder;
  GLXContext atUnrealise = hostContext;
  recorder.also = [&](const native::Event& e) {
    if (e.type == EventType::Unrealise) atUnrealise = glXGetCurrentContext();
  };
  auto window = window_test::openWindow(recorder, host);
  ASSERT_NE(window, nullptr);
  XDestroyWindow(display(), host);
  XSync(display(), False);
  window_test::pumpFor(*window, 20);
  window->postRedisplay();
  window->processEvents();
  window.reset();
  EXPECT_EQ(recorder.count(EventType::Unrealise), 1u);
  EXPECT_NE(atUnrealise, hostContext);
}

// Refusals: realise says false, the window stays unrealised, and the process
// lives on (Xlib's default error handler would have ended it).
TEST_F(WindowTest, BadParentIsRefused) {
  // A window that existed once and is gone, and an id nobody was given.
  const ::Window destroyed = window_test::makeHostWindow(0, 0, 10, 10);
  XDestroyWindow(display(), destroyed);
  XSync(display(), False);
  for (const std::uintptr_t parent : {static_cast<std::uintptr_t>(destroyed), std::uintptr_t{0x1fffff0}}) {
    Recorder recorder;
    auto window = native::Window::create();
    window->setEventHandler(recorder.handler());
    window->setParent(parent);
    EXPECT_FALSE(window->realise()) << parent;
    EXPECT_FALSE(window->realised());
    EXPECT_EQ(window->nativeHandle(), 0u);
    EXPECT_TRUE(recorder.events.empty());
    window->show();
    window->processEvents();
    EXPECT_FALSE(window->grabFocus());
  }
}

TEST(WindowWithoutDisplay, RealiseFailsAndNothingIsOffered) {
  test_support::ScopedEnv env("DISPLAY", ":4095");
  auto window = native::Window::create();
  EXPECT_FALSE(window->realise());
  EXPECT_FALSE(window->realised());
  EXPECT_FALSE(window->hasFocus());
  window->processEvents();
  EXPECT_EQ(native::OffscreenGl::create(), nullptr);
}

// A driver that offers less than GL 3.3 core makes realise fail cleanly.
// The driver reads its version limit once, when it loads, so the check runs
// in a fresh process of its own.
TEST_F(WindowTest, TooOldGlIsRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("MESA_GL_VERSION_OVERRIDE", "3.1", 1);
        Recorder recorder;
        auto window = native::Window::create();
        window->setEventHandler(recorder.handler());
        const bool refused = !window->realise() && !window->realised() && recorder.events.empty();
        const bool offscreenRefused = native::OffscreenGl::create() == nullptr;
        std::exit(refused && offscreenRefused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(WindowClock, IsMonotonicAndAboveZero) {
  auto window = native::Window::create();
  const double a = window->time();
  const double b = window->time();
  EXPECT_GT(a, 0.0);
  EXPECT_GE(b, a);
}

}  // namespace
