// The editor window on a stand-in native window: sizes, the frame loop's
// redraw decisions, presses, drags, double clicks, the grip, the context
// menu, keys and the keyboard focus. No display is needed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/menu_popup.h"
#include "kit/ui/window.h"
#include "tests/controls/ui_product.h"
#include "tests/editor/editor_product.h"
#include "tests/editor/fake_native_window.h"
#include "tests/support/scoped_env.h"
#include "tools/host/host.h"

namespace editor_test {
namespace {

using native::EventType;
using native::Key;
using test_support::gestureBegin;
using test_support::gestureEnd;
using test_support::HostEvent;
using test_support::valueOf;
using ui_test::drainHostEvents;

// The product's editor factory makes windows on a stand-in whose calls the
// running test reads.
FakeNativeWindow::Calls* nextCalls = nullptr;
FakeNativeWindow* lastFake = nullptr;

std::unique_ptr<kit::Editor> fakeEditor(kit::Plugin& plugin, double zoom) {
  auto fake = std::make_unique<FakeNativeWindow>(*nextCalls);
  lastFake = fake.get();
  return std::make_unique<kit::ui::Window>(plugin, zoom, std::move(fake));
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nextCalls = &calls;
    product.setEditorFactory(&fakeEditor);
  }
  // The editor as the gui extension opens it: the plug-in's own, at its zoom.
  void open(double zoom = 1.0) {
    product.setZoom(zoom);
    ASSERT_TRUE(product.openEditor());
    window = static_cast<kit::ui::Window*>(product.editor());
    native = lastFake;
  }
  void close() {
    product.closeEditor();
    window = nullptr;
    native = nullptr;
  }
  // Attached, shown and drawn once, with nothing left to draw.
  void openShown(double zoom = 1.0) {
    open(zoom);
    ASSERT_TRUE(window->attach(0x1234));
    window->show();
    settle();
  }
  void settle() {
    for (int i = 0; i < 3; ++i) window->tick();
  }
  // Redisplays asked for by this many ticks.
  int redisplaysOver(int ticks) {
    const int before = calls.redisplays;
    for (int i = 0; i < ticks; ++i) window->tick();
    return calls.redisplays - before;
  }

  void send(EventType type, float x, float y, int button = 0, std::uint32_t modifiers = 0) {
    native::Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = button;
    e.modifiers = modifiers;
    native->send(e);
  }
  // Positions in logical units, sent as pixels at the window's zoom.
  void press(float x, float y, int button = 0, std::uint32_t modifiers = 0) {
    send(EventType::ButtonDown, px(x), px(y), button, modifiers);
  }
  void release(float x, float y, int button = 0) { send(EventType::ButtonUp, px(x), px(y), button); }
  void click(float x, float y, int button = 0) {
    press(x, y, button);
    release(x, y, button);
  }
  void move(float x, float y, std::uint32_t modifiers = 0) {
    send(EventType::Motion, px(x), px(y), 0, modifiers);
  }
  void scroll(float x, float y, float dy, std::uint32_t modifiers = 0) {
    native::Event e;
    e.type = EventType::Scroll;
    e.x = px(x);
    e.y = px(y);
    e.dy = dy;
    e.modifiers = modifiers;
    native->send(e);
  }
  void key(Key k, std::uint32_t modifiers = 0) {
    native::Event e;
    e.type = EventType::KeyDown;
    e.key = k;
    e.modifiers = modifiers;
    native->send(e);
  }
  void type(std::string_view text) {
    native::Event e;
    e.type = EventType::Text;
    e.text = text;
    native->send(e);
  }
  void event(EventType type) {
    native::Event e;
    e.type = type;
    native->send(e);
  }
  float px(float logical) const { return static_cast<float>(logical * window->scale()); }
  double amount() const { return product.params().value(kAmount); }

