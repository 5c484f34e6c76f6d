#include <gtest/gtest.h>

#include <set>

#include "tools/host/audio_buffers.h"

namespace {

struct LayoutCase {
  const char* what;
  std::vector<std::uint32_t> ins, outs;
  bool inPlace;
};

TEST(AudioBuffers, EveryLayoutGetsItsOwnOrSharedMemoryAsAsked) {
  const LayoutCase cases[] = {
      {"stereo", {2}, {2}, false},
      {"stereo in place", {2}, {2}, true},
      {"mono to stereo in place", {1}, {2}, true},
      {"sidechain", {2, 2}, {2}, false},
      {"many ports in place", {2, 1}, {1, 3, 2}, true},
      {"instrument", {}, {2}, false},
      {"empty port", {0}, {2}, true},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    host::AudioBuffers b(c.ins, c.outs, 64, c.inPlace);
    const clapabi::Process& p = b.process();
    ASSERT_EQ(p.audioInputsCount, c.ins.size());
    ASSERT_EQ(p.audioOutputsCount, c.outs.size());
    EXPECT_EQ(p.framesCount, 64u);
    EXPECT_NE(p.inEvents, nullptr);
    EXPECT_NE(p.outEvents, nullptr);
    EXPECT_EQ(p.inEvents->size(p.inEvents), 0u);
    EXPECT_EQ(p.transport, nullptr);
    std::set<const float*> seen;
    for (std::size_t port = 0; port < c.ins.size(); ++port) {
      ASSERT_EQ(p.audioInputs[port].channelCount, c.ins[port]);
      EXPECT_EQ(p.audioInputs[port].data64, nullptr);
      for (std::size_t ch = 0; ch < c.ins[port]; ++ch) {
        EXPECT_EQ(p.audioInputs[port].data32[ch], b.input(port, ch).data());
        EXPECT_TRUE(seen.insert(p.audioInputs[port].data32[ch]).second);
      }
    }
    for (std::size_t port = 0; port < c.outs.size(); ++port) {
      ASSERT_EQ(p.audioOutputs[port].channelCount, c.outs[port]);
      for (std::size_t ch = 0; ch < c.outs[port]; ++ch) {
        const float* out = p.audioOutputs[port].data32[ch];
        EXPECT_EQ(out, b.output(port, ch).data());
        const bool shared = c.inPlace && port < c.ins.size() && ch < c.ins[port];
        EXPECT_EQ(b.inPlace(port, ch), shared);
        // Shared memory is the input's; every other channel is its own.
        EXPECT_EQ(seen.insert(out).second, !shared) << port << "/" << ch;
      }
    }
  }
}

TEST(AudioBuffers, FrameCountsFromOneTo16384) {
  for (std::uint32_t frames : {1u, 2u, 16384u}) {
    host::AudioBuffers b = host::AudioBuffers::stereo(frames);
    EXPECT_EQ(b.frames(), frames);
    b.output(0, 1)[frames - 1] = 1.0f;  // the last sample is there
  }
  for (std::uint32_t frames : {0u, 16385u})
    EXPECT_THROW(host::AudioBuffers::stereo(frames), std::invalid_argument) << frames;

  host::AudioBuffers b = host::AudioBuffers::stereo(256);
  b.setFrames(100);
  EXPECT_EQ(b.process().framesCount, 100u);
  EXPECT_EQ(b.input(0, 0).size(), 100u);
  b.setFrames(0);
  EXPECT_THROW(b.setFrames(257), std::invalid_argument);
}

TEST(AudioBuffers, InPlaceWritesShowOnBothSidesAndFillReachesEveryOutput) {
  host::AudioBuffers b({2}, {3}, 8, true);
  b.input(0, 1)[3] = 0.5f;
  EXPECT_EQ(b.output(0, 1)[3], 0.5f);
  b.fillOutputs(-1.0f);
  for (std::size_t ch = 0; ch < 3; ++ch)
    for (float x : b.output(0, ch)) EXPECT_EQ(x, -1.0f);
  EXPECT_EQ(b.input(0, 0)[0], -1.0f) << "shared with output 0";
}

TEST(AudioBuffers, TransportAndEventListsAreTheOnesSet) {
  host::AudioBuffers b = host::AudioBuffers::stereo(16);
  host::TransportPosition wanted;
  wanted.tempo = 140.0;
  b.setTransport(host::makeTransport(0, wanted));
  ASSERT_NE(b.process().transport, nullptr);
  EXPECT_EQ(b.process().transport->tempo, 140.0);
  b.clearTransport();
  EXPECT_EQ(b.process().transport, nullptr);

  host::InputEventList in;
  in.add(host::makeParamValue(0, 1, 1.0));
  host::OutputEventList out;
  b.setEvents(in.clap(), out.clap());
  EXPECT_EQ(b.process().inEvents, in.clap());
  EXPECT_EQ(b.process().outEvents, out.clap());
  b.setEvents(nullptr, nullptr);
  EXPECT_EQ(b.process().inEvents->size(b.process().inEvents), 0u);
}

}  // namespace
