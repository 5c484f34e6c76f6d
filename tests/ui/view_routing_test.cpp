// The View's pointer, wheel and key routing: hit testing, capture, hover,
// double clicks, help-mode presses and the key owner.
#include <gtest/gtest.h>

#include "kit/ui/menu_item.h"
#include "kit/ui/menu_popup.h"
#include "tests/ui/probe_widget.h"

namespace {

using kit::ui::Key;
using kit::ui::MenuItem;
using kit::ui::Rect;
using kit::ui::Widget;
using ui_test::Log;
using ui_test::Probe;

struct Routing : ::testing::Test, ui_test::ViewFixture {};

TEST_F(Routing, WidgetAtTakesTheTopmostInteractiveWidget) {
  Probe& a = probe("a", {10, 10, 100, 100});
  Probe& b = probe("b", {50, 50, 100, 100});
  Probe& glass = probe("glass", {0, 0, 400, 300});
  glass.isInteractive = false;

  const struct {
    kit::ui::Point p;
    Widget* expected;
  } cases[] = {
      {{20, 20}, &a},       // only a
      {{60, 60}, &b},       // both: the later one
      {{149.9f, 60}, &b},   // just inside b's right edge
      {{150, 60}, nullptr}, // right and bottom edges are outside
      {{60, 150}, nullptr},
      {{10, 10}, &a},       // the top-left corner is inside
      {{5, 5}, nullptr},    // only the non-interactive glass
  };
  for (const auto& c : cases)
    EXPECT_EQ(view.widgetAt(c.p), c.expected) << c.p.x << "," << c.p.y;
}

TEST_F(Routing, OverlappingPressGoesToTheLaterWidgetOnly) {
  Probe& a = probe("a", {10, 10, 100, 100});
  Probe& b = probe("b", {50, 50, 100, 100});
  probe("glass", {0, 0, 400, 300}).isInteractive = false;
  view.pointerDown({60, 60}, false, false);
  EXPECT_EQ(take(), Log{"b down 60,60"});
  EXPECT_TRUE(b.pressed);
  EXPECT_FALSE(a.pressed);
  EXPECT_EQ(view.captured(), &b);
}

TEST_F(Routing, CaptureKeepsDraggingPastTheEdgeUntilRelease) {
  Probe& knob = probe("knob", {10, 10, 50, 50});
  Probe& other = probe("other", {100, 10, 50, 50});
  view.pointerMove({20, 20}, false);
  view.pointerDown({20, 20}, false, false);
  view.pointerMove({120, 20}, true);   // over another widget
  view.pointerMove({-40, 900}, false); // outside the editor
  EXPECT_FALSE(other.hovered);         // hover waits while captured
  view.pointerLeave();                 // leaving keeps the capture and the hover
  EXPECT_EQ(view.captured(), &knob);
  EXPECT_TRUE(knob.hovered);
  view.pointerUp();
  EXPECT_EQ(take(), (Log{"knob hover 20,20", "knob down 20,20", "knob drag 120,20 fine", "knob drag -40,900", "knob up"}));
  EXPECT_FALSE(knob.pressed);
  EXPECT_EQ(view.captured(), nullptr);
  view.pointerMove({30, 30}, false);  // no capture: a move is a hover again
  EXPECT_EQ(take(), Log{"knob hover 30,30"});
}

TEST_F(Routing, PressOnEmptySpaceCapturesNothing) {
  probe("a", {10, 10, 50, 50});
  view.pointerDown({200, 200}, false, false);
  EXPECT_EQ(view.captured(), nullptr);
  view.pointerMove({20, 20}, false);
  view.pointerUp();
  EXPECT_EQ(take(), Log{"a hover 20,20"});
}

TEST_F(Routing, DoubleClickStartsAnEntryCallsDoubleClickOrIsAnOrdinaryPress) {
  Probe& knob = probe("knob", {10, 10, 80, 120});
  knob.entryBox = Rect{20, 90, 60, 20};
  knob.doubleBox = Rect{10, 10, 80, 120};
  Probe& button = probe("button", {100, 10, 40, 20});

  // Where the widget takes double clicks: doubleClick, not mouseDown, and
  // the capture holds until the release.
  view.pointerDown({30, 30}, false, true);
  EXPECT_TRUE(knob.pressed);
  view.pointerUp();
  EXPECT_EQ(take(), (Log{"knob double", "knob up"}));
  EXPECT_FALSE(view.entryRunning());

  // On the value box: an entry starts and nothing is captured.
  view.pointerDown({30, 95}, false, true);
  EXPECT_TRUE(view.entryRunning());
  EXPECT_EQ(view.entryWidget(), &knob);
  EXPECT_EQ(knob.entry, &view.entryState());
  EXPECT_EQ(view.captured(), nullptr);
  EXPECT_FALSE(knob.pressed);
  view.pointerUp();
  EXPECT_TRUE(take().empty());

  // A single press on the value box is an ordinary press.
  view.focusLost(false);
  view.pointerDown({30, 95}, false, false);
  view.pointerUp();
  EXPECT_EQ(take(), (Log{"knob down 30,95", "knob up"}));

  // A widget that gives a double click no meaning gets both presses of a
  // fast pair as presses, with their position and fine flag.
  view.pointerDown({110, 20}, false, false);
  view.pointerUp();
  view.pointerDown({111, 21}, true, true);
  EXPECT_TRUE(button.pressed);
  view.pointerUp();
  EXPECT_EQ(take(), (Log{"button down 110,20", "button up", "button down 111,21 fine", "button up"}));
  knob.doubleBox = Rect{10, 10, 80, 40};  // only on its top part
  view.pointerDown({30, 80}, false, true);
  view.pointerUp();
  EXPECT_EQ(take(), (Log{"knob down 30,80", "knob up"}));
}

TEST_F(Routing, HoverFollowsThePointerFromWidgetToWidget) {
  Probe& a = probe("a", {0, 0, 50, 50});
  Probe& b = probe("b", {50, 0, 50, 50});
  view.pointerMove({10, 10}, false);
  EXPECT_TRUE(a.hovered);
  EXPECT_EQ(view.hovered(), &a);
  view.pointerMove({60, 10}, false);
  EXPECT_FALSE(a.hovered);
  EXPECT_TRUE(b.hovered);
  view.pointerMove({200, 200}, false);
  EXPECT_FALSE(b.hovered);
  EXPECT_EQ(view.hovered(), nullptr);
  view.pointerMove({70, 10}, false);
  view.pointerLeave();
  EXPECT_FALSE(b.hovered);
  EXPECT_EQ(view.hovered(), nullptr);
  EXPECT_EQ(take(), (Log{"a hover 10,10", "b hover 60,10", "b hover 70,10"}));
}

TEST_F(Routing, WheelGoesToTheWidgetUnderThePointerUnlessHelpOrMenu) {
  probe("a", {0, 0, 50, 50});
  view.scroll({10, 10}, 2, true);
  view.scroll({100, 100}, 1, false);  // nothing there
  EXPECT_EQ(take(), Log{"a wheel 2 fine"});

  view.setHelpMode(true);
  view.scroll({10, 10}, 1, false);
  view.setHelpMode(false);
  view.openMenu({MenuItem::Action("x", {})}, {200, 200});
  view.scroll({10, 10}, 1, false);
  EXPECT_TRUE(take().empty());
}

TEST_F(Routing, ParamAtAsksTheWidgetUnderThePointer) {
  probe("a", {0, 0, 50, 50}).param = 7;
  probe("b", {50, 0, 50, 50});
  EXPECT_EQ(view.paramAt({10, 10}), 7u);
  EXPECT_EQ(view.paramAt({60, 10}), std::nullopt);
  EXPECT_EQ(view.paramAt({300, 10}), std::nullopt);
}

TEST_F(Routing, AnimatingWhenAnyWidgetIs) {
  probe("a", {0, 0, 10, 10});
  Probe& b = probe("b", {0, 0, 10, 10});
  EXPECT_FALSE(view.isAnimating());
  b.isAnimating = true;
  EXPECT_TRUE(view.isAnimating());
}

TEST_F(Routing, KeysGoToTheFirstKeyOwnerInListOrder) {
  probe("a", {0, 0, 10, 10});
  Probe& b = probe("b", {0, 0, 10, 10});
  Probe& c = probe("c", {0, 0, 10, 10});
  view.keyPress(Key::Down);  // no owner: nowhere
  c.keys = true;
  EXPECT_EQ(view.keyOwner(), &c);
  b.keys = true;
  EXPECT_EQ(view.keyOwner(), &b);
  view.keyPress(Key::Up);
  view.keyPress(Key::Enter);
  EXPECT_EQ(take(), (Log{"b key 4", "b key 0"}));
}

// While an entry runs, only Up and Down reach the key owner.
TEST_F(Routing, DuringAnEntryOnlyUpAndDownReachTheKeyOwner) {
  Probe& list = probe("list", {0, 0, 100, 100});
  list.keys = true;
  Probe& field = probe("field", {100, 0, 100, 20});
  field.initialText = "";
  view.startEntry(field);
  view.keyPress(Key::Up);
  view.keyPress(Key::Backspace);
  view.keyPress(Key::Down);
  EXPECT_TRUE(view.entryRunning());
  view.keyPress(Key::Enter);
  EXPECT_EQ(take(), (Log{"list key 4", "list key 5", "field commit ''"}));
}

struct HelpPress {
  const char* what;
  kit::ui::Point p;
  bool helpAfter;
  Log log;
};

// The widgets: "knob" has help; "button" has none; "display" has help but
// lets the pointer through; empty space elsewhere.
TEST_F(Routing, PressesInHelpMode) {
  const HelpPress cases[] = {
      {"a widget with help keeps the overlay and is not pressed", {20, 20}, true, {}},
      {"empty background ends help mode", {390, 290}, false, {}},
      {"a widget without help is pressed normally", {120, 20}, true, {"button down 120,20"}},
      {"a display with help under the pointer keeps the overlay", {220, 20}, true, {}},
  };
  for (const HelpPress& c : cases) {
    SCOPED_TRACE(c.what);
    ui_test::ViewFixture f;
    f.probe("knob", {0, 0, 100, 100}).help = kit::ui::Help{"Knob", "Turns"};
    f.probe("button", {100, 0, 100, 100});
    Probe& display = f.probe("display", {200, 0, 100, 100});
    display.help = kit::ui::Help{"Display", "Shows"};
    display.isInteractive = false;

    f.view.setHelpMode(true);
    f.view.pointerMove(c.p, false);
    f.take();
    f.view.pointerDown(c.p, false, false);
    f.view.pointerUp();
    EXPECT_EQ(f.view.helpMode(), c.helpAfter);
    Log expected = c.log;
    if (!expected.empty()) expected.push_back("button up");
    EXPECT_EQ(f.take(), expected);
    if (!c.helpAfter) {
      EXPECT_EQ(f.view.pointed(), nullptr);
    }
  }
}

TEST_F(Routing, HelpModePointsAtWidgetsWithHelpEvenThroughGlass) {
  Probe& knob = probe("knob", {0, 0, 100, 100});
  knob.help = kit::ui::Help{"Knob", "Turns"};
  probe("plain", {100, 0, 100, 100});
  Probe& display = probe("display", {200, 0, 100, 100});
  display.help = kit::ui::Help{"Display", "Shows"};
  display.isInteractive = false;

  view.pointerMove({20, 20}, false);  // help mode off: nothing pointed
  EXPECT_EQ(view.pointed(), nullptr);
  view.setHelpMode(true);
  view.pointerMove({20, 20}, false);
  EXPECT_EQ(view.pointed(), &knob);
  view.pointerMove({120, 20}, false);  // no help: never pointed
  EXPECT_EQ(view.pointed(), nullptr);
  view.pointerMove({220, 20}, false);
  EXPECT_EQ(view.pointed(), &display);
  EXPECT_EQ(view.helpWidgetAt({220, 20}), &display);
  EXPECT_EQ(view.widgetAt({220, 20}), nullptr);
  view.setHelpMode(false);
  EXPECT_EQ(view.pointed(), nullptr);
}

TEST_F(Routing, OpeningAMenuEndsCaptureHoverAndEntry) {
  Probe& knob = probe("knob", {0, 0, 100, 100});
  Probe& field = probe("field", {100, 0, 100, 20});
  view.pointerMove({10, 10}, false);
  view.pointerDown({10, 10}, false, false);
  view.startEntry(field);
  take();

  view.openMenu({MenuItem::Action("Reset", {})}, {10, 10});
  EXPECT_EQ(take(), (Log{"field commit '1.00 kHz'", "knob up"}));
  EXPECT_TRUE(view.menuOpen());
  EXPECT_FALSE(knob.pressed);
  EXPECT_FALSE(knob.hovered);
  EXPECT_EQ(view.captured(), nullptr);
  EXPECT_EQ(view.hovered(), nullptr);

  // While it is open, moves and presses belong to the menu.
  view.pointerMove({50, 50}, false);
  EXPECT_FALSE(knob.hovered);
  view.pointerDown({300, 250}, false, false);  // outside the menu: closes it
  EXPECT_FALSE(view.menuOpen());
  view.pointerUp();
  EXPECT_TRUE(take().empty());
}

TEST_F(Routing, AChosenActionRunsWhileTheMenuIsStillOpen) {
  bool openDuringAction = false;
  int runs = 0;
  view.openMenu({MenuItem::Action("Reset", [&] {
                  ++runs;
                  openDuringAction = view.menuOpen();
                })},
                {10, 10});
  view.menu()->layout({[](std::string_view s) { return 8.0f * s.size(); },
                       [](std::string_view s) { return 7.0f * s.size(); }});
  view.pointerDown({30, 25}, false, false);  // on the first row
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(openDuringAction);
  EXPECT_FALSE(view.menuOpen());
}

TEST_F(Routing, AnActionThatOpensANewMenuKeepsIt) {
  view.openMenu({MenuItem::Action("More", [&] {
                  view.openMenu({MenuItem::Action("Second", {})}, {200, 100});
                })},
                {10, 10});
  view.menu()->layout({[](std::string_view) { return 0.0f; }, [](std::string_view) { return 0.0f; }});
  view.pointerDown({30, 25}, false, false);
  ASSERT_TRUE(view.menuOpen());
  EXPECT_EQ(view.menu()->items().front().label, "Second");
}

// A release the window system never delivered must not leave the old
// widget holding the pointer: it gets its release before the new press.
TEST_F(Routing, APressWithoutTheLastReleaseEndsTheOldCaptureFirst) {
  Probe& a = probe("a", {0, 0, 50, 50});
  probe("b", {50, 0, 50, 50});
  view.pointerDown({10, 10}, false, false);
  view.pointerDown({60, 10}, false, false);
  EXPECT_FALSE(a.pressed);
  EXPECT_EQ(take(), (Log{"a down 10,10", "a up", "b down 60,10"}));
}

}  // namespace
