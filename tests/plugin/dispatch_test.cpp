// The process dispatch: segments at parameter and transport events, notes,
// pass-through of buffers that are not stereo, the restart rule and the
// floating-point state of the audio path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "tests/plugin/test_product.h"
#include "tools/host/audio_buffers.h"
#include "tools/host/events.h"
#include "tools/host/host.h"
#include "tools/host/streams.h"

namespace {

using testing_product::kGain;
using testing_product::kSwitch;
using testing_product::Product;

struct Fixture : ::testing::Test {
  host::Host host;
  host::InputEventList in;
  host::OutputEventList out;

  void run(Product& p, host::AudioBuffers& buffers) {
    buffers.setEvents(in.clap(), out.clap());
    p.blockOut = buffers.outputPorts() > 0 && buffers.output(0, 0).size() > 0
                     ? buffers.output(0, 0).data()
                     : nullptr;
    p.segments.clear();
    EXPECT_EQ(p.hostProcess(buffers.process()), clapabi::kProcessContinue);
  }
};

using Dispatch = Fixture;

TEST_F(Dispatch, BlockWithoutEventsIsOneCall) {
  for (std::uint32_t frames : {1u, 256u, 16384u}) {
    Product p(host.clap());
    ASSERT_TRUE(p.hostActivate(48000));
    auto buffers = host::AudioBuffers::stereo(frames);
    run(p, buffers);
    ASSERT_EQ(p.segments.size(), 1u) << frames;
    EXPECT_EQ(p.segments[0].offset, 0);
    EXPECT_EQ(p.segments[0].frames, frames);
  }
}

TEST_F(Dispatch, ParameterEventsCutSegmentsAtTheirSample) {
  struct Case {
    std::vector<std::uint32_t> times;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> segments;  // offset, frames
    std::vector<double> gains;  // the value each segment sees
  };
  const Case cases[] = {
      // At frame 0 the value is applied first and no empty segment appears.
      {{0}, {{0, 256}}, {1}},
      {{100}, {{0, 100}, {100, 156}}, {0, 1}},
      {{100, 100}, {{0, 100}, {100, 156}}, {0, 2}},
      {{10, 200}, {{0, 10}, {10, 190}, {200, 56}}, {0, 1, 2}},
      // Beyond the block end: one segment, and the value is applied after it.
      {{300}, {{0, 256}}, {0}},
  };
  for (const Case& c : cases) {
    Product p(host.clap());
    ASSERT_TRUE(p.hostActivate(48000));
    in.clear();
    double v = 0;
    for (std::uint32_t t : c.times) in.add(host::makeParamValue(t, kGain, ++v));
    auto buffers = host::AudioBuffers::stereo(256);
    run(p, buffers);
    ASSERT_EQ(p.segments.size(), c.segments.size());
    for (std::size_t i = 0; i < c.segments.size(); ++i) {
      EXPECT_EQ(p.segments[i].offset, c.segments[i].first);
      EXPECT_EQ(p.segments[i].frames, c.segments[i].second);
      EXPECT_EQ(p.segments[i].gain, c.gains[i]);
    }
    EXPECT_EQ(p.params().value(kGain), v) << "every event is applied by the end of the block";
  }
}

TEST_F(Dispatch, WhichEventsSplitABlock) {
  struct Case {
    const char* what;
    std::function<void(host::InputEventList&)> add;
    std::size_t segments;
  };
  clapabi::EventParamValue foreign = host::makeParamValue(64, kGain, 3);
  foreign.header.spaceId = 7;
  clapabi::EventParamValue unknownType = host::makeParamValue(64, kGain, 3);
  unknownType.header.type = 200;
  const Case cases[] = {
      {"note on", [](auto& l) { l.add(host::makeNoteOn(64, 0, 0, 60, 1)); }, 1},
      {"midi", [](auto& l) { l.add(host::makeMidi(64, 0, 0x90, 60, 100)); }, 1},
      {"param mod", [](auto& l) { l.add(host::makeParamMod(64, kGain, 1)); }, 2},
      {"gesture", [](auto& l) { l.add(host::makeGestureBegin(64, kGain)); }, 2},
      {"transport", [](auto& l) { l.add(host::makeTransport(64, {})); }, 2},
      {"other space", [&](auto& l) { l.add(foreign); }, 2},
      {"unknown type", [&](auto& l) { l.add(unknownType); }, 2},
      {"unknown id", [](auto& l) { l.add(host::makeParamValue(64, 999, 1)); }, 2},
  };
  for (const Case& c : cases) {
    Product p(host.clap());
    ASSERT_TRUE(p.hostActivate(48000));
    in.clear();
    c.add(in);
    auto buffers = host::AudioBuffers::stereo(128);
    run(p, buffers);
    EXPECT_EQ(p.segments.size(), c.segments) << c.what;
    EXPECT_EQ(p.params().value(kGain), 0) << c.what << " changes no parameter";
  }
}

TEST_F(Dispatch, InPlaceAndSeparateBuffersBothProcess) {
  for (bool inPlace : {false, true}) {
    Product p(host.clap());
    ASSERT_TRUE(p.hostActivate(44100));
    auto buffers = host::AudioBuffers::stereo(64, inPlace);
    for (std::size_t i = 0; i < 64; ++i) {
      buffers.input(0, 0)[i] = static_cast<float>(i);
      buffers.input(0, 1)[i] = -static_cast<float>(i);
    }
    run(p, buffers);
    ASSERT_EQ(p.segments.size(), 1u);
    EXPECT_EQ(p.segments[0].inPlace, inPlace);
    EXPECT_EQ(buffers.output(0, 0)[63], 126.0f);
    EXPECT_EQ(buffers.output(0, 1)[10], -20.0f);
  }
}

TEST_F(Dispatch, BuffersThatAreNotStereoPassThrough) {
  struct Case {
    std::vector<std::uint32_t> ins, outs;
  };
  const Case cases[] = {
      {{2}, {1}}, {{1}, {1}}, {{1}, {2}}, {{3}, {3}}, {{}, {2}}, {{2}, {}}, {{2, 2}, {1, 2}},
  };
  for (const Case& c : cases) {
    Product p(host.clap());
    ASSERT_TRUE(p.hostActivate(48000));
    host::AudioBuffers buffers(c.ins, c.outs, 32);
    for (std::size_t port = 0; port < c.ins.size(); ++port)
      for (std::size_t ch = 0; ch < c.ins[port]; ++ch)
        for (std::size_t i = 0; i < 32; ++i)
          buffers.input(port, ch)[i] = static_cast<float>(100 * port + 10 * ch) + 0.5f;
    buffers.fillOutputs(-7);
    in.clear();
    in.add(host::makeParamValue(5, kGain, 4));
    run(p, buffers);
    EXPECT_TRUE(p.segments.empty());
    EXPECT_EQ(p.params().value(kGain), 4) << "parameter events still apply";
    for (std::size_t port = 0; port < c.outs.size(); ++port) {
      for (std::size_t ch = 0; ch < c.outs[port]; ++ch) {
        const bool hasSource = port < c.ins.size() && ch < c.ins[port];
        const float want = hasSource ? static_cast<float>(100 * port + 10 * ch) + 0.5f : 0.0f;
        EXPECT_EQ(buffers.output(port, ch)[31], want) << port << "/" << ch;
      }
    }
  }
}

TEST_F(Dispatch, TransportDefaultsAndRules) {
  Product p(host.clap());
  ASSERT_TRUE(p.hostActivate(48000));
  auto buffers = host::AudioBuffers::stereo(480);

  run(p, buffers);
  EXPECT_FALSE(p.segments[0].transport.playing);
  EXPECT_EQ(p.segments[0].transport.tempo, 120);
  EXPECT_EQ(p.segments[0].transport.timeSigNumerator, 4u);
  EXPECT_EQ(p.segments[0].transport.timeSigDenominator, 4u);

  // A tempo of 0 and a denominator of 0 leave the defaults.
  host::TransportPosition odd;
  odd.tempo = 0.0;
  odd.numerator = 3;
  odd.denominator = 0;
  buffers.setTransport(host::makeTransport(0, odd));
  run(p, buffers);
  EXPECT_EQ(p.segments[0].transport.tempo, 120);
  EXPECT_EQ(p.segments[0].transport.timeSigNumerator, 4u);
  EXPECT_EQ(p.segments[0].transport.timeSigDenominator, 4u);

  // Playing at 150 bpm from beat 8: each segment starts at its own beat.
  host::TransportPosition playing;
  playing.playing = true;
  playing.tempo = 150.0;
  playing.beats = 8.0;
  playing.barStartBeats = 8.0;
  playing.numerator = 7;
  playing.denominator = 8;
  buffers.setTransport(host::makeTransport(0, playing));
  in.clear();
  in.add(host::makeParamValue(240, kGain, 1));
  run(p, buffers);
  ASSERT_EQ(p.segments.size(), 2u);
  EXPECT_TRUE(p.segments[0].transport.playing);
  EXPECT_DOUBLE_EQ(p.segments[0].transport.position, 8.0);
  EXPECT_DOUBLE_EQ(p.segments[1].transport.position, 8.0 + 150.0 * 240 / (60.0 * 48000));
  EXPECT_DOUBLE_EQ(p.segments[1].transport.barStart, 8.0);
  EXPECT_EQ(p.segments[1].transport.timeSigNumerator, 7u);

  // A transport event inside the block starts over from its own time.
  host::TransportPosition later = playing;
  later.beats = 100.0;
  in.clear();
  in.add(host::makeTransport(120, later));
  run(p, buffers);
  ASSERT_EQ(p.segments.size(), 2u);
  EXPECT_DOUBLE_EQ(p.segments[1].transport.position, 100.0);
  buffers.clearTransport();
}

TEST_F(Dispatch, NotesReachNoteEffectsInTimeOrder) {
  Product p(host.clap(), kit::PluginKind::NoteEffect);
  ASSERT_TRUE(p.hostActivate(48000));
  in.clear();
  in.add(host::makeNoteOn(50, 0, 1, 64, 1.5));          // velocity clamped to 1
  in.add(host::makeNoteOn(10, -1, 2, 60, 0.5, 7));      // any port
  in.add(host::makeNoteOn(10, 1, 2, 61, 0.5));          // another port: not ours
  in.add(host::makeMidi(10, 0, 0x93, 0xC5, 0x40));      // key and velocity masked
  in.add(host::makeMidi(70, 0, 0x90, 62, 0));           // note on at velocity 0 is an off
  in.add(host::makeMidi(70, 0, 0xB0, 1, 1));            // a controller: no note
  in.add(host::makeNoteOff(500, 0, 0, 65, 0.25));       // beyond the block: last frame
  in.add(host::makeParamValue(60, kGain, 1));
  auto buffers = host::AudioBuffers::stereo(128);
  run(p, buffers);
  ASSERT_EQ(p.segments.size(), 2u);
  const auto& first = p.segments[0].notes;
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].key, 60);
  EXPECT_EQ(first[0].noteId, 7);
  EXPECT_EQ(first[0].time, 10u);
  EXPECT_EQ(first[1].key, 0x45);
  EXPECT_EQ(first[1].channel, 3);
  EXPECT_FLOAT_EQ(first[1].velocity, 64.0f / 127.0f);
  EXPECT_EQ(first[2].key, 64);
  EXPECT_EQ(first[2].velocity, 1.0f);
  const auto& second = p.segments[1].notes;
  ASSERT_EQ(second.size(), 2u);
  EXPECT_FALSE(second[0].on);
  EXPECT_EQ(second[0].time, 10u) << "times are relative to the segment start";
  EXPECT_EQ(second[1].time, 127u - 60u);
  EXPECT_FALSE(second[1].on);
}

