// The component's buses as a host negotiates them: one stereo input and one
// stereo output, other arrangements refused, 32-bit samples only.
#include <gtest/gtest.h>

#include "tests/vst3/vexa_suite.h"
#include "vst3abi/utf16.h"

namespace vst3_test {
namespace {

using namespace vst3abi;
namespace spk = vst3abi::speaker;

struct BusesTest : VexaSuite<> {
  void SetUp() override {
    plugin = create();
    ASSERT_NE(plugin, nullptr);
  }
  std::unique_ptr<vst3host::Plugin> plugin;
};

TEST_F(BusesTest, OneStereoMainBusEachWayAndNoEventBuses) {
  IComponent* c = plugin->component();
  EXPECT_EQ(c->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(c->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(c->getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(c->getBusCount(kEvent, kOutput), 0);
  EXPECT_EQ(c->getBusCount(7, kInput), 0);
  for (const BusDirection dir : {kInput, kOutput}) {
    BusInfo info{};
    ASSERT_EQ(c->getBusInfo(kAudio, dir, 0, info), kResultOk);
    EXPECT_EQ(info.mediaType, kAudio);
    EXPECT_EQ(info.direction, dir);
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(utf8FromUtf16(info.name), dir == kInput ? "Input" : "Output");
    EXPECT_EQ(info.busType, kMain);
    EXPECT_EQ(info.flags, BusInfo::kDefaultActive);
    EXPECT_EQ(c->getBusInfo(kAudio, dir, 1, info), kInvalidArgument);
    EXPECT_EQ(c->getBusInfo(kAudio, dir, -1, info), kInvalidArgument);
    EXPECT_EQ(c->getBusInfo(kEvent, dir, 0, info), kInvalidArgument);
    EXPECT_EQ(c->activateBus(kAudio, dir, 0, 1), kResultOk);
    EXPECT_EQ(c->activateBus(kAudio, dir, 1, 1), kInvalidArgument);
    EXPECT_EQ(c->activateBus(kEvent, dir, 0, 1), kInvalidArgument);
  }
  RoutingInfo in{kAudio, 0, 1};
  RoutingInfo out{};
  ASSERT_EQ(c->getRoutingInfo(in, out), kResultOk);
  EXPECT_EQ(out.mediaType, kAudio);
  EXPECT_EQ(out.busIndex, 0);
  EXPECT_EQ(out.channel, 1);
  in.channel = 2;
  EXPECT_EQ(c->getRoutingInfo(in, out), kResultFalse);
  EXPECT_EQ(c->setIoMode(kAdvanced), kResultOk);
}

TEST_F(BusesTest, OnlyStereoInAndStereoOutAreAccepted) {
  IAudioProcessor* p = plugin->processor();
  struct Case {
    const char* name;
    std::vector<SpeakerArrangement> ins;
    std::vector<SpeakerArrangement> outs;
    tresult expected;
  };
  const SpeakerArrangement surround = (1ull << 6) - 1;  // 5.1
  const Case cases[] = {
      {"stereo to stereo", {spk::kStereo}, {spk::kStereo}, kResultTrue},
      {"mono to mono", {spk::kMono}, {spk::kMono}, kResultFalse},
      {"mono to stereo", {spk::kMono}, {spk::kStereo}, kResultFalse},
      {"stereo to mono", {spk::kStereo}, {spk::kMono}, kResultFalse},
      {"5.1", {surround}, {surround}, kResultFalse},
      {"nothing", {}, {}, kResultFalse},
      {"no input", {}, {spk::kStereo}, kResultFalse},
      {"a sidechain too", {spk::kStereo, spk::kStereo}, {spk::kStereo}, kResultFalse},
      {"empty arrangements", {spk::kEmpty}, {spk::kEmpty}, kResultFalse},
  };
  for (const Case& k : cases) {
    std::vector<SpeakerArrangement> ins = k.ins, outs = k.outs;
    EXPECT_EQ(p->setBusArrangements(ins.data(), static_cast<int32>(ins.size()), outs.data(),
                                    static_cast<int32>(outs.size())),
              k.expected)
        << k.name;
    // A refusal leaves what the plug-in offers.
    for (const BusDirection dir : {kInput, kOutput}) {
      SpeakerArrangement arr = 0;
      ASSERT_EQ(p->getBusArrangement(dir, 0, arr), kResultOk);
      EXPECT_EQ(arr, spk::kStereo) << k.name;
    }
  }
  EXPECT_EQ(p->setBusArrangements(nullptr, 1, nullptr, 1), kResultFalse);
  EXPECT_EQ(p->setBusArrangements(nullptr, -1, nullptr, 1), kInvalidArgument);
  SpeakerArrangement arr = 0;
  EXPECT_EQ(p->getBusArrangement(kInput, 1, arr), kInvalidArgument);
  EXPECT_EQ(p->getBusArrangement(5, 0, arr), kInvalidArgument);
}

TEST_F(BusesTest, ThirtyTwoBitSamplesOnly) {
  IAudioProcessor* p = plugin->processor();
  EXPECT_EQ(p->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(p->canProcessSampleSize(kSample64), kResultFalse);
  EXPECT_EQ(p->canProcessSampleSize(9), kResultFalse);
  ProcessSetup setup{kRealtime, kSample64, 512, 48000};
  EXPECT_EQ(p->setupProcessing(setup), kResultFalse);
  EXPECT_EQ(p->getTailSamples(), kNoTail);
}

}  // namespace
}  // namespace vst3_test
