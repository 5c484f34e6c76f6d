// The framework's editor end to end, as a host sees it: the test module is
// loaded through clap_entry, its editor embedded in a window of ours, driven
// by our timer and by input through XTest, and checked through what reaches
// the host (events, state, resize requests, context-menu calls), the
// keyboard focus and the pixels on screen. Skipped without a display; each
// test process has its own virtual server.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/editor/clipboard_owner.h"
#include "tests/editor/editor_product.h"
#include "tests/editor/editor_session.h"
#include "tests/support/host_events.h"
#include "tests/window/window_test_support.h"

namespace editor_test {
namespace {

using test_support::gestureBegin;
using test_support::gestureEnd;
using test_support::HostEvent;
using test_support::valueOf;

constexpr std::uint32_t kBackground = 0x121110;
constexpr unsigned kParentWidth = 1200, kParentHeight = 760;
// Empty editor background in the test product's layout.
constexpr int kEmptyX = 480, kEmptyY = 300;
constexpr float kDialX = 88, kDialY = 120;
constexpr float kValueBoxY = 174;

class EditorE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (window_test::testDisplay() == nullptr) GTEST_SKIP() << "no display";
    session = std::make_unique<EditorSession>(EDITOR_TEST_MODULE);
    ASSERT_TRUE(session->ok()) << session->error;
  }
  void TearDown() override {
    session.reset();
    // The pointer goes back to a neutral place for the next test.
    if (window_test::testDisplay() != nullptr) window_test::movePointer(1, 1);
  }
  // The parent is larger than the editor, as a host's window often is, so
  // that a grown editor stays inside it.
  void openEditor() {
    ASSERT_TRUE(session->open(kParentWidth, kParentHeight));
    ASSERT_EQ(session->pixel(kEmptyX, kEmptyY), kBackground) << "the first frame is on screen";
    session->flush();
  }
  double amount() const { return *session->instance->paramValue(kAmount); }
  std::string state() const { return session->instance->saveState().value_or(""); }

  std::unique_ptr<EditorSession> session;
};

TEST_F(EditorE2eTest, OpensEmbeddedDrawsOnItsTimerAndClosesWithTheTimer) {
  host::Instance& plugin = *session->instance;
  EXPECT_TRUE(plugin.guiIsApiSupported("x11", false));
  EXPECT_FALSE(plugin.guiIsApiSupported("x11", true)) << "never floating";
  EXPECT_FALSE(plugin.guiIsApiSupported("win32", false));
  const auto preferred = plugin.guiPreferredApi();
  ASSERT_TRUE(preferred);
  EXPECT_EQ(preferred->first, "x11");
  EXPECT_FALSE(preferred->second);

  ASSERT_TRUE(plugin.guiCreate("x11", false));
  session->created = true;
  EXPECT_EQ(session->host.timers().active.size(), 1u);
  EXPECT_EQ(session->host.timers().lastPeriodMs, 16u);
  const auto size = plugin.guiSize();
  ASSERT_TRUE(size);
  EXPECT_EQ(size->first, 600u);
  EXPECT_EQ(size->second, 400u);

  // A parent that is no window is refused, and the editor stays inert.
  clapabi::Window bogus{};
  bogus.api = "x11";
  bogus.x11 = 0x7fffff0;
  EXPECT_FALSE(plugin.guiSetParent(bogus));
  session->destroy();

  ASSERT_TRUE(session->open(kParentWidth, kParentHeight));
  EXPECT_NE(session->child(), XWindow{0});
  EXPECT_EQ(session->pixel(kEmptyX, kEmptyY), kBackground);
  EXPECT_EQ(session->pixel(300, 47), 0x2F2B28u) << "the header's rule";
  unsigned w = 0, h = 0;
  session->childSize(w, h);
  EXPECT_EQ(w, 600u);
  EXPECT_EQ(h, 400u);

  EXPECT_TRUE(plugin.guiHide());
  EXPECT_TRUE(plugin.guiShow());
  session->ticks(3);
  EXPECT_EQ(session->pixel(kEmptyX, kEmptyY), kBackground);

  session->destroy();
  EXPECT_TRUE(session->host.timers().active.empty());
  EXPECT_EQ(session->host.timers().unregisters, 2);
  EXPECT_EQ(session->host.timers().failedUnregisters, 0);
  EXPECT_EQ(session->child(), XWindow{0}) << "the editor's window is gone";
  EXPECT_TRUE(session->host.misuse().empty());
}