  test_support::NoPresetFolder noPresets;
  host::Host host;
  Product product{host.clap()};
  FakeNativeWindow::Calls calls;
  FakeNativeWindow* native = nullptr;
  kit::ui::Window* window = nullptr;
};

constexpr kit::ui::Point kAmountDial{88, 120};
constexpr kit::ui::Point kAmountValueBox{88, 174};

TEST_F(WindowTest, OpensAtTheStoredOrDefaultSizeTimesTheZoomWithThePluginsTexts) {
  struct Case {
    kit::Size stored;
    double zoom;
    std::uint32_t width, height;
  };
  const Case cases[] = {
      {{0, 0}, 1.0, 600, 400},
      {{0, 0}, 2.0, 1200, 800},
      {{700, 450}, 1.5, 1050, 675},
      // Halves round away from zero.
      {{601, 401}, 0.5, 301, 201},
      {{600.6f, 400.4f}, 1.0, 601, 400},
  };
  for (const Case& c : cases) {
    product.setStoredEditorSize(c.stored);
    calls = {};
    open(c.zoom);
    EXPECT_EQ(window->widthPx(), c.width);
    EXPECT_EQ(window->heightPx(), c.height);
    EXPECT_EQ(calls.defaultWidth, c.width);
    EXPECT_EQ(calls.defaultHeight, c.height);
    close();
  }
  const int builds = product.record.builds;
  open();
  EXPECT_EQ(calls.title, "Glint");
  EXPECT_FALSE(calls.resizable) << "sizes go through the host, not the window manager";
  const kit::ui::ViewTexts& texts = window->view().texts();
  EXPECT_EQ(texts.name, "Glint");
  EXPECT_EQ(texts.description, "A product for the editor window's tests");
  EXPECT_EQ(texts.version, "0.4");
  EXPECT_EQ(texts.brand, "Velmo by Mr. nox");
  ASSERT_EQ(window->lastValues().size(), std::size_t{kParamCount});
  for (double v : window->lastValues()) EXPECT_TRUE(std::isnan(v));
  // The header first, then the product's widgets.
  EXPECT_EQ(product.record.builds, builds + 1);
  EXPECT_EQ(window->view().widgets().size(), 5u);
  EXPECT_EQ(calls.realises, 0) << "nothing native before attach";
}

TEST_F(WindowTest, AdjustAndSetSizeKeepTheMinimumAtTheZoomAndRefuseWhatTheyWouldChange) {
  struct Case {
    bool resizable;
    double zoom;
    std::uint32_t width, height;        // proposed
    std::uint32_t adjustedW, adjustedH;  // what adjustSize makes of it
  };
  const Case cases[] = {
      {true, 1.0, 400, 200, 500, 300},
      {true, 1.0, 499, 700, 500, 700},
      {true, 1.0, 700, 500, 700, 500},
      {true, 1.0, 4800, 3000, 4800, 3000},
      // At most eight times the default size, at the zoom.
      {true, 1.0, 5000, 3300, 4800, 3200},
      {true, 2.0, 100000, 100000, 9600, 6400},
      {true, 0.5, 4294967295u, 4294967295u, 2400, 1600},
      {true, 2.0, 999, 700, 1000, 700},
      {true, 2.0, 1000, 600, 1000, 600},
      {true, 1.5, 749, 449, 750, 450},
      {false, 1.0, 700, 500, 600, 400},  // a fixed size takes only its own
      {false, 1.0, 100, 100, 600, 400},
      {false, 2.0, 1200, 800, 1200, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.zoom
                                    << (c.resizable ? " resizable" : " fixed"));
    product.canResize = c.resizable;
    product.setStoredEditorSize({});
    calls = {};
    open(c.zoom);
    const std::uint32_t before[2] = {window->widthPx(), window->heightPx()};
    std::uint32_t w = c.width, h = c.height;
    window->adjustSize(w, h);
    EXPECT_EQ(w, c.adjustedW);
    EXPECT_EQ(h, c.adjustedH);

    const int builds = product.record.builds;
    const bool acceptable = w == c.width && h == c.height;
    const bool same = c.width == before[0] && c.height == before[1];
    EXPECT_EQ(window->setSize(c.width, c.height), acceptable);
    if (acceptable && !same) {
      EXPECT_EQ(window->widthPx(), c.width);
      EXPECT_EQ(window->heightPx(), c.height);
      EXPECT_EQ(calls.width, c.width);
      EXPECT_EQ(calls.height, c.height);
      EXPECT_FLOAT_EQ(product.storedEditorSize().width, static_cast<float>(c.width / c.zoom));
      EXPECT_FLOAT_EQ(product.storedEditorSize().height, static_cast<float>(c.height / c.zoom));
      EXPECT_FLOAT_EQ(window->view().width(), static_cast<float>(c.width / c.zoom));
      EXPECT_EQ(product.record.builds, builds + 1) << "a new size rebuilds the widgets";
      EXPECT_TRUE(window->dirty());
    } else {
      EXPECT_EQ(window->widthPx(), before[0]);
      EXPECT_EQ(window->heightPx(), before[1]);
      EXPECT_EQ(calls.setSizes, 0);
      EXPECT_EQ(product.record.builds, builds);
      EXPECT_EQ(product.storedEditorSize().width, 0.0f);
    }
    close();
  }
}

TEST_F(WindowTest, ANewZoomResizesTheNativeWindowAndKeepsTheWidgets) {
  openShown();
  const int builds = product.record.builds;
  window->setScale(1.5);
  EXPECT_EQ(calls.width, 900u);
  EXPECT_EQ(calls.height, 600u);
  EXPECT_EQ(window->widthPx(), 900u);
  EXPECT_FLOAT_EQ(window->view().width(), 600);
  EXPECT_EQ(product.record.builds, builds);
  EXPECT_EQ(redisplaysOver(1), 1);
}

TEST_F(WindowTest, AnIdleEditorAsksForNoFrames) {
  openShown();
  EXPECT_GE(calls.redisplays, 1) << "the first frame";
  EXPECT_FALSE(window->dirty());
  EXPECT_EQ(redisplaysOver(50), 0);
  // The frame copied every value it drew.
  for (std::uint32_t id = 0; id < kParamCount; ++id)
    EXPECT_EQ(window->lastValues()[id], product.params().value(id));
}

TEST_F(WindowTest, AValueChangedOutsideTheEditorIsDrawnAtTheNextTick) {
  openShown();
  product.params().setValue(kFreq, 2500);  // as host automation does
  EXPECT_EQ(redisplaysOver(1), 1);
  EXPECT_EQ(redisplaysOver(1), 0) << "the frame drawn at this tick took the new value";
  EXPECT_EQ(window->lastValues()[kFreq], 2500);
  EXPECT_EQ(redisplaysOver(10), 0);
}

TEST_F(WindowTest, EventsAskForAFrame) {
  openShown();
  for (EventType type : {EventType::PointerIn, EventType::PointerOut, EventType::Motion,
                         EventType::Scroll, EventType::FocusLost, EventType::KeyDown}) {
    send(type, 500, 300);
    EXPECT_TRUE(window->dirty()) << static_cast<int>(type);
    EXPECT_EQ(redisplaysOver(2), 1) << static_cast<int>(type);
  }
  // Ones that change nothing on screen do not.
  for (EventType type : {EventType::FocusGained, EventType::Configure, EventType::Close}) {
    send(type, 0, 0);
    EXPECT_EQ(redisplaysOver(2), 0) << static_cast<int>(type);
  }
}

TEST_F(WindowTest, NoFramesAreAskedForWhileHiddenOrNotAttached) {
  open();
  EXPECT_EQ(redisplaysOver(5), 0) << "not attached";
  calls.realiseAnswer = false;
  EXPECT_FALSE(window->attach(0x1234));
  window->show();
  EXPECT_EQ(redisplaysOver(5), 0) << "attach failed";
  calls.realiseAnswer = true;
  ASSERT_TRUE(window->attach(0x1234));
  EXPECT_EQ(calls.parent, 0x1234u);
  EXPECT_EQ(redisplaysOver(5), 0) << "attached, not shown";
  window->show();
  settle();
  window->hide();
  product.params().setValue(kAmount, 10);
  send(EventType::Motion, 10, 10);
  EXPECT_EQ(redisplaysOver(5), 0) << "hidden";
  window->show();
  EXPECT_EQ(redisplaysOver(1), 1);
}

TEST_F(WindowTest, AnimatingWidgetsAskForAFrameEveryTick) {
  openShown();
  product.animating = true;
  EXPECT_EQ(window->pacer().ticksPerFrame(), 1u);
  EXPECT_EQ(redisplaysOver(10), 10);
  product.animating = false;
  settle();
  EXPECT_EQ(redisplaysOver(10), 0);
}

TEST_F(WindowTest, ANewLayoutRevisionRebuildsEvenWhileHidden) {
  open();
  const int builds = product.record.builds;
  product.revision = 7;
  window->tick();
  EXPECT_EQ(product.record.builds, builds + 1);
  window->tick();
  EXPECT_EQ(product.record.builds, builds + 1) << "once per new revision";
  ASSERT_TRUE(window->attach(1));
  window->show();
  product.revision = 8;
  EXPECT_EQ(redisplaysOver(1), 1);
  EXPECT_EQ(product.record.builds, builds + 2);
}

TEST_F(WindowTest, ADragIsOneGestureAndOneUndoStepAtEveryZoom) {
  for (double zoom : {1.0, 2.0, 0.75}) {
    SCOPED_TRACE(zoom);
    product.params().setValue(kAmount, 50);
    openShown(zoom);
    drainHostEvents(product);
    const std::size_t steps = product.history().past().size();
    press(kAmountDial.x, kAmountDial.y);
    move(kAmountDial.x, kAmountDial.y - 22);  // a tenth of the 220-unit travel
    move(kAmountDial.x, kAmountDial.y - 44);
    release(kAmountDial.x, kAmountDial.y - 44);
    EXPECT_NEAR(amount(), 70, 1e-9);
    const auto events = drainHostEvents(product);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], gestureBegin(kAmount));
    EXPECT_EQ(events[1].type, valueOf(kAmount, 0).type);
    EXPECT_NEAR(events[1].value, 60, 1e-9);
    EXPECT_NEAR(events[2].value, 70, 1e-9);
    EXPECT_EQ(events[3], gestureEnd(kAmount));
    EXPECT_EQ(product.history().past().size(), steps + 1);
    close();
  }
}

