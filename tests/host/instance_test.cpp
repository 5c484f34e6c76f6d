#include <gtest/gtest.h>

#include <cstring>

#include "tests/host/tiny_fixture.h"
#include "tools/host/audio_buffers.h"

namespace {

using tiny::Fixture;
using InstanceTest = Fixture;

TEST_F(InstanceTest, LifecycleFollowsTheCallsAndRefusesOutOfOrderOnes) {
  EXPECT_EQ(instance->state(), host::Lifecycle::Created);
  EXPECT_EQ(h.lifecycle(), host::Lifecycle::Created);

  host::AudioBuffers buffers = host::AudioBuffers::stereo(64);
  // Not active: nothing reaches the plug-in.
  EXPECT_FALSE(instance->startProcessing());
  EXPECT_EQ(instance->process(buffers.process()), clapabi::kProcessError);
  EXPECT_EQ(readout(tiny::kBlocks), 0.0);

  ASSERT_TRUE(instance->activate(44100.0, 1, 512));
  EXPECT_EQ(h.lifecycle(), host::Lifecycle::Activated);
  EXPECT_FALSE(instance->activate(48000.0)) << "a second activate is never made";
  EXPECT_EQ(instance->sampleRate(), 44100.0);
  EXPECT_EQ(instance->maxFrames(), 512u);

  // Process on an active plug-in starts processing first.
  EXPECT_EQ(instance->process(buffers.process()), clapabi::kProcessContinue);
  EXPECT_EQ(instance->state(), host::Lifecycle::Processing);
  EXPECT_EQ(readout(tiny::kBlocks), 1.0);

  instance->stopProcessing();
  EXPECT_EQ(h.lifecycle(), host::Lifecycle::Activated);
  ASSERT_TRUE(instance->startProcessing());
  instance->deactivate();  // stops processing on the way
  EXPECT_EQ(h.lifecycle(), host::Lifecycle::Created);
  EXPECT_FALSE(instance->active());

  ASSERT_TRUE(instance->activate(48000.0));
  ASSERT_TRUE(instance->startProcessing());
  instance.reset();  // from processing: stop, deactivate, destroy
  EXPECT_EQ(h.lifecycle(), host::Lifecycle::Destroyed);
  EXPECT_TRUE(h.misuse().empty());
}

TEST_F(InstanceTest, ParamsAreListedReadAndConverted) {
  EXPECT_EQ(instance->paramCount(), tiny::kParamCount);
  const auto all = instance->params();
  ASSERT_EQ(all.size(), tiny::kParamCount);
  EXPECT_STREQ(all[tiny::kLatency].name, "Latency");
  EXPECT_EQ(all[tiny::kLatency].maxValue, 1000.0);
  EXPECT_NE(all[tiny::kFaults].flags & clapabi::kParamIsReadonly, 0u);
  EXPECT_STREQ(all[tiny::kFaults].module, "Readouts");
  EXPECT_FALSE(instance->paramInfo(tiny::kParamCount));

  set(tiny::kEcho, 0.25);
  EXPECT_EQ(instance->paramValue(tiny::kEcho), 0.25);
  EXPECT_FALSE(instance->paramValue(99));

  const struct {
    std::uint32_t capacity;
    std::optional<std::string> text;
  } capacities[] = {{256, "1.500 u"}, {8, "1.500 u"}, {4, "1.5"}, {1, ""}, {0, std::nullopt}};
  for (const auto& c : capacities) {
    SCOPED_TRACE(c.capacity);
    EXPECT_EQ(instance->valueToText(tiny::kEcho, 1.5, c.capacity), c.text);
  }
  EXPECT_FALSE(instance->valueToText(99, 1.0));
  EXPECT_EQ(instance->textToValue(tiny::kLatency, "36 smp"), 36.0);
  EXPECT_FALSE(instance->textToValue(tiny::kLatency, "smp"));
  EXPECT_TRUE(h.misuse().empty());
}

TEST_F(InstanceTest, PortsLatencyAndRender) {
  const auto ins = instance->audioPorts(true);
  const auto outs = instance->audioPorts(false);
  ASSERT_EQ(ins.size(), 1u);
  ASSERT_EQ(outs.size(), 1u);
  EXPECT_STREQ(ins[0].name, "In");
  EXPECT_STREQ(outs[0].name, "Out");
  EXPECT_EQ(outs[0].channelCount, 2u);
  EXPECT_STREQ(outs[0].portType, clapabi::kPortStereo);
  EXPECT_EQ(outs[0].flags, clapabi::kAudioPortIsMain);
  EXPECT_EQ(outs[0].inPlacePair, 0u);
  EXPECT_FALSE(instance->audioPort(1, true));

  ASSERT_EQ(instance->notePortCount(true), 1u);
  EXPECT_EQ(instance->notePortCount(false), 0u);
  const auto note = instance->notePort(0, true);
  ASSERT_TRUE(note);
  EXPECT_STREQ(note->name, "Notes");
  EXPECT_EQ(note->preferredDialect, clapabi::kNoteDialectClap);
  EXPECT_FALSE(instance->notePort(0, false));

  // The latency a plug-in reports follows its activation.
  EXPECT_EQ(instance->latency(), 0u);
  set(tiny::kLatency, 36);
  EXPECT_EQ(instance->latency(), 0u);
  ASSERT_TRUE(instance->activate(48000.0));
  EXPECT_EQ(instance->latency(), 36u);

  EXPECT_EQ(instance->hasHardRealtimeRequirement(), false);
  EXPECT_TRUE(instance->setRenderMode(clapabi::kRenderOffline));
  EXPECT_FALSE(instance->setRenderMode(7));
  EXPECT_EQ(instance->extension("clap.nothing"), nullptr);
}

TEST_F(InstanceTest, GuiCallsReachThePlugin) {
  EXPECT_TRUE(instance->guiIsApiSupported(clapabi::kWindowApiX11, false));
  EXPECT_FALSE(instance->guiIsApiSupported(clapabi::kWindowApiX11, true));
  EXPECT_EQ(instance->guiPreferredApi(), std::make_pair(std::string("x11"), false));
  EXPECT_FALSE(instance->guiSize()) << "no size before create";

  ASSERT_TRUE(instance->guiCreate(clapabi::kWindowApiX11, false));
  EXPECT_EQ(instance->guiSize(), std::make_pair(400u, 300u));
  EXPECT_TRUE(instance->guiCanResize());
  const auto hints = instance->guiResizeHints();
  ASSERT_TRUE(hints);
  EXPECT_TRUE(hints->canResizeHorizontally);
  EXPECT_FALSE(hints->preserveAspectRatio);
  EXPECT_EQ(instance->guiAdjustSize(50, 700), std::make_pair(200u, 700u));
  EXPECT_TRUE(instance->guiSetSize(800, 600));
  EXPECT_FALSE(instance->guiSetSize(10, 10));
  EXPECT_EQ(instance->guiSize(), std::make_pair(800u, 600u));
  clapabi::Window parent{};
  parent.api = clapabi::kWindowApiX11;
  parent.x11 = 42;
  EXPECT_TRUE(instance->guiSetParent(parent));
  EXPECT_FALSE(instance->guiSetTransient(parent));
  EXPECT_FALSE(instance->guiSetScale(2.0));
  instance->guiSuggestTitle("title");
  EXPECT_TRUE(instance->guiShow());
  EXPECT_TRUE(instance->guiHide());
  instance->guiDestroy();
  EXPECT_FALSE(instance->guiSize());
  EXPECT_FALSE(instance->guiShow());
}

TEST_F(InstanceTest, ProcessCopiesSeparateAndInPlaceBuffers) {
  ASSERT_TRUE(instance->activate(48000.0));
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace);
    host::AudioBuffers buffers = host::AudioBuffers::stereo(100, inPlace);
    for (std::uint32_t i = 0; i < 100; ++i) {
      buffers.input(0, 0)[i] = static_cast<float>(i);
      buffers.input(0, 1)[i] = -static_cast<float>(i);
    }
    ASSERT_EQ(instance->process(buffers.process()), clapabi::kProcessContinue);
    for (std::uint32_t i = 0; i < 100; ++i) {
      ASSERT_EQ(buffers.output(0, 0)[i], static_cast<float>(i));
      ASSERT_EQ(buffers.output(0, 1)[i], -static_cast<float>(i));
    }
  }
  EXPECT_EQ(readout(tiny::kFaults), 0.0);
}

}  // namespace