// Without a heartbeat the editor would open and never draw: the host hears
// that it cannot open, and a later create with a timer works.
TEST_F(EditorE2eTest, AHostThatRefusesTimersGetsNoEditor) {
  session->host.setTimerRegisterAnswer(false);
  EXPECT_FALSE(session->instance->guiCreate("x11", false));
  EXPECT_FALSE(session->instance->guiSize()) << "no editor was left behind";
  EXPECT_TRUE(session->host.timers().active.empty());
  session->host.setTimerRegisterAnswer(true);
  openEditor();
  EXPECT_TRUE(session->host.misuse().empty());
}

// A project file may hold any editor size; the editor opens at the largest
// it can draw and hosts cannot push it beyond that either.
TEST_F(EditorE2eTest, AProjectWithAHugeEditorSizeOpensAtTheLargestSize) {
  ASSERT_TRUE(session->instance->loadState("kit-state 1\nui.width=100000\nui.height=1e308\n"));
  ASSERT_TRUE(session->open(kParentWidth, kParentHeight));
  EXPECT_EQ(session->instance->guiSize(), std::make_optional(std::make_pair(4800u, 3200u)));
  EXPECT_EQ(session->instance->guiAdjustSize(100000, 5000000),
            std::make_optional(std::make_pair(4800u, 3200u)));
  EXPECT_FALSE(session->instance->guiSetSize(100000, 100000));
  EXPECT_NE(state().find("\nui.width=4800\nui.height=3200\n"), std::string::npos) << state();
}

TEST_F(EditorE2eTest, AKnobDragIsOneGestureAndOneUndoStep) {
  openEditor();
  session->drag(kDialX, kDialY, kDialX, kDialY - 44);
  EXPECT_NEAR(amount(), 70, 1e-9);
  const auto events = session->flush();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), gestureBegin(kAmount));
  EXPECT_EQ(events.back(), gestureEnd(kAmount));
  for (std::size_t i = 1; i + 1 < events.size(); ++i)
    EXPECT_EQ(events[i].type, clapabi::kEventParamValue) << i;
  EXPECT_NEAR(events[events.size() - 2].value, 70, 1e-9);

  // The whole drag is one step: a second undo finds nothing more.
  session->key(XK_z, {XK_Control_L});
  EXPECT_NEAR(amount(), 50, 1e-9);
  EXPECT_NE(state().find("\namount=50\n"), std::string::npos) << state();
  session->key(XK_z, {XK_Control_L});
  EXPECT_NEAR(amount(), 50, 1e-9);
  session->key(XK_y, {XK_Control_L});
  EXPECT_NEAR(amount(), 70, 1e-9);
  session->key(XK_z, {XK_Control_L});
  session->key(XK_z, {XK_Control_L, XK_Shift_L});
  EXPECT_NEAR(amount(), 70, 1e-9);
}

TEST_F(EditorE2eTest, WheelAndDoubleClickReachTheHostAsGestures) {
  openEditor();
  session->moveTo(kDialX, kDialY);
  session->button(kWheelUp, true);
  session->button(kWheelUp, false);
  EXPECT_NEAR(amount(), 52, 1e-9);
  const std::vector<HostEvent> wheel{gestureBegin(kAmount), valueOf(kAmount, 52), gestureEnd(kAmount)};
  EXPECT_EQ(session->flush(), wheel);

  session->moveTo(kDialX, kDialY);
  session->button(kLeftButton, true);
  session->button(kLeftButton, false);
  session->button(kLeftButton, true);
  session->button(kLeftButton, false);
  session->ticks(1);
  EXPECT_NEAR(amount(), 50, 1e-9) << "a double click resets";
  const auto events = session->flush();
  ASSERT_GE(events.size(), 3u);
  const std::vector<HostEvent> reset(events.end() - 3, events.end());
  EXPECT_EQ(reset, (std::vector<HostEvent>{gestureBegin(kAmount), valueOf(kAmount, 50),
                                           gestureEnd(kAmount)}));
}