TEST_F(WindowTest, CtrlZUndoesAndCtrlShiftZOrCtrlYRedo) {
  openShown();
  press(kAmountDial.x, kAmountDial.y);
  move(kAmountDial.x, kAmountDial.y - 44);
  release(kAmountDial.x, kAmountDial.y - 44);
  ASSERT_NEAR(amount(), 70, 1e-9);
  struct Step {
    Key key;
    std::uint32_t modifiers;
    double amount;
  };
  const Step steps[] = {
      {Key{'z'}, native::ModCtrl, 50},
      {Key{'z'}, native::ModCtrl | native::ModShift, 70},
      {Key{'z'}, native::ModCtrl, 50},
      {Key{'y'}, native::ModCtrl, 70},
      {Key{'y'}, native::ModCtrl, 70},  // nothing left to redo
      {Key{'z'}, 0, 70},                // without Ctrl it is nobody's key
  };
  for (const Step& s : steps) {
    key(s.key, s.modifiers);
    EXPECT_NEAR(amount(), s.amount, 1e-9) << static_cast<char>(s.key) << " " << s.modifiers;
  }
}

TEST_F(WindowTest, ADoubleClickResetsAndATripleClickEndsWithASinglePress) {
  openShown();
  product.params().setValue(kAmount, 80);
  drainHostEvents(product);
  calls.now = 200.0;
  click(kAmountDial.x, kAmountDial.y);
  calls.now = 200.2;
  press(kAmountDial.x + 1, kAmountDial.y - 1);
  EXPECT_NEAR(amount(), 50, 1e-9) << "the second press in time and place resets";
  release(kAmountDial.x, kAmountDial.y);
  const auto events = drainHostEvents(product);
  // The first press opened a gesture that its release closed; the double
  // click is a whole gesture of its own.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0], gestureBegin(kAmount));
  EXPECT_EQ(events[1], gestureEnd(kAmount));
  EXPECT_EQ(events[2], gestureBegin(kAmount));
  EXPECT_EQ(events[3], valueOf(kAmount, 50));
  EXPECT_EQ(events[4], gestureEnd(kAmount));

  calls.now = 200.3;
  press(kAmountDial.x, kAmountDial.y);
  move(kAmountDial.x, kAmountDial.y - 22);
  release(kAmountDial.x, kAmountDial.y - 22);
  EXPECT_NEAR(amount(), 60, 1e-9) << "the third press is single: it drags";
}

