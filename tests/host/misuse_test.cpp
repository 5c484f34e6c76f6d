#include <gtest/gtest.h>

#include <thread>

#include "tests/host/misuse_texts.h"
#include "tests/host/tiny_fixture.h"
#include "tools/host/audio_buffers.h"

namespace {

using host_tests::anyContains;
using host_tests::joined;
using tiny::Fixture;
using MisuseTest = Fixture;

// Runs one process call whose events carry a command.
clapabi::ProcessStatus processCommand(host::Instance& instance, int command) {
  host::AudioBuffers buffers = host::AudioBuffers::stereo(32);
  host::InputEventList in;
  in.add(host::makeParamValue(3, tiny::kCommand, command));
  host::OutputEventList out;
  buffers.setEvents(in.clap(), out.clap());
  return instance.process(buffers.process());
}

TEST_F(MisuseTest, LatencyChangedIsFineDuringActivateOnly) {
  ASSERT_TRUE(instance->activate(48000.0));  // the plug-in tells the host here
  EXPECT_EQ(h.latencyChanged(), 1);
  EXPECT_TRUE(h.misuse().empty()) << joined(h.misuse());

  ASSERT_EQ(processCommand(*instance, tiny::kCmdLatencyChanged), clapabi::kProcessContinue);
  EXPECT_EQ(h.latencyChanged(), 2);
  ASSERT_EQ(h.misuse().size(), 1u);
  EXPECT_EQ(h.misuse()[0],
            "latency.changed called while the plug-in is processing; it is allowed only during "
            "activate");

  h.clearMisuse();
  instance->deactivate();
  command(tiny::kCmdLatencyChanged);
  EXPECT_TRUE(anyContains(h.misuse(), "while the plug-in is created")) << joined(h.misuse());
}

// Host calls made from process on a thread of its own: the main-thread-only
// ones are misuse, the thread-safe ones are not.
struct ThreadCase {
  const char* what;
  int command;
  const char* expected;  // null: no misuse
};

TEST_F(MisuseTest, MainThreadOnlyCallsFromTheAudioThreadAreRecorded) {
  const ThreadCase cases[] = {
      {"timer register", tiny::kCmdTimerRegister,
       "timer-support.register_timer called from a thread other than the main thread"},
      {"mark dirty", tiny::kCmdMarkDirty,
       "state.mark_dirty called from a thread other than the main thread"},
      {"rescan", tiny::kCmdRescanText, "params.rescan called from a thread other than the main thread"},
      {"menu populate", tiny::kCmdMenuPopulate,
       "context-menu.populate called from a thread other than the main thread"},
      {"request flush", tiny::kCmdRequestFlush,
       "params.request_flush called from the audio thread, inside process or a params flush"},
      {"request restart", tiny::kCmdRequestRestart, nullptr},
      {"request callback", tiny::kCmdRequestCallback, nullptr},
      {"request resize", tiny::kCmdRequestResize, nullptr},
  };
  ASSERT_TRUE(instance->activate(48000.0));
  for (const ThreadCase& c : cases) {
    SCOPED_TRACE(c.what);
    h.clearMisuse();
    clapabi::ProcessStatus status = clapabi::kProcessError;
    std::thread audio([&] { status = processCommand(*instance, c.command); });
    audio.join();
    EXPECT_EQ(status, clapabi::kProcessContinue);
    if (c.expected == nullptr) {
      EXPECT_TRUE(h.misuse().empty()) << joined(h.misuse());
    } else {
      EXPECT_TRUE(anyContains(h.misuse(), c.expected)) << joined(h.misuse());
    }
  }
  // The timer registered from the wrong thread still counts as registered.
  EXPECT_EQ(h.timers().active.size(), 1u);
  command(tiny::kCmdTimerUnregister);
}

TEST_F(MisuseTest, RequestFlushFromAFlushWhileProcessingIsTheAudioThreadsCall) {
  command(tiny::kCmdRequestFlush);  // a main-thread flush: fine
  EXPECT_TRUE(h.misuse().empty()) << joined(h.misuse());
  ASSERT_TRUE(instance->activate(48000.0));
  ASSERT_TRUE(instance->startProcessing());
  command(tiny::kCmdRequestFlush);
  EXPECT_TRUE(anyContains(h.misuse(), "params.request_flush called from the audio thread"))
      << joined(h.misuse());
  EXPECT_EQ(h.params().flushRequests, 2);
}

TEST_F(MisuseTest, RescanAllWhileActiveIsRecorded) {
  ASSERT_TRUE(instance->activate(48000.0));
  command(tiny::kCmdRescanAll);
  EXPECT_TRUE(anyContains(h.misuse(), "params.rescan with the all flag while the plug-in is activated"))
      << joined(h.misuse());
}

TEST_F(MisuseTest, UnregisteringAnUnknownTimerIsRefusedAndRecorded) {
  command(tiny::kCmdUnregisterUnknownTimer);
  EXPECT_EQ(readout(tiny::kAnswer), 0.0);
  EXPECT_EQ(h.timers().failedUnregisters, 1);
  EXPECT_TRUE(anyContains(h.misuse(), "unregister_timer of id 999, which is not registered"))
      << joined(h.misuse());
}

TEST_F(MisuseTest, TimersLeftAtDestructionAreRecorded) {
  command(tiny::kCmdTimerRegister);
  instance.reset();
  EXPECT_TRUE(anyContains(h.misuse(), "destroyed with 1 timer(s) still registered"))
      << joined(h.misuse());
}

// Calls the host can see are wrong whatever the plug-in: made straight on
// the host record here.
TEST(MisuseDirect, NullArgumentsAndCallsAfterDestructionAreRecorded) {
  host::Host h;
  const clapabi::Host* record = h.clap();
  EXPECT_EQ(record->getExtension(record, nullptr), nullptr);
  const auto* timers = static_cast<const clapabi::HostTimerSupport*>(
      record->getExtension(record, clapabi::kExtTimerSupport));
  EXPECT_FALSE(timers->registerTimer(record, 10, nullptr));
  const auto* menu = static_cast<const clapabi::HostContextMenu*>(
      record->getExtension(record, clapabi::kExtContextMenu));
  EXPECT_FALSE(menu->populate(record, nullptr, nullptr));
  h.setLifecycle(host::Lifecycle::Destroyed);
  record->requestRestart(record);
  const std::vector<std::string> expected = {
      "get_extension called with a null id",
      "timer-support.register_timer called with a null id pointer",
      "context-menu.populate called without a target or a usable builder",
      "request_restart called after the plug-in was destroyed",
  };
  EXPECT_EQ(h.misuse(), expected);
  EXPECT_EQ(h.requests().restart, 1) << "recorded all the same";
}

TEST(MisuseRude, HostCallsInCreateOverlongTextsAndUnterminatedNamesAreRecorded) {
  std::string error;
  auto module = host::Module::load(TINY_MODULE, error);
  ASSERT_TRUE(module) << error;
  host::Host h;
  auto rude = host::Instance::create(*module, h, tiny::kRudeId, error);
  ASSERT_TRUE(rude) << error;
  EXPECT_TRUE(anyContains(h.misuse(), "request_callback called from inside the factory's create"))
      << joined(h.misuse());

  h.clearMisuse();
  EXPECT_FALSE(rude->valueToText(tiny::kEcho, 1.0, 8));
  EXPECT_TRUE(anyContains(h.misuse(), "wrote past the buffer capacity of 8")) << joined(h.misuse());

  h.clearMisuse();
  EXPECT_FALSE(rude->paramInfo(0));
  EXPECT_TRUE(rude->params().empty());
  EXPECT_TRUE(anyContains(h.misuse(), "params.get_info of index 0 left its name or module text unterminated"))
      << joined(h.misuse());
}

}  // namespace