TEST_F(Dispatch, EffectsGetNoNotesAndExtraNotesAreCounted) {
  Product effect(host.clap());
  ASSERT_TRUE(effect.hostActivate(48000));
  in.clear();
  in.add(host::makeNoteOn(0, 0, 0, 60, 1));
  auto buffers = host::AudioBuffers::stereo(64);
  run(effect, buffers);
  EXPECT_TRUE(effect.segments[0].notes.empty());

  Product synth(host.clap(), kit::PluginKind::Instrument);
  ASSERT_TRUE(synth.hostActivate(48000));
  in.clear();
  for (int i = 0; i < 1030; ++i) in.add(host::makeNoteOn(0, 0, 0, 60, 1));
  host::AudioBuffers synthOut({}, {2}, 64);
  synthOut.fillOutputs(5);
  run(synth, synthOut);
  EXPECT_EQ(synth.segments[0].notes.size(), kit::Plugin::kMaxNotes);
  EXPECT_EQ(synth.droppedNotes(), 6u);
  EXPECT_TRUE(synth.segments[0].inPlace) << "an instrument reads its cleared output";
  EXPECT_EQ(synthOut.output(0, 0)[0], 0.0f) << "output cleared before process";
}

TEST_F(Dispatch, SidechainOnlyWhenTheProductHasOne) {
  struct Case {
    bool product;
    std::vector<std::uint32_t> ins;
    bool seen, mono;
  };
  const Case cases[] = {
      {true, {2, 2}, true, false}, {true, {2, 1}, true, true}, {true, {2}, false, false},
      {false, {2, 2}, false, false}, {true, {2, 0}, false, false},
  };
  for (const Case& c : cases) {
    Product p(host.clap(), kit::PluginKind::Effect, c.product);
    ASSERT_TRUE(p.hostActivate(48000));
    host::AudioBuffers buffers(c.ins, {2}, 16);
    in.clear();
    run(p, buffers);
    ASSERT_EQ(p.segments.size(), 1u);
    EXPECT_EQ(p.segments[0].hasSidechain, c.seen);
    EXPECT_EQ(p.segments[0].sidechainMono, c.mono);
  }
}

