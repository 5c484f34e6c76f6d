// The adaptor's generic paths, through the probe module: a CLAP plug-in of
// the tests' own behind the same VST 3 face, which records what reaches it
// and asks its host for what Vexa never asks.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <filesystem>

#include "kit/base/utf8_path.h"
#include "tests/support/temp_folder.h"
#include "tests/vst3/probe_state.h"
#include "tools/vst3host/audio_block.h"
#include "tools/vst3host/bundle.h"
#include "tools/vst3host/plugin.h"
#include "vst3abi/utf16.h"

namespace vst3_test {
namespace {

using namespace vst3abi;
namespace spk = vst3abi::speaker;
using probe_module::kBypass;
using probe_module::kGain;
using probe_module::kMeter;
using probe_module::kMode;

constexpr Id kProbeClass = makeId(0x988269D9, 0x479F5663, 0xAACA37EB, 0xA2453EC1);

struct ProbeTest : ::testing::Test {
  static void SetUpTestSuite() {
    std::string error;
    bundle = vst3host::Bundle::load(KIT_PROBE_BUNDLE, error).release();
    ASSERT_NE(bundle, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete bundle;
    bundle = nullptr;
  }
  void SetUp() override {
    std::string error;
    plugin = vst3host::Plugin::create(*bundle, kProbeClass, host, error);
    ASSERT_NE(plugin, nullptr) << error;
    auto get = reinterpret_cast<probe_module::StateFunction>(bundle->symbol(probe_module::kStateFunction));
    ASSERT_NE(get, nullptr);
    state = get();
  }
  template <class T>
  const T* hostExtension(const char* id) {
    return static_cast<const T*>(state->host->getExtension(state->host, id));
  }
  void start(int32 maxBlock, int32 mode = kRealtime) {
    ASSERT_EQ(plugin->setup(48000, maxBlock, mode), kResultOk);
    ASSERT_EQ(plugin->activate(), kResultOk);
    ASSERT_EQ(plugin->startProcessing(), kResultOk);
  }
  // The latest value events the probe received, as (time, id, value).
  std::vector<probe_module::Event> received() {
    auto out = state->events;
    state->events.clear();
    return out;
  }

  static inline vst3host::Bundle* bundle = nullptr;
  vst3host::Host host;
  std::unique_ptr<vst3host::Plugin> plugin;
  probe_module::State* state = nullptr;
};

bool sameEvent(const probe_module::Event& a, const probe_module::Event& b) {
  return a.time == b.time && a.id == b.id && a.value == b.value;
}

TEST_F(ProbeTest, TheClassComesFromTheClapDescriptor) {
  const auto classes = bundle->classes();
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(vst3host::idText(classes[0].cid), "988269D9479F5663AACA37EBA2453EC1");
  EXPECT_EQ(classes[0].name, "Probe");
  EXPECT_EQ(classes[0].vendor, "Tests");
  EXPECT_EQ(classes[0].version, "0.0.1");
  EXPECT_EQ(classes[0].subCategories, "Fx|Delay");
}

TEST_F(ProbeTest, BusesFollowThePortsAMonoSideChainIncluded) {
  IComponent* c = plugin->component();
  ASSERT_EQ(c->getBusCount(kAudio, kInput), 2);
  BusInfo side{};
  ASSERT_EQ(c->getBusInfo(kAudio, kInput, 1, side), kResultOk);
  EXPECT_EQ(utf8FromUtf16(side.name), "Side");
  EXPECT_EQ(side.channelCount, 1);
  EXPECT_EQ(side.busType, kAux);
  EXPECT_EQ(side.flags, 0u) << "not active until the host says so";
  SpeakerArrangement ins[] = {spk::kStereo, spk::kMono};
  SpeakerArrangement outs[] = {spk::kStereo};
  EXPECT_EQ(plugin->processor()->setBusArrangements(ins, 2, outs, 1), kResultTrue);
  EXPECT_EQ(plugin->processor()->setBusArrangements(ins, 1, outs, 1), kResultFalse);
  SpeakerArrangement stereoSide[] = {spk::kStereo, spk::kStereo};
  EXPECT_EQ(plugin->processor()->setBusArrangements(stereoSide, 2, outs, 1), kResultFalse);

  start(256);
  // The host passes the main bus only: the side chain is silence.
  vst3host::AudioBlock mainOnly({2}, {2}, 256);
  std::fill(mainOnly.input(0, 0).begin(), mainOnly.input(0, 0).end(), 0.5f);
  ASSERT_EQ(plugin->processor()->process(mainOnly.data()), kResultOk);
  EXPECT_EQ(state->inputPorts, 2u);
  EXPECT_EQ(state->sideChannels, 1u);
  EXPECT_EQ(state->sideConstant, 1u);
  EXPECT_EQ(state->mainConstant, 0u);
  EXPECT_EQ(mainOnly.output(0, 0)[10], 0.5f) << "gain 1";
  // With both, and the side chain's silence flagged.
  vst3host::AudioBlock both({2, 1}, {2}, 256);
  both.inputBus(1).silenceFlags = 1;
  ASSERT_EQ(plugin->processor()->process(both.data()), kResultOk);
  EXPECT_EQ(state->sideConstant, 1u);
  both.inputBus(1).silenceFlags = 0;
  ASSERT_EQ(plugin->processor()->process(both.data()), kResultOk);
  EXPECT_EQ(state->sideConstant, 0u);
}

TEST_F(ProbeTest, UnitsNestAlongModulePathsAndFlagsAndStepsCarryOver) {
  auto* units = plugin->query<IUnitInfo>();
  ASSERT_NE(units, nullptr);
  ASSERT_EQ(units->getUnitCount(), 3);
  UnitInfo amp{}, shape{};
  ASSERT_EQ(units->getUnitInfo(1, amp), kResultOk);
  ASSERT_EQ(units->getUnitInfo(2, shape), kResultOk);
  EXPECT_EQ(utf8FromUtf16(amp.name), "Amp");
  EXPECT_EQ(amp.parentUnitId, kRootUnitId);
  EXPECT_EQ(utf8FromUtf16(shape.name), "Shape");
  EXPECT_EQ(shape.parentUnitId, amp.id);
  units->release();

  const auto params = plugin->parameters();
  ASSERT_EQ(params.size(), 4u);
  EXPECT_EQ(params[0].id, kGain);
  EXPECT_EQ(params[0].unitId, 1);
  EXPECT_EQ(params[0].flags, ParameterInfo::kCanAutomate);
  EXPECT_EQ(params[0].stepCount, 0);
  EXPECT_EQ(params[0].defaultNormalizedValue, 0.5);
  EXPECT_EQ(params[1].id, kMode);
  EXPECT_EQ(params[1].unitId, 2);
  EXPECT_EQ(params[1].flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsList);
  EXPECT_EQ(params[1].stepCount, 3);
  EXPECT_EQ(params[2].flags, ParameterInfo::kIsReadOnly | ParameterInfo::kIsHidden);
  EXPECT_EQ(params[2].unitId, kRootUnitId);
  EXPECT_EQ(params[3].flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
  EXPECT_EQ(params[3].stepCount, 1);

  // A list of four: each value takes a quarter of the normalised range.
  IEditController* c = plugin->controller();
  const std::pair<double, double> mode[] = {{0, 0}, {0.24, 0}, {0.25, 1}, {0.74, 2}, {0.75, 3}, {1, 3}};
  for (auto [n, plain] : mode) EXPECT_EQ(c->normalizedParamToPlain(kMode, n), plain) << n;
  EXPECT_DOUBLE_EQ(c->plainParamToNormalized(kMode, 2), 2.0 / 3.0);
  EXPECT_EQ(plugin->valueText(kGain, 0.25), "0.500");
  EXPECT_EQ(plugin->valueFromText(kGain, "1.5"), 0.75);
}

TEST_F(ProbeTest, BlocksAreCutToTheSetupWithEachChangeAndTheTransportInItsPiece) {
  start(64);
  EXPECT_EQ(state->maxFrames, 64u);
  vst3host::AudioBlock audio = vst3host::AudioBlock::stereo(200);
  vst3host::ParameterChanges changes;
  changes.add(kGain, 70, 0.25);
  changes.add(kGain, 10, 0.75);  // a host that sends a queue out of order
  changes.add(kMode, 199, 1.0);
  changes.add(kMode, 500, 0.5);  // past the block's end: its last sample
  changes.add(99, 3, 0.5);       // no such parameter
  audio.setChanges(&changes);
  ProcessContext ctx{};
  ctx.state = ProcessContext::kPlaying | ProcessContext::kTempoValid |
              ProcessContext::kProjectTimeMusicValid | ProcessContext::kTimeSigValid |
              ProcessContext::kBarPositionValid;
  ctx.sampleRate = 48000;
  ctx.tempo = 150;
  ctx.projectTimeMusic = 2;
  ctx.barPositionMusic = 0;
  ctx.timeSigNumerator = 6;
  ctx.timeSigDenominator = 8;
  audio.setContext(&ctx);
  ASSERT_EQ(plugin->processor()->process(audio.data()), kResultOk);
  EXPECT_EQ(state->frames, (std::vector<std::uint32_t>{64, 64, 64, 8}));
  const auto events = received();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_TRUE(sameEvent(events[0], {10, kGain, 1.5})) << "in time order";
  EXPECT_TRUE(sameEvent(events[1], {70 - 64, kGain, 0.5}));
  EXPECT_TRUE(sameEvent(events[2], {199 - 192, kMode, 3}));
  EXPECT_TRUE(sameEvent(events[3], {199 - 192, kMode, 2}));
  // The transport of the last piece: 192 samples on at 150 bpm.
  ASSERT_TRUE(state->hadTransport);
  const clapabi::EventTransport& t = state->transport;
  EXPECT_EQ(t.tempo, 150);
  EXPECT_EQ(t.timeSigNumerator, 6);
  EXPECT_EQ(t.timeSigDenominator, 8);
  EXPECT_TRUE(t.flags & clapabi::kTransportIsPlaying);
  EXPECT_NEAR(static_cast<double>(t.songPosBeats) / clapabi::kBeatTimeFactor,
              2 + 150.0 / 60.0 * 192.0 / 48000.0, 1e-9);
  audio.setContext(nullptr);
  audio.setChanges(nullptr);
  ASSERT_EQ(plugin->processor()->process(audio.data()), kResultOk);
  EXPECT_FALSE(state->hadTransport) << "no context, no transport";
}

TEST_F(ProbeTest, TailRenderModeAndTheThreadCheck) {
  EXPECT_EQ(plugin->processor()->getTailSamples(), probe_module::kTail);
  start(128, kOffline);
  EXPECT_EQ(state->renderMode, clapabi::kRenderOffline);
  vst3host::AudioBlock audio = vst3host::AudioBlock::stereo(128);
  ASSERT_EQ(plugin->processor()->process(audio.data()), kResultOk);
  EXPECT_TRUE(state->sawMainAudioThread) << "process is the audio thread";
  const auto* threads = hostExtension<clapabi::HostThreadCheck>(clapabi::kExtThreadCheck);
  ASSERT_NE(threads, nullptr);
  EXPECT_TRUE(threads->isMainThread(state->host));
  EXPECT_FALSE(threads->isAudioThread(state->host));
  plugin->deactivate();
  ASSERT_EQ(plugin->setup(48000, 128, kRealtime), kResultOk);
  ASSERT_EQ(plugin->activate(), kResultOk);
  EXPECT_EQ(state->renderMode, clapabi::kRenderRealtime);
}

#if defined(_WIN32)
TEST_F(ProbeTest, TimersRunOnTheAdaptorsOwnWindowWithoutAnEditor) {
  // Windows hosts have no run loop: the adaptor's hidden window serves the
  // plug-in's timers from the host's message loop.
  const auto* timers = hostExtension<clapabi::HostTimerSupport>(clapabi::kExtTimerSupport);
  ASSERT_NE(timers, nullptr);
  EXPECT_EQ(hostExtension<clapabi::HostPosixFdSupport>(clapabi::kExtPosixFdSupport), nullptr)
      << "Windows has no descriptors to watch";
  clapabi::Id id = clapabi::kInvalidId;
  ASSERT_TRUE(timers->registerTimer(state->host, 30, &id));
  EXPECT_EQ(state->timers, 0) << "only the host's message loop runs it";
  ASSERT_TRUE(host.loop.runUntil([&] { return state->timers >= 3; })) << state->timers;
  EXPECT_TRUE(timers->unregisterTimer(state->host, id));
  EXPECT_FALSE(timers->unregisterTimer(state->host, id));
  const int fired = state->timers;
  host.loop.runFor(std::chrono::milliseconds(100));
  EXPECT_EQ(state->timers, fired) << "an unregistered timer is still";

  // What the plug-in leaves registered goes with it, and so does the window.
  const int windows = vst3host::MessageLoop::messageWindows();
  ASSERT_TRUE(timers->registerTimer(state->host, 40, &id));
  plugin.reset();
  EXPECT_EQ(vst3host::MessageLoop::messageWindows(), windows - 1);
  host.loop.runFor(std::chrono::milliseconds(100));
  EXPECT_EQ(state->timers, fired);
}
#else
TEST_F(ProbeTest, TimersAndDescriptorsRunOnTheHostsRunLoopWithoutAnEditor) {
  const auto* timers = hostExtension<clapabi::HostTimerSupport>(clapabi::kExtTimerSupport);
  const auto* fds = hostExtension<clapabi::HostPosixFdSupport>(clapabi::kExtPosixFdSupport);
  ASSERT_TRUE(timers && fds);
  clapabi::Id id = clapabi::kInvalidId;
  ASSERT_TRUE(timers->registerTimer(state->host, 30, &id));
  EXPECT_EQ(host.loop.periods(), (std::vector<std::uint64_t>{16, 30}));
  host.loop.fireTimers();
  EXPECT_EQ(state->timers, 1);
  EXPECT_TRUE(timers->unregisterTimer(state->host, id));
  EXPECT_FALSE(timers->unregisterTimer(state->host, id));
  EXPECT_EQ(host.loop.timerCount(), 1u);

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  ASSERT_TRUE(fds->registerFd(state->host, pipeFds[0], clapabi::kPosixFdRead));
  EXPECT_FALSE(fds->registerFd(state->host, pipeFds[0], clapabi::kPosixFdRead)) << "twice";
  EXPECT_EQ(host.loop.descriptorCount(), 1u);
  EXPECT_EQ(host.loop.pollDescriptors(), 0);
  ASSERT_EQ(write(pipeFds[1], "x", 1), 1);
  EXPECT_EQ(host.loop.pollDescriptors(), 1);
  EXPECT_EQ(state->fds, std::vector<int>{pipeFds[0]});
  EXPECT_TRUE(fds->modifyFd(state->host, pipeFds[0], clapabi::kPosixFdRead | clapabi::kPosixFdWrite));
  EXPECT_FALSE(fds->modifyFd(state->host, 12345, clapabi::kPosixFdRead));
  EXPECT_TRUE(fds->unregisterFd(state->host, pipeFds[0]));
  EXPECT_EQ(host.loop.descriptorCount(), 0u);
  close(pipeFds[0]);
  close(pipeFds[1]);

  // What the plug-in leaves registered goes with it.
  ASSERT_TRUE(timers->registerTimer(state->host, 40, &id));
  plugin.reset();
  EXPECT_EQ(host.loop.timerCount(), 0u);
  EXPECT_EQ(host.loop.refs.count(), 0u);
}
#endif

// A host that does not restart on the latency notice gets the restart done
// for it. An audio call that meets that restart passes the plug-in by:
// silent, and its parameter changes come with the next call.
TEST_F(ProbeTest, ARestartInPlaceLetsAMeetingProcessCallBy) {
  start(64);
  vst3host::AudioBlock audio = vst3host::AudioBlock::stereo(64);
  vst3host::ParameterChanges changes;
  changes.add(kGain, 5, 0.25);  // 0.5 plain
  for (int ch = 0; ch < 2; ++ch) std::fill(audio.input(0, ch).begin(), audio.input(0, ch).end(), 1.0f);
  ASSERT_EQ(plugin->processor()->process(audio.data()), kResultOk);
  struct Meeting {
    IAudioProcessor* processor;
    vst3host::AudioBlock* audio;
    vst3host::ParameterChanges* changes;
    probe_module::State* state;
    tresult result = kNotImplemented;
    int callsBefore = 0;
    int callsAfter = 0;
  } meeting{plugin->processor(), &audio, &changes, state};
  state->duringActivate = [](void* context) {
    auto& m = *static_cast<Meeting*>(context);
    m.callsBefore = m.state->processCalls;
    for (int ch = 0; ch < 2; ++ch) std::fill(m.audio->output(0, ch).begin(), m.audio->output(0, ch).end(), 7.0f);
    m.audio->setChanges(m.changes);
    m.result = m.processor->process(m.audio->data());
    m.audio->setChanges(nullptr);
    m.callsAfter = m.state->processCalls;
  };
  state->duringActivateContext = &meeting;
  const int activations = state->activations;
  received();
  state->latency = 10;
  state->host->requestRestart(state->host);
  host.idle();  // the notice, which this host only counts
  state->duringActivate = nullptr;

  EXPECT_EQ(state->activations, activations + 1);
  EXPECT_EQ(host.handler.restarts, (std::vector<int32>{kLatencyChanged, kLatencyChanged}));
  EXPECT_EQ(plugin->processor()->getLatencySamples(), 10u);
  EXPECT_EQ(meeting.result, kResultOk);
  EXPECT_EQ(meeting.callsAfter, meeting.callsBefore) << "the plug-in was not called";
  for (int ch = 0; ch < 2; ++ch)
    for (float x : audio.output(0, ch)) ASSERT_EQ(x, 0.0f);
  EXPECT_EQ(audio.outputBus(0).silenceFlags, 3u);
  EXPECT_TRUE(received().empty());

  ASSERT_EQ(plugin->processor()->process(audio.data()), kResultOk);
  const auto events = received();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(sameEvent(events[0], {0, kGain, 0.5})) << events[0].time << " " << events[0].value;
}

TEST_F(ProbeTest, RequestsOfAnyThreadAreServedOnTheMainThread) {
  const clapabi::Host* h = state->host;
  const auto* params = hostExtension<clapabi::HostParams>(clapabi::kExtParams);
  const auto* stateExt = hostExtension<clapabi::HostState>(clapabi::kExtState);
  ASSERT_TRUE(params && stateExt);
  host.handler.restarts.clear();
  h->requestCallback(h);
  h->requestRestart(h);
  stateExt->markDirty(h);
  EXPECT_EQ(state->mainThreadCalls, 0);
  EXPECT_TRUE(host.handler.restarts.empty());
  host.idle();
  EXPECT_EQ(state->mainThreadCalls, 1);
  EXPECT_EQ(host.handler.restarts, std::vector<int32>{kLatencyChanged});
  EXPECT_EQ(host.handler.dirtyCalls, 1);

  struct Rescan {
    std::uint32_t flags;
    int32 restart;
  };
  const Rescan rescans[] = {
      {clapabi::kParamRescanValues, kParamValuesChanged},
      {clapabi::kParamRescanText, kParamValuesChanged},
      {clapabi::kParamRescanInfo, kParamTitlesChanged},
      {clapabi::kParamRescanAll, kParamTitlesChanged | kParamValuesChanged},
  };
  for (const Rescan& r : rescans) {
    host.handler.restarts.clear();
    params->rescan(h, r.flags);
    host.idle();
    EXPECT_EQ(host.handler.restarts, std::vector<int32>{r.restart}) << r.flags;
  }
  // A host without the second handler interface is simply not told.
  host.handler.offersHandler2 = false;
  stateExt->markDirty(h);
  host.idle();
  EXPECT_EQ(host.handler.dirtyCalls, 1);
}

TEST_F(ProbeTest, EditsThePlugInSendsReachTheHandlerAndTheirEchoesAreSkipped) {
  using vst3host::Edit;
  const auto value = [](double v) {
    clapabi::EventParamValue e{};
    e.header = {sizeof(e), 0, clapabi::kCoreEventSpace, clapabi::kEventParamValue, 0};
    e.paramId = kGain;
    e.noteId = -1;
    e.portIndex = e.channel = e.key = -1;
    e.value = v;
    return e;
  };
  const auto gesture = [](std::uint16_t type) {
    return clapabi::EventParamGesture{{sizeof(clapabi::EventParamGesture), 0,
                                       clapabi::kCoreEventSpace, type, 0},
                                      kGain};
  };
  // Not active: the flush the plug-in asks for runs on the main thread.
  state->sendGestures = {gesture(clapabi::kEventParamGestureBegin), gesture(clapabi::kEventParamGestureEnd)};
  state->sendValues = {value(1.5), value(0.5)};
  state->sendOrder = {0, 1, 1, 0};
  hostExtension<clapabi::HostParams>(clapabi::kExtParams)->requestFlush(state->host);
  plugin->normalised(kGain);  // any call on the main thread
  const std::vector<Edit> gestureEdits = {
      {Edit::Begin, kGain, 0}, {Edit::Perform, kGain, 0.75}, {Edit::Perform, kGain, 0.25},
      {Edit::End, kGain, 0}};
  EXPECT_EQ(host.handler.edits, gestureEdits);

  // Processing: the edits leave in process and reach the handler on the
  // main thread's next turn.
  start(256);
  host.handler.edits.clear();
  state->sendGestures = {gesture(clapabi::kEventParamGestureBegin), gesture(clapabi::kEventParamGestureEnd)};
  state->sendValues = {value(1.5), value(0.5)};
  state->sendOrder = {0, 1, 1, 0};
  vst3host::AudioBlock audio = vst3host::AudioBlock::stereo(256);
  ASSERT_EQ(plugin->processor()->process(audio.data()), kResultOk);
  EXPECT_TRUE(host.handler.edits.empty());
  host.idle();
  EXPECT_EQ(host.handler.edits, gestureEdits);
  // A value without a gesture is an edit of its own.
  host.handler.edits.clear();
  state->sendValues = {value(1.0)};
  state->sendOrder = {1};
  ASSERT_EQ(plugin->processor()->process(audio.data()), kResultOk);
  host.idle();
  EXPECT_EQ(host.handler.edits, (std::vector<Edit>{{Edit::Begin, kGain, 0},
                                                   {Edit::Perform, kGain, 0.5},
                                                   {Edit::End, kGain, 0}}));
  EXPECT_TRUE(host.handler.misuse.empty());

  // The host sends the edits back: the stale ones and the last are skipped,
  // what comes after them is the host's own again.
  received();
  vst3host::ParameterChanges changes;
  changes.add(kGain, 0, 0.75);
  changes.add(kGain, 1, 0.25);
  changes.add(kGain, 2, 0.5);   // the plug-in's last value, come back
  changes.add(kGain, 3, 0.9);   // the host's automation
  audio.setChanges(&changes);
  ASSERT_EQ(plugin->processor()->process(audio.data()), kResultOk);
  auto events = received();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(sameEvent(events[0], {3, kGain, 1.8}));
  // Without an echo in sight the host's changes all pass after a while.
  state->sendValues = {value(0.2)};
  state->sendOrder = {1};
  audio.setChanges(nullptr);
  ASSERT_EQ(plugin->processor()->process(audio.data()), kResultOk);
  changes.clear();
  changes.add(kGain, 0, 0.7);
  audio.setChanges(&changes);
  ASSERT_EQ(plugin->processor()->process(audio.data()), kResultOk);
  EXPECT_TRUE(received().empty()) << "soon after the plug-in's own edit, a different value is stale";
  audio.setChanges(nullptr);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(plugin->processor()->process(audio.data()), kResultOk);
  audio.setChanges(&changes);
  ASSERT_EQ(plugin->processor()->process(audio.data()), kResultOk);
  events = received();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(sameEvent(events[0], {0, kGain, 1.4}));
}

// A builder of the plug-in's side that writes down what the host adds.
struct Builder {
  struct Row {
    std::uint32_t kind;
    std::string label;
    bool enabled;
    bool checked;
    clapabi::Id action;
  };
  std::vector<Row> rows;
  clapabi::ContextMenuBuilder clap{this, &add, &supports};
  static bool add(const clapabi::ContextMenuBuilder* b, std::uint32_t kind, const void* data) {
    auto& self = *static_cast<Builder*>(b->ctx);
    Row r{kind, "", true, false, clapabi::kInvalidId};
    if (kind == clapabi::kContextMenuEntry) {
      const auto& e = *static_cast<const clapabi::ContextMenuEntry*>(data);
      r = {kind, e.label, e.isEnabled, false, e.actionId};
    } else if (kind == clapabi::kContextMenuCheckEntry) {
      const auto& e = *static_cast<const clapabi::ContextMenuCheckEntry*>(data);
      r = {kind, e.label, e.isEnabled, e.isChecked, e.actionId};
    } else if (kind == clapabi::kContextMenuBeginSubmenu) {
      const auto& e = *static_cast<const clapabi::ContextMenuSubmenu*>(data);
      r = {kind, e.label, e.isEnabled, false, clapabi::kInvalidId};
    }
    self.rows.push_back(r);
    return true;
  }
  static bool supports(const clapabi::ContextMenuBuilder*, std::uint32_t kind) { return kind < 6; }
};

TEST_F(ProbeTest, TheHostsContextMenuRowsAndTheirActions) {
  using I = IContextMenuItem;
  host.handler.menuRows = {{"Entry", 5, 0},          {"Checked", 6, I::kIsChecked},
                           {"Off", 7, I::kIsDisabled}, {"", 0, I::kIsSeparator},
                           {"Group", 0, I::kIsGroupStart}, {"Inner", 8, 0},
                           {"", 0, I::kIsGroupEnd}};
  const auto* menu = hostExtension<clapabi::HostContextMenu>(clapabi::kExtContextMenu);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(hostExtension<clapabi::HostContextMenu>(clapabi::kExtContextMenuDraft), menu);
  EXPECT_FALSE(menu->canPopup(state->host));
  const clapabi::ContextMenuTarget target{clapabi::kContextMenuTargetParam, kGain};
  Builder b;
  ASSERT_TRUE(menu->populate(state->host, &target, &b.clap));
  ASSERT_EQ(host.handler.menusFor.size(), 1u);
  EXPECT_EQ(host.handler.menusFor[0], std::optional<ParamID>(kGain));
  using B = Builder::Row;
  ASSERT_EQ(b.rows.size(), 7u);
  const std::uint32_t kinds[] = {clapabi::kContextMenuEntry,     clapabi::kContextMenuCheckEntry,
                                 clapabi::kContextMenuEntry,     clapabi::kContextMenuSeparator,
                                 clapabi::kContextMenuBeginSubmenu, clapabi::kContextMenuEntry,
                                 clapabi::kContextMenuEndSubmenu};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(b.rows[i].kind, kinds[i]) << i;
  EXPECT_EQ(b.rows[0].label, "Entry");
  EXPECT_TRUE(b.rows[1].checked);
  EXPECT_FALSE(b.rows[2].enabled);
  EXPECT_EQ(b.rows[4].label, "Group");
  const B inner = b.rows[5];
  EXPECT_EQ(inner.label, "Inner");
  EXPECT_TRUE(menu->perform(state->host, &target, inner.action));
  EXPECT_TRUE(menu->perform(state->host, &target, b.rows[0].action));
  EXPECT_EQ(host.handler.target.executed, (std::vector<int32>{8, 5}));
  EXPECT_FALSE(menu->perform(state->host, &target, 999));
  const clapabi::ContextMenuTarget other{clapabi::kContextMenuTargetParam, kMode};
  EXPECT_FALSE(menu->perform(state->host, &other, inner.action)) << "another parameter's menu";
  const clapabi::ContextMenuTarget global{clapabi::kContextMenuTargetGlobal, 0};
  Builder g;
  ASSERT_TRUE(menu->populate(state->host, &global, &g.clap));
  EXPECT_EQ(host.handler.menusFor.back(), std::nullopt);
  // Without the third handler interface there are no host rows.
  host.handler.offersHandler3 = false;
  Builder none;
  EXPECT_FALSE(menu->populate(state->host, &target, &none.clap));
  EXPECT_TRUE(none.rows.empty());
  plugin.reset();
  EXPECT_EQ(vst3host::ContextMenu::alive(), 0);
}

// The CLAP entry is given the file the host loaded, in UTF-8, whatever
// characters its folders have (on Windows the name comes in UTF-16 and
// must not pass through the legacy code page, which cannot hold it).
TEST(ProbeModulePath, TheEntryIsGivenTheModulesOwnPathInUtf8) {
  namespace fs = std::filesystem;
  const test_support::TempFolder folder("kit-vst3-path");
  ASSERT_TRUE(folder.ok());
  const std::string name = "Caf\xC3\xA9 \xE2\x99\xAA \xCE\xA9";  // "Café ♪ Ω"
  const fs::path built = kit::pathFromUtf8(vst3host::Bundle::binaryPath(KIT_PROBE_BUNDLE));
  const fs::path bundle = folder.path() / kit::pathFromUtf8(name) / "probe.vst3";
  fs::create_directories(bundle);
  const fs::path binary = kit::pathFromUtf8(vst3host::Bundle::binaryPath(*kit::utf8FromPath(bundle)));
  ASSERT_NE(binary, bundle);
  fs::create_directories(binary.parent_path());
  fs::copy_file(built, binary);

  std::string error;
  auto copy = vst3host::Bundle::load(*kit::utf8FromPath(bundle), error);
  ASSERT_NE(copy, nullptr) << error;
  auto path = reinterpret_cast<probe_module::EntryPathFunction>(copy->symbol(probe_module::kEntryPathFunction));
  ASSERT_NE(path, nullptr);
  const std::string given = path();
  EXPECT_NE(given.find(name), std::string::npos) << given;
  std::error_code ec;
  EXPECT_TRUE(fs::equivalent(kit::pathFromUtf8(given), binary, ec)) << given;
}

}  // namespace
}  // namespace vst3_test
