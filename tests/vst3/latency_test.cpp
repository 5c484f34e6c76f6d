// The HQ switch through the VST 3 face: the plug-in asks for a restart from
// the audio thread, the host hears of it on the main thread as a latency
// change, restarts the plug-in and reads the new latency.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/vst3/vexa_suite.h"
#include "tools/vst3host/audio_block.h"

namespace vst3_test {
namespace {

using namespace vst3abi;

struct LatencyTest : VexaSuite<> {
  void SetUp() override {
    plugin = create();
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(plugin->setup(48000, 256), kResultOk);
    ASSERT_EQ(plugin->activate(), kResultOk);
    ASSERT_EQ(plugin->startProcessing(), kResultOk);
  }
  void block(std::optional<double> hq = std::nullopt) {
    vst3host::ParameterChanges changes;
    if (hq) changes.add(2, 17, *hq);
    audio.setChanges(&changes);
    ASSERT_EQ(plugin->processor()->process(audio.data()), kResultOk);
    audio.setChanges(nullptr);
  }
  std::unique_ptr<vst3host::Plugin> plugin;
  vst3host::AudioBlock audio = vst3host::AudioBlock::stereo(256);
};

// The restarts that ask for a new latency.
std::vector<int32> latencyRestarts(const vst3host::ComponentHandler& h) {
  std::vector<int32> out;
  for (int32 flags : h.restarts)
    if (flags & kLatencyChanged) out.push_back(flags);
  return out;
}

TEST_F(LatencyTest, HqOnAndOffRestartOnceEachAndReportTheLatency) {
  EXPECT_EQ(plugin->processor()->getLatencySamples(), 0u);
  // The host restarts as the documented call sequence has it, and reads the
  // latency after activating again.
  std::vector<uint32> read;
  host.handler.onRestart = [&](int32 flags) {
    if (!(flags & kLatencyChanged)) return;
    ASSERT_TRUE(plugin->restart());
    read.push_back(plugin->processor()->getLatencySamples());
  };
  block(1.0);
  for (int i = 0; i < 10; ++i) block();
  EXPECT_TRUE(latencyRestarts(host.handler).empty()) << "nothing on the audio thread";
  host.idle();  // the main thread's next turn
  EXPECT_EQ(latencyRestarts(host.handler), std::vector<int32>{kLatencyChanged});
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0], 36u);
  for (int i = 0; i < 10; ++i) block();
  host.idle();
  EXPECT_EQ(latencyRestarts(host.handler).size(), 1u) << "once per change";

  block(0.0);
  block();
  host.idle();
  ASSERT_EQ(latencyRestarts(host.handler).size(), 2u);
  EXPECT_EQ(read.back(), 0u);
}

// Some hosts answer the latency notice only by reading the latency again,
// without restarting: HQ must still be heard, and its latency reported.
TEST_F(LatencyTest, AHostThatOnlyReadsTheLatencyGetsHqAndItsLatency) {
  vst3host::Host other;
  auto source = create(other);
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(source->controller()->setParamNormalized(2, 1.0), kResultOk);
  const std::optional<std::string> hqState = source->saveState();
  ASSERT_TRUE(hqState);

  // A session loaded for an offline render: no block, nor any other call,
  // may come between the state and the render.
  const struct {
    const char* how;
    std::function<void()> switchOn;
  } cases[] = {
      {"a parameter change", [&] {
         block(1.0);
         block();
         host.idle();
       }},
      {"a state loaded", [&] { ASSERT_EQ(plugin->loadState(*hqState), kResultOk); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    SetUp();  // a fresh plug-in, active and processing without HQ
    std::vector<uint32> read;
    host.handler.onRestart = [&](int32 flags) {
      if (flags & kLatencyChanged) read.push_back(plugin->processor()->getLatencySamples());
    };
    c.switchOn();
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.back(), 36u);
    EXPECT_EQ(plugin->processor()->getLatencySamples(), 36u);

    // The dry signal now comes through the HQ path, 36 samples late.
    for (int ch = 0; ch < 2; ++ch) {
      std::fill(audio.input(0, ch).begin(), audio.input(0, ch).end(), 0.0f);
      audio.input(0, ch)[0] = 1.0f;
    }
    block();
    EXPECT_LT(std::fabs(audio.output(0, 0)[0]), 0.1f);
    EXPECT_GT(std::fabs(audio.output(0, 0)[36]), 0.5f);
    host.idle();
    EXPECT_EQ(read.size(), 2u) << "one notice of the change, one of the restart it did";
    host.handler.onRestart = nullptr;
  }
}

TEST_F(LatencyTest, WithoutARunLoopTheRestartComesWithTheHostsNextCall) {
  vst3host::HostApplication bare;  // no run loop anywhere
  vst3host::Host other;
  IComponent* component = createComponent();
  ASSERT_NE(component, nullptr);
  ASSERT_EQ(component->initialize(&bare), kResultOk);
  auto* processor = queryAs<IAudioProcessor>(component);
  auto* controller = queryAs<IEditController>(component);
  ASSERT_TRUE(processor && controller);
  controller->setComponentHandler(&other.handler);
  ProcessSetup setup{kRealtime, kSample32, 256, 48000};
  ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
  ASSERT_EQ(component->setActive(1), kResultOk);
  vst3host::ParameterChanges changes;
  changes.add(2, 0, 1.0);
  audio.setChanges(&changes);
  ASSERT_EQ(processor->process(audio.data()), kResultOk);
  audio.setChanges(nullptr);
  ASSERT_EQ(processor->process(audio.data()), kResultOk);
  EXPECT_TRUE(latencyRestarts(other.handler).empty());
  controller->getParamNormalized(2);  // any call on the main thread
  // This host does not restart: the plug-in did, and says so once more.
  EXPECT_EQ(latencyRestarts(other.handler), (std::vector<int32>{kLatencyChanged, kLatencyChanged}));
  EXPECT_EQ(processor->getLatencySamples(), 36u);
  component->setActive(0);
  controller->setComponentHandler(nullptr);
  controller->release();
  processor->release();
  component->terminate();
  EXPECT_EQ(component->release(), 0u);
  EXPECT_EQ(other.handler.refs.count(), 0u);
  EXPECT_EQ(bare.refs.count(), 0u);
}

}  // namespace
}  // namespace vst3_test