TEST_F(Dispatch, RestartIsAskedOncePerActivation) {
  Product p(host.clap());
  ASSERT_TRUE(p.hostActivate(48000));
  EXPECT_EQ(p.reportedLatency(), 0u);
  auto buffers = host::AudioBuffers::stereo(64);
  in.clear();
  in.add(host::makeParamValue(3, kSwitch, 1));
  run(p, buffers);
  in.clear();
  for (int i = 0; i < 5; ++i) run(p, buffers);
  EXPECT_EQ(host.requests().restart, 1);
  EXPECT_EQ(p.reportedLatency(), 0u) << "the host hears the new latency only at activation";

  const int toldBefore = host.latencyChanged();
  ASSERT_TRUE(p.hostActivate(48000));
  EXPECT_EQ(p.reportedLatency(), 12u);
  EXPECT_EQ(host.latencyChanged(), toldBefore + 1);
  run(p, buffers);
  EXPECT_EQ(host.requests().restart, 1);

  // Switching back asks again, once.
  in.add(host::makeParamValue(0, kSwitch, 0));
  run(p, buffers);
  run(p, buffers);
  EXPECT_EQ(host.requests().restart, 2);
}

TEST_F(Dispatch, LatencyIsToldOnlyWhenItChanges) {
  Product p(host.clap());
  ASSERT_TRUE(p.hostActivate(48000));
  ASSERT_TRUE(p.hostActivate(44100));
  EXPECT_EQ(host.latencyChanged(), 0) << "no latency before, none now: nothing to tell";

  p.params().setValue(kSwitch, 1);
  ASSERT_TRUE(p.hostActivate(48000));
  ASSERT_TRUE(p.hostActivate(48000));
  EXPECT_EQ(host.latencyChanged(), 1);
  p.params().setValue(kSwitch, 0);
  ASSERT_TRUE(p.hostActivate(48000));
  EXPECT_EQ(host.latencyChanged(), 2);
}

