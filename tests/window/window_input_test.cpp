// What the window delivers for real device input (injected with XTest):
// pointer positions and buttons, wheel notches, keys with modifiers, typed
// UTF-8 text, and the keyboard focus taken and handed back.
// gtest first: the X11 headers define macros (None, Bool) that clash with it.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/window.h"
#include "tests/window/window_test_support.h"

namespace {

using native::EventType;
using native::Key;
using window_test::Recorder;

// Gives a spare key code the symbol for as long as it lives, as a keyboard
// layout would.
class SpareKey {
 public:
  explicit SpareKey(KeySym symbol) : display_(window_test::testDisplay()) {
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(display_, &minCode, &maxCode);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    for (int code = maxCode; map != nullptr && code >= minCode && code_ == 0; --code) {
      bool empty = true;
      for (int i = 0; i < perCode; ++i) empty = empty && map[(code - minCode) * perCode + i] == NoSymbol;
      if (empty) code_ = code;
    }
    if (map != nullptr) XFree(map);
    if (code_ != 0) set(symbol);
  }
  ~SpareKey() {
    if (code_ != 0) set(NoSymbol);
  }
  int code() const { return code_; }
  void set(KeySym symbol) {
    XChangeKeyboardMapping(display_, code_, 1, &symbol, 1);
    XSync(display_, False);
  }
  void tap() {
    XTestFakeKeyEvent(display_, static_cast<unsigned>(code_), True, CurrentTime);
    XTestFakeKeyEvent(display_, static_cast<unsigned>(code_), False, CurrentTime);
    XSync(display_, False);
  }

 private:
  Display* display_;
  int code_ = 0;
};

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Display* d = window_test::testDisplay();
    if (d == nullptr) GTEST_SKIP() << "no X display";
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) GTEST_SKIP() << "no XTest";
    // The child sits inside a host window away from the root's corner, so
    // that positions relative to the child are really converted.
    host_ = window_test::makeHostWindow(150, 100, 500, 400);
    window_ = window_test::openWindow(recorder_, host_, 300, 200);
    ASSERT_NE(window_, nullptr);
    window_test::rootPosition(window_->nativeHandle(), originX_, originY_);
    window_test::movePointer(1200, 780);  // outside, so that entering is news
    window_test::pumpFor(*window_, 10);
    recorder_.clear();
  }
  void TearDown() override {
    window_.reset();
    if (host_ != None) XDestroyWindow(window_test::testDisplay(), host_);
  }

  void pointAt(int x, int y) { window_test::movePointer(originX_ + x, originY_ + y); }
  bool waitFor(EventType type, std::size_t n = 1) {
    return window_test::pumpUntil(*window_, [&] { return recorder_.count(type) >= n; });
  }
  void takeFocus() {
    ASSERT_TRUE(window_->grabFocus());
    ASSERT_TRUE(waitFor(EventType::FocusGained));
    recorder_.clear();
  }
  // Taps a key with the given modifier keys held.
  void tap(unsigned long symbol, std::initializer_list<unsigned long> held = {}) {
    for (auto m : held) window_test::pressKey(m, true);
    ASSERT_TRUE(window_test::pressKey(symbol, true)) << "no key for symbol " << symbol;
    window_test::pressKey(symbol, false);
    for (auto m : held) window_test::pressKey(m, false);
  }

  Recorder recorder_;
  ::Window host_ = None;
  std::unique_ptr<native::Window> window_;
  int originX_ = 0, originY_ = 0;
};

TEST_F(WindowInputTest, PointerEntersMovesAndLeavesInPixels) {
  pointAt(30, 40);
  ASSERT_TRUE(waitFor(EventType::PointerIn));
  pointAt(31, 42);
  ASSERT_TRUE(waitFor(EventType::Motion));
  const auto in = recorder_.only({EventType::PointerIn});
  ASSERT_EQ(in.size(), 1u);
  EXPECT_FLOAT_EQ(in[0].event.x, 30.0f);
  EXPECT_FLOAT_EQ(in[0].event.y, 40.0f);
  const auto last = recorder_.only({EventType::Motion}).back().event;
  EXPECT_FLOAT_EQ(last.x, 31.0f);
  EXPECT_FLOAT_EQ(last.y, 42.0f);

  // Into the host's part of its window: out of ours.
  pointAt(400, 40);
  ASSERT_TRUE(waitFor(EventType::PointerOut));
  EXPECT_FLOAT_EQ(recorder_.only({EventType::PointerOut}).back().event.x, 400.0f);
}