TEST_F(WindowTest, TheGripAsksTheHostAndTheEditorResizesOnlyWhenItAgrees) {
  struct Case {
    double zoom;
    float pressX, pressY;  // logical, inside the grip
    float moveX, moveY;
    std::uint32_t askedW, askedH;
  };
  const Case cases[] = {
      {1.0, 595, 395, 650, 440, 655, 445},
      // At zoom 2 pixel (1195, 795) is logical (597.5, 397.5).
      {2.0, 597.5f, 397.5f, 650, 450, 1305, 905},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    product.setStoredEditorSize({});
    host.setGuiAnswers({});
    openShown(c.zoom);
    const std::size_t steps = product.history().past().size();
    const int corner = product.record.cornerPresses;
    const int requests = host.gui().resizeRequests;
    press(c.pressX, c.pressY);
    EXPECT_TRUE(window->resizing());
    EXPECT_EQ(product.record.cornerPresses, corner) << "the grip takes the press";
    move(c.moveX, c.moveY);
    ASSERT_EQ(host.gui().resizeRequests, requests + 1);
    EXPECT_EQ(host.gui().lastWidth, c.askedW);
    EXPECT_EQ(host.gui().lastHeight, c.askedH);
    EXPECT_EQ(window->widthPx(), c.askedW) << "the host agreed";
    EXPECT_EQ(calls.width, c.askedW);
    EXPECT_EQ(calls.height, c.askedH);

    host.setGuiAnswers({.resize = false});
    move(c.moveX + 50, c.moveY + 60);
    EXPECT_EQ(host.gui().resizeRequests, requests + 2);
    EXPECT_EQ(window->widthPx(), c.askedW) << "the host refused";

    // Dragged below the minimum: the request is for the minimum.
    host.setGuiAnswers({});
    move(10, 10);
    EXPECT_EQ(host.gui().lastWidth, static_cast<std::uint32_t>(kMinWidth * c.zoom));
    EXPECT_EQ(host.gui().lastHeight, static_cast<std::uint32_t>(kMinHeight * c.zoom));

    release(10, 10);
    EXPECT_FALSE(window->resizing());
    EXPECT_EQ(product.history().past().size(), steps) << "resizing is no edit";
    move(200, 200);
    EXPECT_EQ(host.gui().resizeRequests, requests + 3) << "no requests after the release";
    close();
  }
}