// Some hosts answer the latency notice by deactivating and activating the
// plug-in again from inside it.
TEST_F(Dispatch, HostThatActivatesAgainInsideTheNoticeIsServed) {
  for (bool latencyOn : {false, true}) {
    host::Host h;
    Product p(h.clap());
    const clapabi::Plugin* plugin = p.clapPlugin();
    int depth = 0, deepest = 0;
    h.setOnLatencyChanged([&] {
      ++depth;
      deepest = std::max(deepest, depth);
      if (depth < 8) {
        plugin->deactivate(plugin);
        EXPECT_TRUE(plugin->activate(plugin, 48000, 1, 512));
      }
      --depth;
    });
    p.params().setValue(kSwitch, latencyOn ? 1 : 0);
    ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 512));
    EXPECT_EQ(h.latencyChanged(), latencyOn ? 1 : 0) << latencyOn;
    EXPECT_EQ(deepest, latencyOn ? 1 : 0) << "the nested activation tells nothing new";
    EXPECT_EQ(p.reportedLatency(), latencyOn ? 12u : 0u);
    EXPECT_EQ(p.activatedAt.size(), latencyOn ? 2u : 1u);
  }
}

TEST_F(Dispatch, FlushWhileStoppedAsksForTheRestartOnce) {
  Product p(host.clap());
  in.clear();
  in.add(host::makeParamValue(0, kSwitch, 1));
  p.hostParamsFlush(in.clap(), out.clap());
  EXPECT_EQ(host.requests().restart, 0) << "not active: the next activation reports it anyway";

  p.params().setValue(kSwitch, 0);
  ASSERT_TRUE(p.hostActivate(48000));
  p.hostParamsFlush(in.clap(), out.clap());
  p.hostParamsFlush(in.clap(), out.clap());
  EXPECT_EQ(host.requests().restart, 1);
  auto buffers = host::AudioBuffers::stereo(64);
  in.clear();
  run(p, buffers);
  EXPECT_EQ(host.requests().restart, 1) << "one request per activation, flush or process";

  ASSERT_TRUE(p.hostActivate(48000));
  EXPECT_EQ(p.reportedLatency(), 12u);
  p.clapPlugin()->deactivate(p.clapPlugin());
  in.add(host::makeParamValue(0, kSwitch, 0));
  p.hostParamsFlush(in.clap(), out.clap());
  EXPECT_EQ(host.requests().restart, 1) << "deactivated: nothing to restart";
}

