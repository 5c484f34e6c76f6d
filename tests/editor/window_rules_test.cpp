// The editor window's rules that need no window: keys, the focus rule,
// double clicks and the grip, and the frame pacing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/ui/click_rules.h"
#include "kit/ui/frame_pacer.h"
#include "kit/ui/window_keys.h"

namespace {

using kit::ui::ClickCounter;
using kit::ui::FramePacer;
using kit::ui::KeyAction;
using kit::ui::KeyState;
using native::Key;

constexpr std::uint32_t kCtrl = native::ModCtrl;
constexpr std::uint32_t kShift = native::ModShift;

constexpr KeyState kIdle{};
constexpr KeyState kTyping{true, false, false, false};
constexpr KeyState kOwner{false, true, false, false};
constexpr KeyState kMenu{false, false, true, false};
constexpr KeyState kHelp{false, false, false, true};
constexpr KeyState kMenuAndHelp{false, false, true, true};
constexpr KeyState kOwnerAndMenu{false, true, true, false};

TEST(WindowKeys, ShortcutsEscapeAndNavigationInTheirOrder) {
  struct Case {
    Key key;
    std::uint32_t modifiers;
    KeyState state;
    KeyAction action;
  };
  const Case cases[] = {
      // Undo and redo while nobody types, whatever else is open.
      {Key{'z'}, kCtrl, kIdle, KeyAction::Undo},
      {Key{'z'}, kCtrl | kShift, kIdle, KeyAction::Redo},
      {Key{'y'}, kCtrl, kIdle, KeyAction::Redo},
      {Key{'y'}, kCtrl | kShift, kIdle, KeyAction::Redo},
      {Key{'z'}, kCtrl, kMenuAndHelp, KeyAction::Undo},
      {Key{'z'}, kCtrl, kOwner, KeyAction::Undo},
      // Any other Ctrl key is the host's, even one the View would take.
      {Key{'v'}, kCtrl, kIdle, KeyAction::None},
      {Key::Escape, kCtrl, kMenu, KeyAction::None},
      {Key::Up, kCtrl, kOwner, KeyAction::None},
      // While typing, Ctrl+Z is no undo; Ctrl+V pastes; other Ctrl keys go on.
      {Key{'z'}, kCtrl, kTyping, KeyAction::None},
      {Key{'y'}, kCtrl, kTyping, KeyAction::None},
      {Key{'v'}, kCtrl, kTyping, KeyAction::Paste},
      {Key{'v'}, kCtrl | kShift, kTyping, KeyAction::Paste},
      {Key::Backspace, kCtrl, kTyping, KeyAction::Navigate},
      // Escape closes menu and help before any widget sees it.
      {Key::Escape, 0, kMenu, KeyAction::CloseOverlays},
      {Key::Escape, 0, kHelp, KeyAction::CloseOverlays},
      {Key::Escape, 0, kMenuAndHelp, KeyAction::CloseOverlays},
      {Key::Escape, 0, kOwnerAndMenu, KeyAction::CloseOverlays},
      {Key::Escape, 0, kIdle, KeyAction::None},
      // ...but not while typing: then it cancels the entry.
      {Key::Escape, 0, KeyState{true, false, false, true}, KeyAction::Navigate},
      {Key::Escape, 0, kOwner, KeyAction::Navigate},
      // Navigation keys only for an entry or a key owner.
      {Key::Up, 0, kIdle, KeyAction::None},
      {Key::Enter, 0, kMenu, KeyAction::None},
      {Key::Up, 0, kOwner, KeyAction::Navigate},
      {Key::Down, kShift, kOwner, KeyAction::Navigate},
      {Key::Tab, 0, kTyping, KeyAction::Navigate},
      {Key::KeypadEnter, 0, kTyping, KeyAction::Navigate},
      // Typed characters come as text, never as keys.
      {Key{'a'}, 0, kTyping, KeyAction::None},
      {Key::Space, 0, kOwner, KeyAction::None},
      {Key::Left, 0, kTyping, KeyAction::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::ui::keyAction(c.key, c.modifiers, c.state), c.action)
        << "key " << static_cast<std::uint32_t>(c.key) << " modifiers " << c.modifiers
        << " entry " << c.state.entryRunning << " owner " << c.state.hasKeyOwner << " menu "
        << c.state.menuOpen << " help " << c.state.helpMode;
  }
}

TEST(WindowKeys, NativeKeysMapToTheViewsNavigationKeys) {
  using kit::ui::viewKey;
  using ViewKey = kit::ui::Key;
  EXPECT_EQ(viewKey(Key::Backspace), ViewKey::Backspace);
  EXPECT_EQ(viewKey(Key::Tab), ViewKey::Tab);
  EXPECT_EQ(viewKey(Key::Enter), ViewKey::Enter);
  EXPECT_EQ(viewKey(Key::KeypadEnter), ViewKey::Enter);
  EXPECT_EQ(viewKey(Key::Escape), ViewKey::Escape);
  EXPECT_EQ(viewKey(Key::Up), ViewKey::Up);
  EXPECT_EQ(viewKey(Key::Down), ViewKey::Down);
  for (Key other : {Key::Delete, Key::Left, Key::Right, Key::Home, Key::PageUp, Key::Space, Key{'q'},
                    Key::F1, Key::Shift, Key::Unknown})
    EXPECT_FALSE(viewKey(other)) << static_cast<std::uint32_t>(other);
}

TEST(WindowFocus, TheKeyboardGoesBackOnlyWhenNothingNeedsItAny) {
  EXPECT_TRUE(kit::ui::shouldReturnFocus(true, kIdle));
  EXPECT_TRUE(kit::ui::shouldReturnFocus(true, kHelp));  // help mode needs no keyboard
  for (const KeyState& busy : {kTyping, kOwner, kMenu, kOwnerAndMenu})
    EXPECT_FALSE(kit::ui::shouldReturnFocus(true, busy));
  EXPECT_FALSE(kit::ui::shouldReturnFocus(false, kIdle));
}

TEST(WindowClicks, DoubleClicksNeedTimeAndPlaceAndATripleIsDoubleThenSingle) {
  struct Press {
    double time;
    float x, y;
    bool isDouble;
  };
  struct Case {
    const char* what;
    std::vector<Press> presses;
  };
  const Case cases[] = {
      {"in place", {{10.0, 50, 50, false}, {10.2, 50, 50, true}}},
      {"triple in place", {{10.0, 50, 50, false}, {10.1, 50, 50, true}, {10.2, 50, 50, false}}},
      {"four in place make two", {{10.0, 5, 5, false}, {10.1, 5, 5, true}, {10.2, 5, 5, false},
                                  {10.3, 5, 5, true}}},
      {"just in time and place", {{10.0, 50, 50, false}, {10.349, 53.9f, 46.1f, true}}},
      {"too late", {{10.0, 50, 50, false}, {10.36, 50, 50, false}}},
      {"too far across", {{10.0, 50, 50, false}, {10.1, 54, 50, false}}},
      {"too far down", {{10.0, 50, 50, false}, {10.1, 50, 46, false}}},
      // A press that missed still counts as the first of a new pair.
      {"moved, then in place", {{10.0, 50, 50, false}, {10.1, 80, 50, false}, {10.2, 80, 50, true}}},
      {"first press of the session", {{0.1, 0, 0, false}}},
  };
  for (const Case& c : cases) {
    ClickCounter clicks;
    for (std::size_t i = 0; i < c.presses.size(); ++i) {
      const Press& p = c.presses[i];
      EXPECT_EQ(clicks.press(p.time, {p.x, p.y}), p.isDouble) << c.what << ", press " << i;
    }
  }
}

TEST(WindowClicks, TheGripIsTheSixteenUnitSquareInTheCorner) {
  struct Case {
    float x, y;
    bool inside;
  };
  const Case cases[] = {{584, 384, true},   {599.9f, 399.9f, true}, {583.9f, 390, false},
                        {590, 383.9f, false}, {600, 390, false},      {590, 400, false},
                        {10, 10, false}};
  for (const Case& c : cases)
    EXPECT_EQ(kit::ui::inSizeGrip({c.x, c.y}, 600, 400), c.inside) << c.x << "," << c.y;
}

TEST(FramePacer, TheFirstFrameAndEveryFixedStepFrameAdvanceOneSixtieth) {
  FramePacer pacer;
  EXPECT_DOUBLE_EQ(pacer.beginFrame(50.0, false), 1.0 / 60);
  EXPECT_DOUBLE_EQ(pacer.beginFrame(50.25, false), 0.25);
  EXPECT_DOUBLE_EQ(pacer.beginFrame(50.5, true), 1.0 / 60);
  EXPECT_DOUBLE_EQ(pacer.beginFrame(53.0, true), 1.0 / 60);
  EXPECT_DOUBLE_EQ(pacer.lastFrameTime(), 53.0);
  EXPECT_DOUBLE_EQ(pacer.beginFrame(53.1, false), 53.1 - 53.0);
}

TEST(FramePacer, DearFramesHalveTheRateAndOnlyCheapOnesRestoreIt) {
  struct Case {
    const char* what;
    std::vector<double> costs;  // seconds per frame, in order
    std::vector<std::uint32_t> ticksPerFrame;  // after each
  };
  const Case cases[] = {
      {"first cost is taken whole", {0.0061}, {2}},
      {"cheap from the start", {0.001, 0.001}, {1, 1}},
      // 0.004 then 0.02: 0.004 + 0.1 * 0.016 = 0.0056, 0.00704.
      {"smoothed past the upper limit", {0.004, 0.02, 0.02}, {1, 1, 2}},
      // Between the limits the rate stays where it was.
      {"stays halved between the limits", {0.01, 0.0045, 0.0045, 0.0045}, {2, 2, 2, 2}},
      {"stays full between the limits", {0.0045, 0.0059, 0.0059}, {1, 1, 1}},
      // 0.0065 falls by 10 % of the distance to 0.001 each frame:
      // 0.00595, 0.005455, 0.0050095, ... below 0.003 after ten frames.
      {"comes back below the lower limit",
       {0.0065, 0.001, 0.001, 0.001, 0.001, 0.001, 0.001, 0.001, 0.001, 0.001, 0.001},
       {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1}},
  };
  for (const Case& c : cases) {
    FramePacer pacer;
    ASSERT_FALSE(pacer.cost());
    double expected = 0;
    for (std::size_t i = 0; i < c.costs.size(); ++i) {
      pacer.frameDrawn(c.costs[i]);
      expected = i == 0 ? c.costs[0] : expected + 0.1 * (c.costs[i] - expected);
      ASSERT_TRUE(pacer.cost());
      EXPECT_NEAR(*pacer.cost(), expected, 1e-12) << c.what << ", frame " << i;
      EXPECT_EQ(pacer.ticksPerFrame(), c.ticksPerFrame[i]) << c.what << ", frame " << i;
    }
  }
}

// A window's first frames compile the driver's programs (tens of ms at the
// software renderer); taken whole they held a 3.4 ms editor at half rate.
TEST(FramePacer, SetUpFramesEnterNoCostAndLeaveTheRateAlone) {
  FramePacer pacer;
  pacer.frameDrawn(0.048, true);
  pacer.frameDrawn(0.032, true);
  EXPECT_FALSE(pacer.cost());
  EXPECT_EQ(pacer.ticksPerFrame(), 1u);
  for (int i = 0; i < 30; ++i) pacer.frameDrawn(0.0034);
  ASSERT_TRUE(pacer.cost());
  EXPECT_NEAR(*pacer.cost(), 0.0034, 1e-12) << "the first drawing frame is taken whole";
  EXPECT_EQ(pacer.ticksPerFrame(), 1u);
  // Once costs are known a set-up frame still moves nothing.
  pacer.frameDrawn(0.5, true);
  EXPECT_NEAR(*pacer.cost(), 0.0034, 1e-12);
  EXPECT_EQ(pacer.ticksPerFrame(), 1u);
}

TEST(FramePacer, TheBusiestSecondKeepsItsCount) {
  FramePacer pacer;
  // Three frames in the first second, five in the next, two in the last.
  for (double t : {10.0, 10.3, 10.6}) pacer.beginFrame(t, false);
  EXPECT_EQ(pacer.framesThisSecond(), 3u);
  for (double t : {11.0, 11.1, 11.2, 11.3, 11.4}) pacer.beginFrame(t, false);
  for (double t : {12.5, 12.6}) pacer.beginFrame(t, false);
  EXPECT_EQ(pacer.framesThisSecond(), 2u);
  EXPECT_EQ(pacer.busiestSecond(), 5u);
}

}  // namespace