TEST_F(WindowTest, APressInTheCornerOfAFixedSizeEditorReachesTheWidgets) {
  product.canResize = false;
  openShown();
  press(595, 395);
  EXPECT_FALSE(window->resizing());
  EXPECT_EQ(product.record.cornerPresses, 1);
  move(650, 450);
  EXPECT_EQ(host.gui().resizeRequests, 0);
}

TEST_F(WindowTest, ARightClickOpensTheParametersMenuAndHoldsTheKeyboardUntilItCloses) {
  openShown();
  click(kAmountDial.x, kAmountDial.y, 1);
  ASSERT_TRUE(window->view().menuOpen());
  ASSERT_FALSE(window->view().menu()->items().empty());
  EXPECT_EQ(window->view().menu()->items()[0].label, "Reset to 50 %");
  EXPECT_EQ(calls.grabs, 1);
  EXPECT_TRUE(window->focusTaken());

  key(Key::Escape);
  EXPECT_FALSE(window->view().menuOpen());
  EXPECT_FALSE(window->focusTaken());
  EXPECT_EQ(calls.givenBack, 1) << "the host gets its keyboard back";

  // A click outside the menu closes it, and the focus goes back as well.
  click(kAmountDial.x, kAmountDial.y, 1);
  ASSERT_TRUE(window->view().menuOpen());
  EXPECT_EQ(calls.grabs, 2);
  click(480, 300);
  EXPECT_FALSE(window->view().menuOpen());
  EXPECT_EQ(calls.givenBack, 2);
  EXPECT_NEAR(amount(), 50, 1e-9) << "the click only closed the menu";

  // Nothing to offer on empty space: no menu, no keyboard.
  click(480, 300, 1);
  EXPECT_FALSE(window->view().menuOpen());
  EXPECT_EQ(calls.grabs, 2);
}

TEST_F(WindowTest, EscapeClosesTheMenuAndHelpModeAtOnceAndReachesNoWidget) {
  openShown();
  click(kKeyTaker.x + 5, kKeyTaker.y + 5);  // the taker now wants keys
  window->view().setHelpMode(true);
  click(kAmountDial.x, kAmountDial.y, 1);
  ASSERT_TRUE(window->view().menuOpen());
  key(Key::Escape);
  EXPECT_FALSE(window->view().menuOpen());
  EXPECT_FALSE(window->view().helpMode());
  EXPECT_TRUE(product.record.keys.empty()) << "the Escape closed things and went nowhere else";
  key(Key::Escape);
  ASSERT_EQ(product.record.keys.size(), 1u);
  EXPECT_EQ(product.record.keys[0], "escape");
}