TEST_F(WindowInputTest, ButtonsAreNumberedFromThePrimary) {
  struct Case {
    unsigned xButton;
    int button;
  };
  const Case cases[] = {{1, 0}, {3, 1}, {2, 2}, {8, 3}, {9, 4}};
  pointAt(50, 60);
  for (const Case& c : cases) {
    recorder_.clear();
    window_test::pressButton(c.xButton, true);
    window_test::pressButton(c.xButton, false);
    ASSERT_TRUE(waitFor(EventType::ButtonUp)) << "X button " << c.xButton;
    const auto presses = recorder_.only({EventType::ButtonDown, EventType::ButtonUp});
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].event.type, EventType::ButtonDown);
    for (const auto& p : presses) {
      EXPECT_EQ(p.event.button, c.button) << "X button " << c.xButton;
      EXPECT_FLOAT_EQ(p.event.x, 50.0f);
      EXPECT_FLOAT_EQ(p.event.y, 60.0f);
    }
    EXPECT_EQ(recorder_.count(EventType::Scroll), 0u);
  }
}

TEST_F(WindowInputTest, WheelButtonsAreScrollNotches) {
  struct Case {
    unsigned xButton;
    float dx, dy;
  };
  const Case cases[] = {{4, 0, 1}, {5, 0, -1}, {6, -1, 0}, {7, 1, 0}};
  pointAt(70, 20);
  for (const Case& c : cases) {
    recorder_.clear();
    window_test::pressButton(c.xButton, true);
    window_test::pressButton(c.xButton, false);
    ASSERT_TRUE(waitFor(EventType::Scroll)) << "X button " << c.xButton;
    window_test::pumpFor(*window_, 20);
    // One notch is one event, and no button press or release.
    ASSERT_EQ(recorder_.count(EventType::Scroll), 1u);
    EXPECT_EQ(recorder_.count(EventType::ButtonDown) + recorder_.count(EventType::ButtonUp), 0u);
    const auto s = recorder_.only({EventType::Scroll})[0].event;
    EXPECT_FLOAT_EQ(s.dx, c.dx) << "X button " << c.xButton;
    EXPECT_FLOAT_EQ(s.dy, c.dy) << "X button " << c.xButton;
    EXPECT_FLOAT_EQ(s.x, 70.0f);
    EXPECT_FLOAT_EQ(s.y, 20.0f);
  }
}

TEST_F(WindowInputTest, PointerEventsCarryHeldModifiers) {
  struct Case {
    std::vector<unsigned long> held;
    std::uint32_t modifiers;
  };
  const Case cases[] = {
      {{}, 0},
      {{XK_Shift_L}, native::ModShift},
      {{XK_Control_L}, native::ModCtrl},
      {{XK_Shift_L, XK_Control_L}, native::ModShift | native::ModCtrl},
  };
  pointAt(10, 10);
  for (const Case& c : cases) {
    recorder_.clear();
    for (auto m : c.held) window_test::pressKey(m, true);
    window_test::pressButton(1, true);
    window_test::pressButton(1, false);
    window_test::pressButton(4, true);
    window_test::pressButton(4, false);
    for (auto m : c.held) window_test::pressKey(m, false);
    ASSERT_TRUE(waitFor(EventType::Scroll));
    EXPECT_EQ(recorder_.only({EventType::ButtonDown})[0].event.modifiers, c.modifiers);
    EXPECT_EQ(recorder_.only({EventType::Scroll})[0].event.modifiers, c.modifiers);
  }
}