TEST_F(EditorE2eTest, ATypedValueTakesTheKeyboardAndGivesItBackToTheHost) {
  openEditor();
  session->moveTo(kDialX, kValueBoxY);
  for (int i = 0; i < 2; ++i) {
    session->button(kLeftButton, true);
    session->button(kLeftButton, false);
  }
  EXPECT_NE(session->focus(), session->parent) << "the entry holds the keyboard";
  EXPECT_EQ(session->focus(), session->child());
  session->typeText("42");
  session->key(XK_Return);
  EXPECT_NEAR(amount(), 42, 1e-9);
  EXPECT_EQ(session->focus(), session->parent) << "the host has its keyboard back";
  const std::vector<HostEvent> typed{gestureBegin(kAmount), valueOf(kAmount, 42), gestureEnd(kAmount)};
  const auto events = session->flush();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(std::vector<HostEvent>(events.end() - 3, events.end()), typed);
}

TEST_F(EditorE2eTest, CtrlVPastesTheClipboardIntoTheEntry) {
  openEditor();
  ClipboardOwner owner(std::vector<ClipboardOwner::Offer>{{"UTF8_STRING", "2\xc3\xa9" "5"}});  // the accented letter is dropped
  ASSERT_TRUE(owner.owns());
  session->moveTo(kDialX, kValueBoxY);
  for (int i = 0; i < 2; ++i) {
    session->button(kLeftButton, true);
    session->button(kLeftButton, false);
  }
  session->key(XK_v, {XK_Control_L});
  session->key(XK_Return);
  EXPECT_NEAR(amount(), 25, 1e-9);
}

TEST_F(EditorE2eTest, ARightClickShowsTheHostsEntriesAndEscapeHandsTheKeyboardBack) {
  host::MenuAnswers answers;
  host::MenuItem item;
  item.label = "Show automation";
  item.actionId = 7;
  answers.items.push_back(item);
  session->host.setMenuAnswers(answers);
  openEditor();
  ASSERT_NE(session->focus(), session->child()) << "nobody holds the keyboard yet";

  const std::uint32_t under = session->pixel(kDialX + 40, kDialY + 30);
  session->click(kDialX, kDialY, kRightButton);
  EXPECT_EQ(session->host.menu().populates, 1);
  EXPECT_EQ(session->host.menu().lastPopulateTarget.id, kAmount);
  EXPECT_EQ(session->focus(), session->child()) << "the menu holds the keyboard for Escape";
  session->ticks(2);
  EXPECT_NE(session->pixel(kDialX + 40, kDialY + 30), under) << "the menu is drawn";

  session->key(XK_Escape);
  session->ticks(2);
  EXPECT_EQ(session->focus(), session->parent);
  EXPECT_EQ(session->pixel(kDialX + 40, kDialY + 30), under) << "the menu is gone from the screen";

  // The host's row lies below the reset row (26) and the separator (9).
  session->click(kDialX, kDialY, kRightButton);
  session->click(kDialX + 40, kDialY + 5 + 26 + 9 + 13);
  EXPECT_EQ(session->host.menu().performs, 1);
  EXPECT_EQ(session->host.menu().lastAction, 7u);

  // Its own row resets the value as one undo step.
  session->drag(kDialX, kDialY, kDialX, kDialY - 22);
  ASSERT_NEAR(amount(), 60, 1e-9);
  session->click(kDialX, kDialY, kRightButton);
  session->click(kDialX + 40, kDialY + 5 + 13);
  EXPECT_NEAR(amount(), 50, 1e-9);
  session->key(XK_z, {XK_Control_L});
  EXPECT_NEAR(amount(), 60, 1e-9);
}