TEST_F(Dispatch, AStateLoadedWhileActiveAsksForTheRestartAtOnce) {
  const auto load = [](Product& p, const char* text) {
    host::MemoryInputStream stream(text);
    return p.loadFromStream(stream.clap());
  };
  Product p(host.clap());
  ASSERT_TRUE(load(p, "kit-state 1\nswitch=1\n"));
  EXPECT_EQ(host.requests().restart, 0) << "not active: the next activation reports it anyway";

  ASSERT_TRUE(load(p, "kit-state 1\nswitch=0\n"));
  ASSERT_TRUE(p.hostActivate(48000));
  ASSERT_TRUE(load(p, "kit-state 1\nswitch=0\n"));
  EXPECT_EQ(host.requests().restart, 0) << "the same latency: nothing to restart";
  ASSERT_TRUE(load(p, "kit-state 1\nswitch=1\n"));
  EXPECT_EQ(host.requests().restart, 1) << "without a block in between";
  auto buffers = host::AudioBuffers::stereo(64);
  in.clear();
  run(p, buffers);
  EXPECT_EQ(host.requests().restart, 1) << "once per activation";
}

TEST_F(Dispatch, ActivationRefusesRatesThatCannotBeUsed) {
  Product p(host.clap());
  for (double rate : {0.0, -44100.0, std::nan(""), double(INFINITY)}) EXPECT_FALSE(p.hostActivate(rate));
  EXPECT_TRUE(p.activatedAt.empty());
  for (double rate : {1000.0, 44100.0, 768000.0}) EXPECT_TRUE(p.hostActivate(rate));
  EXPECT_EQ(p.activatedAt.size(), 3u);
}