TEST_F(WindowTest, NavigationKeysReachOnlyAWidgetThatOwnsThem) {
  openShown();
  key(Key::Up);
  EXPECT_TRUE(product.record.keys.empty());
  EXPECT_EQ(calls.grabs, 0);
  click(kKeyTaker.x + 5, kKeyTaker.y + 5);
  EXPECT_EQ(calls.grabs, 1) << "a key owner needs the keyboard";
  EXPECT_TRUE(window->focusTaken());
  for (Key k : {Key::Up, Key::Down, Key::Tab, Key::Enter, Key::KeypadEnter, Key::Backspace,
                Key{'a'}, Key::Left, Key::Delete})
    key(k);
  const std::vector<std::string> expected{"up", "down", "tab", "enter", "enter", "backspace"};
  EXPECT_EQ(product.record.keys, expected);
  EXPECT_EQ(calls.givenBack, 0);
  key(Key::Escape);  // the taker lets go
  EXPECT_FALSE(window->focusTaken());
  EXPECT_EQ(calls.givenBack, 1);
}

TEST_F(WindowTest, WhileTypingUndoKeysDoNothingAndEnterCommits) {
  // No display: the clipboard is empty, so Ctrl+V pastes nothing.
  const test_support::ScopedEnv noDisplay("DISPLAY", std::nullopt);
  openShown();
  press(kAmountDial.x, kAmountDial.y);
  move(kAmountDial.x, kAmountDial.y - 22);
  release(kAmountDial.x, kAmountDial.y - 22);  // one undo step to tempt Ctrl+Z
  calls.now += 1;
  click(kAmountValueBox.x, kAmountValueBox.y);
  calls.now += 0.1;
  click(kAmountValueBox.x, kAmountValueBox.y);
  ASSERT_TRUE(window->view().entryRunning());
  EXPECT_EQ(calls.grabs, 1);
  key(Key{'z'}, native::ModCtrl);
  key(Key{'y'}, native::ModCtrl);
  key(Key{'v'}, native::ModCtrl);
  EXPECT_TRUE(window->view().entryRunning());
  EXPECT_NEAR(amount(), 60, 1e-9);
  type("3");
  type("5");
  EXPECT_EQ(window->view().entryState().text, "35");
  key(Key::Backspace);
  type("0");
  key(Key::Enter);
  EXPECT_FALSE(window->view().entryRunning());
  EXPECT_NEAR(amount(), 30, 1e-9);
  EXPECT_FALSE(window->focusTaken());
  EXPECT_EQ(calls.givenBack, 1);
}

TEST_F(WindowTest, LosingTheKeyboardCommitsTheRunningEntry) {
  openShown();
  click(kAmountValueBox.x, kAmountValueBox.y);
  calls.now += 0.1;
  click(kAmountValueBox.x, kAmountValueBox.y);
  ASSERT_TRUE(window->view().entryRunning());
  type("25");
  event(EventType::FocusLost);
  EXPECT_FALSE(window->view().entryRunning());
  EXPECT_NEAR(amount(), 25, 1e-9);
}

TEST_F(WindowTest, TheWheelTurnsTheKnobUnderThePointerFinerWithShiftOrCtrl) {
  openShown();
  struct Case {
    float notches;
    std::uint32_t modifiers;
    double amount;
  };
  const Case cases[] = {{1, 0, 52}, {-3, 0, 46}, {1, native::ModShift, 46.4}, {1, native::ModCtrl, 46.8}};
  for (const Case& c : cases) {
    scroll(kAmountDial.x, kAmountDial.y, c.notches, c.modifiers);
    EXPECT_NEAR(amount(), c.amount, 1e-9) << c.notches << " " << c.modifiers;
  }
  scroll(480, 300, 1);
  EXPECT_NEAR(amount(), 46.8, 1e-9) << "no knob there";
}

TEST_F(WindowTest, DestructionUnrealisesTheNativeWindowOnce) {
  openShown();
  close();
  EXPECT_EQ(calls.unrealises, 1);
}

}  // namespace
}  // namespace editor_test