TEST_F(EditorE2eTest, HelpModeDimsTheEditorAndEscapeEndsIt) {
  openEditor();
  // The header's help button sits 112 units from the right edge.
  session->click(600 - 96, 24);
  session->ticks(2);
  const std::uint32_t dimmed = session->pixel(kEmptyX, kEmptyY);
  EXPECT_NE(dimmed, kBackground);
  for (int shift : {0, 8, 16})
    EXPECT_LT((dimmed >> shift) & 0xff, (kBackground >> shift) & 0xff) << "darker in every channel";
  // A press on a knob keeps help mode and does not move it.
  session->drag(kDialX, kDialY, kDialX, kDialY - 44);
  EXPECT_NEAR(amount(), 50, 1e-9);
  EXPECT_TRUE(session->flush().empty());
  session->key(XK_Escape);
  session->ticks(2);
  EXPECT_EQ(session->pixel(kEmptyX, kEmptyY), kBackground);
}

TEST_F(EditorE2eTest, ZoomAndResizeAreNegotiatedWithTheHost) {
  openEditor();
  host::Instance& plugin = *session->instance;
  // The host's own resizes: corrected to the minimum, refused below it.
  EXPECT_TRUE(plugin.guiCanResize());
  const auto adjusted = plugin.guiAdjustSize(100, 700);
  ASSERT_TRUE(adjusted);
  EXPECT_EQ(adjusted->first, 500u);
  EXPECT_EQ(adjusted->second, 700u);
  EXPECT_FALSE(plugin.guiSetSize(400, 300));
  EXPECT_TRUE(plugin.guiSetSize(640, 420));
  session->ticks(3);
  unsigned w = 0, h = 0;
  session->childSize(w, h);
  EXPECT_EQ(w, 640u);
  EXPECT_EQ(h, 420u);
  EXPECT_TRUE(plugin.guiSetSize(600, 400));
  session->ticks(3);

  // The grip asks; the editor follows only when the host agrees.
  const int before = session->host.gui().resizeRequests;
  session->drag(595, 395, 645, 435, 2);
  EXPECT_GE(session->host.gui().resizeRequests, before + 2);
  EXPECT_EQ(session->host.gui().lastWidth, 650u);
  EXPECT_EQ(session->host.gui().lastHeight, 440u);
  EXPECT_EQ(plugin.guiSize()->first, 650u);
  session->ticks(3);
  session->childSize(w, h);
  EXPECT_EQ(w, 650u);
  EXPECT_EQ(h, 440u);

  host::GuiAnswers no;
  no.resize = false;
  session->host.setGuiAnswers(no);
  session->drag(645, 435, 700, 480, 2);
  EXPECT_EQ(session->host.gui().lastWidth, 705u);
  EXPECT_EQ(plugin.guiSize()->first, 650u) << "the host said no";
  session->host.setGuiAnswers({});

  // The zoom button: the editor takes the new zoom and tells the host,
  // whatever the host answers.
  const int requests = session->host.gui().resizeRequests;
  session->click(650 - 44, 24);
  EXPECT_EQ(session->host.gui().resizeRequests, requests + 1);
  EXPECT_EQ(session->host.gui().lastWidth, 975u);  // 650 x 440 at 1.5
  EXPECT_EQ(session->host.gui().lastHeight, 660u);
  EXPECT_EQ(plugin.guiSize()->first, 975u);
  EXPECT_NE(state().find("\nui.zoom=1.5\n"), std::string::npos) << state();
  EXPECT_TRUE(session->host.misuse().empty());
}

TEST_F(EditorE2eTest, AValueTheHostChangesIsRedrawnWithoutAnyInput) {
  openEditor();
  // A point of the dial's ring at three quarters of the travel: track at
  // the default, value arc once the host moves the value to the top.
  const int ringX = 122, ringY = 106;
  const std::uint32_t before = session->pixel(ringX, ringY);
  host::InputEventList in;
  in.add(host::makeParamValue(0, kAmount, 100));
  host::OutputEventList out;
  ASSERT_TRUE(session->instance->flush(in, out));
  session->ticks(2);
  EXPECT_NE(session->pixel(ringX, ringY), before) << "the value arc passed this point";
}

}  // namespace
}  // namespace editor_test