TEST_F(WindowInputTest, KeysArriveAsTheirCodes) {
  takeFocus();
  struct Case {
    unsigned long symbol;
    Key key;
  };
  const Case cases[] = {
      {XK_BackSpace, Key::Backspace}, {XK_Tab, Key::Tab},       {XK_Return, Key::Enter},
      {XK_KP_Enter, Key::KeypadEnter}, {XK_Escape, Key::Escape}, {XK_Up, Key::Up},
      {XK_Down, Key::Down},           {XK_Left, Key::Left},     {XK_Right, Key::Right},
      {XK_Home, Key::Home},           {XK_End, Key::End},       {XK_Delete, Key::Delete},
      {XK_a, Key{'a'}},               {XK_z, Key{'z'}},         {XK_0, Key{'0'}},
      {XK_7, Key{'7'}},               {XK_space, Key::Space},   {XK_F5, Key::F5},
  };
  for (const Case& c : cases) {
    recorder_.clear();
    tap(c.symbol);
    ASSERT_TRUE(waitFor(EventType::KeyDown)) << "symbol " << c.symbol;
    const auto keys = recorder_.only({EventType::KeyDown});
    ASSERT_EQ(keys.size(), 1u) << "symbol " << c.symbol;
    EXPECT_EQ(keys[0].event.key, c.key) << "symbol " << c.symbol;
    EXPECT_EQ(keys[0].event.modifiers, 0u);
  }
}

// Letters keep their lower-case code under Shift; Shift types the capital,
// Ctrl types nothing (it is a shortcut).
TEST_F(WindowInputTest, ModifiersShapeKeysAndText) {
  takeFocus();
  struct Case {
    std::vector<unsigned long> held;
    unsigned long symbol;
    Key key;
    std::uint32_t modifiers;
    std::string text;
  };
  const Case cases[] = {
      {{}, XK_a, Key{'a'}, 0, "a"},
      {{XK_Shift_L}, XK_a, Key{'a'}, native::ModShift, "A"},
      {{XK_Control_L}, XK_z, Key{'z'}, native::ModCtrl, ""},
      {{XK_Control_L, XK_Shift_L}, XK_z, Key{'z'}, native::ModCtrl | native::ModShift, ""},
      {{XK_Control_L}, XK_v, Key{'v'}, native::ModCtrl, ""},
      {{XK_Shift_L}, XK_Tab, Key::Tab, native::ModShift, ""},
      {{}, XK_BackSpace, Key::Backspace, 0, ""},
      {{}, XK_Return, Key::Enter, 0, ""},
  };
  for (const Case& c : cases) {
    recorder_.clear();
    for (auto m : c.held) window_test::pressKey(m, true);
    tap(c.symbol);
    for (auto m : c.held) window_test::pressKey(m, false);
    // The marker key afterwards shows that everything before it has arrived.
    tap(XK_F12);
    ASSERT_TRUE(window_test::pumpUntil(*window_, [&] {
      for (const auto& r : recorder_.events)
        if (r.event.type == EventType::KeyDown && r.event.key == Key::F12) return true;
      return false;
    }));
    std::vector<native::Event> presses;
    for (const auto& r : recorder_.only({EventType::KeyDown}))
      if (r.event.key == c.key) presses.push_back(r.event);
    ASSERT_EQ(presses.size(), 1u) << "symbol " << c.symbol;
    EXPECT_EQ(presses[0].modifiers, c.modifiers) << "symbol " << c.symbol;
    std::string text;
    for (const auto& r : recorder_.only({EventType::Text})) text += r.text;
    EXPECT_EQ(text, c.text) << "symbol " << c.symbol;
  }
}

// Characters beyond ASCII arrive as UTF-8. The test gives a spare key code
// each symbol in turn (as a keyboard layout would) and types it.
TEST_F(WindowInputTest, NonAsciiTextArrivesAsUtf8) {
  SpareKey spare(NoSymbol);
  if (spare.code() == 0) GTEST_SKIP() << "no spare key code";
  takeFocus();
  struct Case {
    KeySym symbol;
    std::string text;
  };
  const Case cases[] = {
      {XK_eacute, "\xc3\xa9"},         // é, Latin-1
      {XK_ssharp, "\xc3\x9f"},         // ß
      {0x10020ac, "\xe2\x82\xac"},     // €, a Unicode key symbol
      {0x101f600, "\xf0\x9f\x98\x80"}  // an emoji, beyond the basic plane
  };
  for (const Case& c : cases) {
    spare.set(c.symbol);
    window_test::pumpFor(*window_, 20);  // the mapping change reaches the window first
    recorder_.clear();
    spare.tap();
    ASSERT_TRUE(waitFor(EventType::Text)) << "symbol " << std::hex << c.symbol;
    EXPECT_EQ(recorder_.only({EventType::Text})[0].text, c.text) << "symbol " << std::hex << c.symbol;
  }
}

