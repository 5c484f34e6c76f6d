// The audio thread's calls through the VST 3 face allocate nothing and take
// no lock: with automation at many offsets, a transport, calls without
// audio, blocks longer than the setup, in place, at every kind of setting.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <functional>
#include <random>
#include <thread>

#include "tests/support/realtime_probe.h"
#include "tests/vst3/vexa_suite.h"
#include "tools/vst3host/audio_block.h"

namespace vst3_test {
namespace {

using namespace vst3abi;

struct RealtimeTest : VexaSuite<> {};

// Runs body on a thread of its own and waits for it. On Windows the thread
// is made by the system, as a host's audio threads are, not by the posix
// thread layer that std::thread stands on there.
void onNewThread(const std::function<void()>& body) {
#if defined(_WIN32)
  auto run = [](void* arg) -> DWORD {
    (*static_cast<const std::function<void()>*>(arg))();
    return 0;
  };
  HANDLE thread = CreateThread(nullptr, 0, run, const_cast<std::function<void()>*>(&body), 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
#else
  std::thread(body).join();
#endif
}

TEST_F(RealtimeTest, ProcessAllocatesNothingAndTakesNoLock) {
  ASSERT_TRUE(probe::allocationsObservable());
  struct Setting {
    const char* name;
    const char* state;
    bool inPlace;
  };
  const Setting settings[] = {
      {"defaults", "kit-state 1\n", false},
      {"three bands", "kit-state 1\nband2_on=1\nband3_on=1\nwidth=60\n", true},
      {"three bands hq", "kit-state 1\nband2_on=1\nband3_on=1\nhq=1\n", false},
      {"delta and mix", "kit-state 1\nband2_on=1\ndelta=1\nmix=40\nhq=1\n", true},
  };
  constexpr int32 kMax = 512;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> noise(-1, 1);
  for (const Setting& s : settings) {
    auto plugin = create();
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(plugin->loadState(s.state), kResultOk);
    ASSERT_EQ(plugin->setup(48000, kMax), kResultOk);
    ASSERT_EQ(plugin->activate(), kResultOk);
    ASSERT_EQ(plugin->startProcessing(), kResultOk);
    // Longer than the setup: the adaptor cuts it in pieces.
    vst3host::AudioBlock audio = vst3host::AudioBlock::stereo(3 * kMax, s.inPlace);
    vst3host::ParameterChanges changes;
    for (int32 t = 0; t < 3 * kMax; t += 37) {
      changes.add(6, t, (t % 100) / 100.0);
      changes.add(4, t, (t % 64) / 64.0);  // edges move: filters are designed anew
      changes.add(24, t, 0.5 + (t % 50) / 100.0);
    }
    changes.add(3, 200, 1.0);
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid |
                    ProcessContext::kProjectTimeMusicValid | ProcessContext::kTimeSigValid;
    context.sampleRate = 48000;
    context.tempo = 140;
    context.timeSigNumerator = 7;
    context.timeSigDenominator = 8;
    audio.setContext(&context);
    ProcessData empty{};
    empty.symbolicSampleSize = kSample32;
    empty.inputParameterChanges = &changes;
    // One block first: the first call starts processing.
    ASSERT_EQ(plugin->processor()->process(audio.data()), kResultOk);
    for (int block = 0; block < 30; ++block) {
      for (std::size_t c = 0; c < 2; ++c)
        for (float& x : audio.input(0, c)) x = noise(rng);
      const bool withChanges = block % 2 == 1;
      audio.setChanges(withChanges ? &changes : nullptr);
      audio.setFrames(block % 3 == 0 ? 3 * kMax : kMax - block);
      context.projectTimeMusic += 1.0;
      probe::RealtimeScope scope;
      plugin->processor()->process(audio.data());
      if (block % 5 == 0) plugin->processor()->process(empty);
      const probe::Counts c = scope.counts();
      EXPECT_EQ(c.allocations, 0u) << s.name << ", block " << block;
      EXPECT_EQ(c.locks, 0u) << s.name << ", block " << block;
    }
    // The probe does see what the plug-in allocates: a state save does.
    probe::RealtimeScope control;
    ASSERT_TRUE(plugin->saveState());
    EXPECT_GT(control.counts().allocations, 0u) << s.name;
  }
}

// Hosts move processing between threads (a new audio device, a pool of
// workers): the first call on a thread the plug-in has never seen is as
// free of allocations and locks as any other.
TEST_F(RealtimeTest, TheFirstCallOnAThreadNeverSeenAllocatesNothing) {
  auto plugin = create();
  ASSERT_NE(plugin, nullptr);
  ASSERT_EQ(plugin->setup(48000, 256), kResultOk);
  ASSERT_EQ(plugin->activate(), kResultOk);
  ASSERT_EQ(plugin->startProcessing(), kResultOk);
  vst3host::AudioBlock audio = vst3host::AudioBlock::stereo(256);
  ASSERT_EQ(plugin->processor()->process(audio.data()), kResultOk);  // starts processing
  for (int thread = 0; thread < 3; ++thread) {
    tresult result = kInternalError;
    probe::Counts counts;
    onNewThread([&] {
      probe::RealtimeScope scope;
      result = plugin->processor()->process(audio.data());
      counts = scope.counts();
    });
    EXPECT_EQ(result, kResultOk);
    EXPECT_EQ(counts.allocations, 0u) << "thread " << thread;
    EXPECT_EQ(counts.locks, 0u) << "thread " << thread;
  }
}

}  // namespace
}  // namespace vst3_test
