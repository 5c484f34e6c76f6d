// The audio side of the VST 3 face: one process call becomes CLAP process
// calls of at most the block size the plug-in was activated with, with the
// host's buffers, its parameter changes as CLAP events at their sample
// offsets and its transport; what the plug-in sends back goes to the main
// thread through a ring. Nothing here allocates or locks after prepare().
//
// Values the plug-in's own editor sets come back from the host as
// parameter changes a little later (the host forwards the edits it is told
// of). Applied again they would pull a control being dragged back to where
// it was a moment ago, so while a gesture is open, and for a short while
// after it until the last value comes back, the host's changes of that
// parameter are taken as those echoes and skipped.
#pragma once

#include <clapabi/clapabi.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/vst3_adaptor/bus_layout.h"
#include "platform/vst3_adaptor/param_map.h"
#include "platform/vst3_adaptor/spsc_ring.h"
#include "vst3abi/processing.h"

namespace vst3adaptor {

// An edit of the plug-in's for the host's component handler.
struct OutEvent {
  enum Kind : std::uint8_t { Begin, Value, End };
  Kind kind = Value;
  clapabi::Id id = 0;
  double value = 0;  // plain
};

class ProcessBridge {
 public:
  static constexpr std::size_t kMaxEvents = 4096;
  static constexpr std::size_t kOutCapacity = 2048;

  ProcessBridge();
  ProcessBridge(const ProcessBridge&) = delete;
  ProcessBridge& operator=(const ProcessBridge&) = delete;

  // Main thread, plug-in inactive.
  void setParamCount(std::size_t count);
  void prepare(const BusLayout& buses, vst3abi::int32 maxBlock, double sampleRate);

  // Audio thread while processing. The caller has checked the sample size.
  void process(const clapabi::Plugin* plugin, vst3abi::ProcessData& data, const BusLayout& buses,
               const ParamMap& params);

  // A params flush: on the audio thread while active, else on the main
  // thread. With changes, the host's parameter changes go in; with a param
  // index, that one value.
  void flush(const clapabi::Plugin* plugin, vst3abi::IParameterChanges* changes,
             const ParamMap& params);
  void flushValue(const clapabi::Plugin* plugin, int index, double plain, const ParamMap& params);

  // Audio thread, for a call that does not reach the plug-in: each changed
  // parameter's last value is kept for the next call (at its start), and
  // the outputs are silent.
  void hold(vst3abi::IParameterChanges* changes, const ParamMap& params);
  static void silence(vst3abi::ProcessData& data);

  // Main thread.
  bool popOut(OutEvent& event) { return outRing_.pop(event); }
  std::uint64_t droppedOut() const { return droppedOut_.load(std::memory_order_relaxed); }

 private:
  struct Echo {
    bool gestureOpen = false;
    std::int64_t waitSamples = 0;
    double last = 0;
  };

  void collect(vst3abi::IParameterChanges* changes, vst3abi::int32 frames, const ParamMap& params);
  void addEvent(int index, vst3abi::int32 time, double plain, const ParamMap& params);
  bool isEcho(int index, double plain);
  void selectSlice(vst3abi::int32 begin, vst3abi::int32 end);
  void bind(vst3abi::ProcessData& data, vst3abi::int32 offset, const BusLayout& buses);
  void runFlush(const clapabi::Plugin* plugin);
  void takeOut(const clapabi::EventHeader& event);

  static std::uint32_t eventCount(const clapabi::InputEvents* list);
  static const clapabi::EventHeader* eventAt(const clapabi::InputEvents* list, std::uint32_t index);
  static bool pushOut(const clapabi::OutputEvents* list, const clapabi::EventHeader* event);

  // Input events of the current call, in time order through order_.
  std::vector<clapabi::EventParamValue> events_;
  std::vector<vst3abi::int32> times_;
  std::vector<std::uint32_t> order_;
  std::uint32_t count_ = 0;
  std::uint32_t sliceFirst_ = 0;
  std::uint32_t sliceLast_ = 0;
  clapabi::InputEvents in_{};
  clapabi::OutputEvents out_{};
  const ParamMap* params_ = nullptr;

  SpscRing<OutEvent, kOutCapacity> outRing_;
  std::atomic<std::uint64_t> droppedOut_{0};
  std::vector<Echo> echo_;
  std::int64_t echoWindow_ = 0;
  std::vector<double> held_;  // plain, by param index, where heldSet_
  std::vector<std::uint8_t> heldSet_;
  bool heldAny_ = false;

  // Buffers of the CLAP call: the host's channels, or silence and a sink
  // for channels the host leaves out.
  std::vector<clapabi::AudioBuffer> inBuffers_;
  std::vector<clapabi::AudioBuffer> outBuffers_;
  std::vector<float*> inPointers_;
  std::vector<float*> outPointers_;
  std::vector<std::uint8_t> outSilent_;
  std::vector<float> silence_;
  std::vector<float> sink_;
  bool silenceUsed_ = false;
  vst3abi::int32 maxBlock_ = 0;
  double sampleRate_ = 44100;
  std::int64_t steadyTime_ = 0;
};

}  // namespace vst3adaptor
