#include <gtest/gtest.h>

#include <functional>

#include "tests/host/tiny_fixture.h"

namespace {

using tiny::Fixture;
using HostTest = Fixture;

TEST_F(HostTest, RecordCarriesTheIdentityAndAnswersUnknownIdsWithNull) {
  const clapabi::Host* record = h.clap();
  EXPECT_EQ(record->hostData, &h);
  EXPECT_EQ(record->clapVersion.major, 1u);
  EXPECT_EQ(record->clapVersion.minor, 2u);
  EXPECT_STREQ(record->name, "kit test host");
  EXPECT_STREQ(record->vendor, "Velmo");
  EXPECT_STREQ(record->version, "1.0.0");
  EXPECT_EQ(record->getExtension(record, "clap.nothing"), nullptr);
  EXPECT_EQ(h.extensionQueries("clap.nothing"), 1);
  for (const char* id : {clapabi::kExtParams, clapabi::kExtLatency, clapabi::kExtGui,
                         clapabi::kExtTimerSupport, clapabi::kExtState, clapabi::kExtContextMenu,
                         clapabi::kExtContextMenuDraft}) {
    EXPECT_TRUE(h.offers(id)) << id;
    EXPECT_NE(record->getExtension(record, id), nullptr) << id;
  }

  host::Host named({"other host", "someone", "https://example.invalid", "9.9"});
  EXPECT_STREQ(named.clap()->name, "other host");
  EXPECT_STREQ(named.clap()->url, "https://example.invalid");
}

// Each command makes the plug-in call one host function; the host's
// records show that call and its arguments, and nothing was misuse.
struct CommandCase {
  const char* what;
  int command;
  const char* extension;  // the host extension the call needs, or null
  std::function<bool(const host::Host&)> recorded;
};

const CommandCase kCommands[] = {
    {"request flush", tiny::kCmdRequestFlush, clapabi::kExtParams,
     [](const host::Host& h) { return h.params().flushRequests == 1; }},
    {"rescan text", tiny::kCmdRescanText, clapabi::kExtParams,
     [](const host::Host& h) {
       return h.params().rescans == 1 && h.params().lastRescanFlags == clapabi::kParamRescanText;
     }},
    {"rescan all while inactive", tiny::kCmdRescanAll, clapabi::kExtParams,
     [](const host::Host& h) { return h.params().rescanFlagsSeen == clapabi::kParamRescanAll; }},
    {"mark dirty", tiny::kCmdMarkDirty, clapabi::kExtState,
     [](const host::Host& h) { return h.markDirty() == 1; }},
    {"request resize", tiny::kCmdRequestResize, clapabi::kExtGui,
     [](const host::Host& h) {
       const auto g = h.gui();
       return g.resizeRequests == 1 && g.lastWidth == 640 && g.lastHeight == 480;
     }},
    {"timer register", tiny::kCmdTimerRegister, clapabi::kExtTimerSupport,
     [](const host::Host& h) {
       const auto t = h.timers();
       return t.registers == 1 && t.active.size() == 1 && t.active.begin()->second == 16 &&
              t.lastPeriodMs == 16;
     }},
    {"menu populate", tiny::kCmdMenuPopulate, clapabi::kExtContextMenu,
     [](const host::Host& h) {
       const auto m = h.menu();
       return m.populates == 1 && m.lastPopulateTarget.kind == clapabi::kContextMenuTargetParam &&
              m.lastPopulateTarget.id == tiny::kEcho && m.draftCalls == 0;
     }},
    {"menu perform", tiny::kCmdMenuPerform, clapabi::kExtContextMenu,
     [](const host::Host& h) {
       const auto m = h.menu();
       return m.performs == 1 && m.lastAction == 42 && m.lastPerformTarget.id == tiny::kEcho;
     }},
    {"params clear", tiny::kCmdParamsClear, clapabi::kExtParams,
     [](const host::Host& h) {
       const auto p = h.params();
       return p.clears == 1 && p.lastClearId == tiny::kEcho &&
              p.lastClearFlags == clapabi::kParamClearAutomations;
     }},
    {"resize hints changed", tiny::kCmdGuiHintsChanged, clapabi::kExtGui,
     [](const host::Host& h) { return h.gui().resizeHintsChanged == 1; }},
    {"request show", tiny::kCmdGuiRequestShow, clapabi::kExtGui,
     [](const host::Host& h) { return h.gui().showRequests == 1; }},
    {"request hide", tiny::kCmdGuiRequestHide, clapabi::kExtGui,
     [](const host::Host& h) { return h.gui().hideRequests == 1; }},
    {"gui closed", tiny::kCmdGuiClosed, clapabi::kExtGui,
     [](const host::Host& h) { return h.gui().closed == 1 && h.gui().lastClosedWasDestroyed; }},
    {"menu can popup", tiny::kCmdMenuCanPopup, clapabi::kExtContextMenu,
     [](const host::Host& h) { return h.menu().canPopups == 1; }},
    {"menu popup", tiny::kCmdMenuPopup, clapabi::kExtContextMenu,
     [](const host::Host& h) {
       const auto m = h.menu();
       return m.popups == 1 && m.lastPopupScreen == 1 && m.lastPopupX == 120 &&
              m.lastPopupY == 80 && m.lastPopupTarget.id == tiny::kEcho;
     }},
    {"request restart", tiny::kCmdRequestRestart, nullptr,
     [](const host::Host& h) { return h.requests().restart == 1; }},
    {"request process", tiny::kCmdRequestProcess, nullptr,
     [](const host::Host& h) { return h.requests().process == 1; }},
    {"request callback", tiny::kCmdRequestCallback, nullptr,
     [](const host::Host& h) { return h.requests().callback == 1; }},
};

// Sends one command through a main-thread flush.
void sendCommand(host::Instance& plugin, int command) {
  host::InputEventList in;
  in.add(host::makeParamValue(0, tiny::kCommand, command));
  host::OutputEventList out;
  ASSERT_TRUE(plugin.flush(in, out));
}

TEST_F(HostTest, EachHostCallIsRecordedWithItsArguments) {
  for (const CommandCase& c : kCommands) {
    SCOPED_TRACE(c.what);
    host::Host fresh;
    auto plugin = host::Instance::create(*module, fresh, tiny::kCopyId, error);
    ASSERT_TRUE(plugin) << error;
    sendCommand(*plugin, c.command);
    EXPECT_TRUE(c.recorded(fresh));
    if (c.command == tiny::kCmdTimerRegister) {
      // Unregistered again, so the destruction below leaves no timer behind.
      sendCommand(*plugin, tiny::kCmdTimerUnregister);
      EXPECT_TRUE(fresh.timers().active.empty());
    }
    plugin.reset();
    EXPECT_TRUE(fresh.misuse().empty()) << fresh.misuse().front();
  }
}

TEST_F(HostTest, AWithheldExtensionIsAskedForButNeverCalled) {
  for (const CommandCase& c : kCommands) {
    if (c.extension == nullptr) continue;
    SCOPED_TRACE(c.what);
    host::Host fresh;
    fresh.offer(c.extension, false);
    if (std::string_view(c.extension) == clapabi::kExtContextMenu)
      fresh.offer(clapabi::kExtContextMenuDraft, false);
    EXPECT_FALSE(fresh.offers(c.extension));
    auto plugin = host::Instance::create(*module, fresh, tiny::kCopyId, error);
    ASSERT_TRUE(plugin) << error;
    sendCommand(*plugin, c.command);
    EXPECT_FALSE(c.recorded(fresh));
    EXPECT_GE(fresh.extensionQueries(c.extension), 1);
    fresh.offer(c.extension, true);
    EXPECT_TRUE(fresh.offers(c.extension));
  }
}

// Answers the test sets reach the plug-in: each command's answer, first
// with the default answers, then with the opposite.
TEST_F(HostTest, AnswersAreTheOnesTheTestSets) {
  const struct {
    int command;
    bool byDefault;
  } cases[] = {{tiny::kCmdRequestResize, true}, {tiny::kCmdGuiRequestShow, true},
               {tiny::kCmdGuiRequestHide, true}, {tiny::kCmdMenuPerform, true},
               {tiny::kCmdMenuCanPopup, false}, {tiny::kCmdMenuPopup, false}};
  for (const auto& c : cases) {
    command(c.command);
    EXPECT_EQ(readout(tiny::kAnswer), c.byDefault ? 1.0 : 0.0) << c.command;
  }
  h.setGuiAnswers({false, false, false});
  host::MenuAnswers menu;
  menu.perform = false;
  menu.canPopup = true;
  menu.popup = true;
  h.setMenuAnswers(menu);
  for (const auto& c : cases) {
    command(c.command);
    EXPECT_EQ(readout(tiny::kAnswer), c.byDefault ? 0.0 : 1.0) << c.command;
  }
  EXPECT_EQ(h.gui().resizeRequests, 2);
}

TEST_F(HostTest, ContextMenuPopulateAddsTheConfiguredItems) {
  using K = clapabi::ContextMenuItemKind;
  host::MenuAnswers answers;
  answers.items = {{clapabi::kContextMenuEntry, "Automate", true, false, 1},
                   {clapabi::kContextMenuCheckEntry, "Learn", true, true, 2},
                   {clapabi::kContextMenuSeparator, "", true, false, 0},
                   {clapabi::kContextMenuBeginSubmenu, "More", true, false, 0},
                   {clapabi::kContextMenuEntry, "Inner", false, false, 3},
                   {clapabi::kContextMenuEndSubmenu, "", true, false, 0},
                   {clapabi::kContextMenuTitle, "Host", true, false, 0},
                   {static_cast<K>(9), "odd kind", true, false, 0}};
  h.setMenuAnswers(answers);
  command(tiny::kCmdMenuPopulate);
  EXPECT_EQ(readout(tiny::kMenuItems), 7.0);
  EXPECT_EQ(readout(tiny::kAnswer), 1.0);
  auto m = h.menu();
  EXPECT_EQ(m.lastSupported, std::vector<bool>({true, true, true, true, true, true, true, false}));
  EXPECT_EQ(m.lastAdded, m.lastSupported) << "an unsupported kind is not added";

  // Forced in, the odd kind meets the plug-in's refusal.
  answers.addUnsupported = true;
  answers.populate = false;
  h.setMenuAnswers(answers);
  command(tiny::kCmdMenuPopulate);
  m = h.menu();
  EXPECT_EQ(m.lastAdded.back(), false);
  EXPECT_EQ(readout(tiny::kMenuItems), 7.0);
  EXPECT_EQ(readout(tiny::kAnswer), 0.0) << "populate answers as told";
}

TEST_F(HostTest, ContextMenuDraftIdServesWhenTheFinalIdIsWithheld) {
  h.offer(clapabi::kExtContextMenu, false);
  command(tiny::kCmdMenuPopulate);
  command(tiny::kCmdMenuPerform);
  const auto m = h.menu();
  EXPECT_EQ(m.populates, 1);
  EXPECT_EQ(m.performs, 1);
  EXPECT_EQ(m.draftCalls, 2);
  EXPECT_EQ(h.extensionQueries(clapabi::kExtContextMenuDraft), 2);
}

TEST_F(HostTest, FiringTimersReachesEveryRegisteredTimer) {
  command(tiny::kCmdTimerRegister);
  command(tiny::kCmdTimerRegister);
  ASSERT_EQ(h.timers().active.size(), 2u);
  EXPECT_EQ(h.fireTimers(), 2);
  EXPECT_EQ(readout(tiny::kTicks), 2.0);

  command(tiny::kCmdTimerUnregister);  // the second one
  EXPECT_EQ(readout(tiny::kAnswer), 1.0);
  EXPECT_EQ(h.fireTimers(), 1);
  EXPECT_EQ(readout(tiny::kTicks), 3.0);
  EXPECT_EQ(h.timers().fired, 3);

  h.setTimerRegisterAnswer(false);
  command(tiny::kCmdTimerRegister);
  EXPECT_EQ(readout(tiny::kAnswer), 0.0);
  EXPECT_EQ(h.timers().active.size(), 1u);

  // Ids are never reused: unregister the one left, so nothing is left over.
  const clapabi::Id left = h.timers().active.begin()->first;
  EXPECT_EQ(left, 1u);
  const auto* timer = static_cast<const clapabi::HostTimerSupport*>(
      h.clap()->getExtension(h.clap(), clapabi::kExtTimerSupport));
  EXPECT_TRUE(timer->unregisterTimer(h.clap(), left));
  EXPECT_EQ(h.fireTimers(), 0);
  EXPECT_TRUE(h.misuse().empty());
}

TEST_F(HostTest, ARequestedCallbackRunsOnceOnTheMainThread) {
  EXPECT_FALSE(h.runCallback());
  command(tiny::kCmdRequestCallback);
  EXPECT_TRUE(h.runCallback());
  EXPECT_EQ(readout(tiny::kTicks), 1.0);
  EXPECT_FALSE(h.runCallback());
}

}  // namespace