// A dead key and a letter compose one character, through the input method
// of the locale that the host process has set.
TEST(WindowCompose, DeadKeyAndLetterComposeOneCharacter) {
  if (window_test::testDisplay() == nullptr) GTEST_SKIP() << "no X display";
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no UTF-8 locale";
  SpareKey dead(XK_dead_acute);
  if (dead.code() == 0) GTEST_SKIP() << "no spare key code";
  Recorder recorder;
  const ::Window host = window_test::makeHostWindow(0, 0, 300, 200);
  auto window = window_test::openWindow(recorder, host);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->grabFocus());
  ASSERT_TRUE(window_test::pumpUntil(*window, [&] { return recorder.count(EventType::FocusGained) > 0; }));
  window_test::pumpFor(*window, 20);
  recorder.clear();

  dead.tap();
  window_test::pressKey(XK_e, true);
  window_test::pressKey(XK_e, false);
  ASSERT_TRUE(window_test::pumpUntil(*window, [&] { return recorder.count(EventType::Text) > 0; }));
  window_test::pumpFor(*window, 30);
  const auto texts = recorder.only({EventType::Text});
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "\xc3\xa9");
  window.reset();
  XDestroyWindow(window_test::testDisplay(), host);
  std::setlocale(LC_CTYPE, previous.c_str());
}

TEST_F(WindowInputTest, FocusIsTakenAndHandedBackToTheHost) {
  Display* d = window_test::testDisplay();
  EXPECT_FALSE(window_->hasFocus());
  ASSERT_TRUE(window_->grabFocus());
  EXPECT_TRUE(window_->hasFocus());
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  EXPECT_EQ(focus, static_cast<::Window>(window_->nativeHandle()));
  ASSERT_TRUE(waitFor(EventType::FocusGained));

  // Keys now come to us even with the pointer elsewhere.
  window_test::movePointer(5, 5);
  tap(XK_a);
  ASSERT_TRUE(waitFor(EventType::KeyDown));

  window_->giveFocusToParent();
  EXPECT_FALSE(window_->hasFocus());
  XGetInputFocus(d, &focus, &revert);
  EXPECT_EQ(focus, host_);
  ASSERT_TRUE(waitFor(EventType::FocusLost));

  // Keys go to the host now, not to us.
  recorder_.clear();
  tap(XK_b);
  window_test::pumpFor(*window_, 50);
  EXPECT_EQ(recorder_.count(EventType::KeyDown), 0u);
}

TEST_F(WindowInputTest, HiddenWindowCannotTakeTheFocus) {
  window_->hide();
  window_test::pumpFor(*window_, 20);
  EXPECT_FALSE(window_->grabFocus());
  EXPECT_FALSE(window_->hasFocus());
}

// A handler may close its window from inside an event, and again from the
// Unrealise that this sends; the loop must stop touching the window at once.
TEST_F(WindowInputTest, HandlerMayUnrealiseFromInsideAnEvent) {
  recorder_.also = [&](const native::Event& e) {
    if (e.type == EventType::ButtonDown || e.type == EventType::Unrealise) window_->unrealise();
  };
  pointAt(20, 20);
  window_test::pressButton(1, true);
  window_test::pressButton(1, false);
  window_test::pressButton(4, true);
  window_test::pressButton(4, false);
  window_test::pumpUntil(*window_, [&] { return !window_->realised(); });
  EXPECT_FALSE(window_->realised());
  EXPECT_EQ(recorder_.count(EventType::Unrealise), 1u);
  // Nothing after the press reached the handler.
  EXPECT_EQ(recorder_.events.back().event.type, EventType::Unrealise);
  EXPECT_EQ(recorder_.count(EventType::Scroll), 0u);
}

// Only a top-level window hears the window manager's close request.
TEST(WindowClose, TopLevelReportsTheCloseRequest) {
  Display* d = window_test::testDisplay();
  if (d == nullptr) GTEST_SKIP() << "no X display";
  Recorder recorder;
  auto window = window_test::openWindow(recorder);
  ASSERT_NE(window, nullptr);
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = static_cast<::Window>(window->nativeHandle());
  message.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, message.xclient.window, False, NoEventMask, &message);
  ASSERT_TRUE(window_test::pumpUntil(*window, [&] { return recorder.count(EventType::Close) == 1; }));
  EXPECT_TRUE(window->realised());  // closing is the owner's decision
}

}  // namespace