#if defined(__x86_64__)
TEST_F(Dispatch, DenormalsAreFlushedInsideAndRestoredAfter) {
  Product p(host.clap());
  ASSERT_TRUE(p.hostActivate(48000));
  const unsigned before = _mm_getcsr();
  auto buffers = host::AudioBuffers::stereo(32);
  run(p, buffers);
  ASSERT_EQ(p.segments.size(), 1u);
  EXPECT_EQ(p.segments[0].mxcsr & 0x8040u, 0x8040u);
  EXPECT_EQ(_mm_getcsr(), before);

  // The pass-through path restores it as well.
  host::AudioBuffers mono({1}, {1}, 32);
  run(p, mono);
  EXPECT_EQ(_mm_getcsr(), before);
}
#endif

TEST_F(Dispatch, EditorEventsReachTheHostAtTheNextBlock) {
  Product p(host.clap());
  ASSERT_TRUE(p.hostActivate(48000));
  p.beginEdit(kGain);
  p.performEdit(kGain, 30);  // clamped to 24
  p.endEdit(kGain);
  EXPECT_EQ(host.params().flushRequests, 3);
  auto buffers = host::AudioBuffers::stereo(32);
  out.clear();
  run(p, buffers);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_TRUE(out.problems().empty());
  const auto begin = out.as<clapabi::EventParamGesture>(0);
  ASSERT_TRUE(begin);
  EXPECT_EQ(begin->header.type, clapabi::kEventParamGestureBegin);
  EXPECT_EQ(begin->header.size, 20u);
  const auto value = out.as<clapabi::EventParamValue>(1);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->header.size, 56u);
  EXPECT_EQ(value->header.time, 0u);
  EXPECT_EQ(value->header.flags, 0u);
  EXPECT_EQ(value->paramId, static_cast<clapabi::Id>(kGain));
  EXPECT_EQ(value->value, 24.0);
  EXPECT_EQ(value->cookie, nullptr);
  EXPECT_EQ(value->noteId, -1);
  EXPECT_EQ(value->portIndex, -1);
  EXPECT_EQ(value->channel, -1);
  EXPECT_EQ(value->key, -1);
  EXPECT_EQ(out.as<clapabi::EventParamGesture>(2)->header.type, clapabi::kEventParamGestureEnd);

  out.clear();
  run(p, buffers);
  EXPECT_TRUE(out.empty()) << "each event is handed over once";
}

TEST_F(Dispatch, AFullQueueDropsEventsButKeepsValues) {
  Product p(host.clap());
  for (int i = 0; i < 600; ++i) p.performEdit(kGain, i % 20);
  EXPECT_EQ(p.params().value(kGain), 599 % 20);
  host::OutputEventList list;
  p.hostParamsFlush(nullptr, list.clap());
  EXPECT_EQ(list.size(), kit::HostEventQueue::kSlots - 1);
}

TEST_F(Dispatch, FlushAppliesHostValuesAndDrains) {
  Product p(host.clap());
  in.clear();
  in.add(host::makeParamValue(0, kGain, -6));
  in.add(host::makeParamValue(0, 77, 1));
  in.add(host::makeNoteOn(0, 0, 0, 1, 1));
  p.performEdit(kSwitch, 1);
  out.clear();
  p.hostParamsFlush(in.clap(), out.clap());
  EXPECT_EQ(p.params().value(kGain), -6);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out.as<clapabi::EventParamValue>(0)->paramId, static_cast<clapabi::Id>(kSwitch));
}

}  // namespace
