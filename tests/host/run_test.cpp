#include <gtest/gtest.h>

#include <numeric>

#include "tests/host/tiny_fixture.h"
#include "tools/host/run.h"

namespace {

using tiny::Fixture;
using RunTest = Fixture;

host::Signal ramp(std::size_t frames, std::size_t channels) {
  host::Signal s(channels, std::vector<float>(frames));
  for (std::size_t c = 0; c < channels; ++c)
    for (std::size_t i = 0; i < frames; ++i) s[c][i] = static_cast<float>(c * 10000 + i);
  return s;
}

struct BlockCase {
  const char* what;
  std::uint32_t blockSize;
  std::vector<std::uint32_t> pattern;
  bool inPlace;
  double blocks;  // process calls for 1000 frames
};

// Events at absolute times reach the block they fall in at block-relative
// times: the plug-in adds each Echo value to output channel 0 at the sample
// it sees, and pushes the event back, which comes out at absolute times.
TEST_F(RunTest, EventsLandAtTheirAbsoluteSampleInEveryBlockLayout) {
  const BlockCase cases[] = {
      {"256", 256, {}, false, 4},
      {"256 in place", 256, {}, true, 4},
      {"one frame", 1, {}, false, 1000},
      {"whole signal", 1000, {}, false, 1},
      {"larger than the signal", 4096, {}, true, 1},
      {"varying sizes", 0, {100, 37, 256}, false, 9},
  };
  const std::uint32_t times[] = {0, 99, 100, 136, 137, 255, 256, 511, 999};
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    host::Host fresh;
    auto plugin = host::Instance::create(*module, fresh, tiny::kCopyId, error);
    ASSERT_TRUE(plugin) << error;

    host::InputEventList events;
    for (std::uint32_t t : times) events.add(host::makeParamValue(t, tiny::kEcho, 0.5));
    events.add(host::makeParamValue(1000, tiny::kEcho, 0.5));  // past the end: not sent
    host::RunOptions options;
    options.blockSize = c.blockSize;
    options.blockPattern = c.pattern;
    options.inPlace = c.inPlace;
    const host::Signal input = ramp(1000, 2);
    const host::RunResult result = host::process(*plugin, input, events, options);

    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.outputs.size(), 1u);
    host::Signal expected = input;
    for (std::uint32_t t : times) expected[0][t] += 0.5f;
    EXPECT_EQ(result.outputs[0], expected);

    const auto echoed = result.events.all<clapabi::EventParamValue>(clapabi::kEventParamValue);
    ASSERT_EQ(echoed.size(), std::size(times));
    for (std::size_t i = 0; i < echoed.size(); ++i) EXPECT_EQ(echoed[i].header.time, times[i]);
    EXPECT_EQ(plugin->paramValue(tiny::kFaults), 0.0) << "an event outside its block";
    EXPECT_EQ(plugin->paramValue(tiny::kBlocks), c.blocks);
    EXPECT_EQ(result.statuses.size(), static_cast<std::size_t>(c.blocks));
    EXPECT_TRUE(result.eventProblems.empty());
  }
}

TEST_F(RunTest, PortsAndChannelsFollowTheSignalAndOptions) {
  // Two input ports; one output port of three channels: the third has no
  // input to copy and stays silent.
  const std::vector<host::Signal> inputs = {ramp(300, 2), ramp(300, 1)};
  host::RunOptions options;
  options.blockSize = 128;
  options.outputChannels = {3};
  const auto result = host::process(*instance, inputs, {}, options);
  ASSERT_EQ(result.outputs.size(), 1u);
  ASSERT_EQ(result.outputs[0].size(), 3u);
  EXPECT_EQ(result.outputs[0][0], inputs[0][0]);
  EXPECT_EQ(result.outputs[0][1], inputs[0][1]);
  EXPECT_EQ(result.outputs[0][2], std::vector<float>(300, 0.0f));
  EXPECT_EQ(instance->sampleRate(), 48000.0) << "activated on the way";
  EXPECT_EQ(instance->maxFrames(), 128u);

  EXPECT_THROW(host::process(*instance, host::Signal{std::vector<float>(10), std::vector<float>(9)}),
               std::invalid_argument);
  options.blockSize = 0;
  EXPECT_THROW(host::process(*instance, ramp(10, 2), {}, options), std::invalid_argument);
  options.blockSize = 4096;
  EXPECT_THROW(host::process(*instance, ramp(1000, 2), {}, options), std::invalid_argument)
      << "blocks beyond the activation's maximum";

  const double blocks = *instance->paramValue(tiny::kBlocks);
  const auto empty = host::process(*instance, ramp(0, 2));
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(*instance->paramValue(tiny::kBlocks), blocks);
}

TEST_F(RunTest, PlayingTransportMovesOnWithEachBlock) {
  host::TransportPosition wanted;
  wanted.playing = true;
  wanted.tempo = 120.0;
  wanted.beats = 4.0;
  host::RunOptions options;
  options.blockSize = 12000;
  options.transport = host::makeTransport(0, wanted);
  ASSERT_TRUE(instance->activate(48000.0, 1, 16384));
  host::process(*instance, ramp(48000, 2), {}, options);
  // The last block starts at 36000 frames = 0.75 s = 1.5 beats at 120.
  EXPECT_DOUBLE_EQ(readout(tiny::kBeats), 5.5);

  wanted.playing = false;
  options.transport = host::makeTransport(0, wanted);
  host::process(*instance, ramp(48000, 2), {}, options);
  EXPECT_DOUBLE_EQ(readout(tiny::kBeats), 4.0);
  options.transport.reset();
  host::process(*instance, ramp(100, 2), {}, options);
  EXPECT_EQ(readout(tiny::kBeats), -1.0);
}

TEST_F(RunTest, RefusedOutputEventsAreCountedOnBothSides) {
  host::InputEventList events;
  for (std::uint32_t t : {10u, 300u, 700u}) events.add(host::makeParamValue(t, tiny::kEcho, 1.0));
  host::RunOptions options;
  options.refuseOutputEvents = true;
  const auto result = host::process(*instance, ramp(1000, 2), events, options);
  EXPECT_TRUE(result.events.empty());
  EXPECT_EQ(result.refusedEvents, 3u);
  EXPECT_EQ(readout(tiny::kRefused), 3.0);
}

}  // namespace
