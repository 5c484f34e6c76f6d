// What the probe module records of the calls its CLAP plug-in gets through
// the VST 3 face, and what a test asks it to send. The module exports
// probe_state(), the record of its latest plug-in, and probe_entry_path().
#pragma once

#include <clapabi/clapabi.h>

#include <cstdint>
#include <string>
#include <vector>

namespace probe_module {

inline constexpr clapabi::Id kGain = 10;     // 0..2, continuous, module "Amp"
inline constexpr clapabi::Id kMode = 20;     // 0..3, stepped list, module "Amp/Shape"
inline constexpr clapabi::Id kMeter = 30;    // read-only and hidden
inline constexpr clapabi::Id kBypass = 40;   // the bypass switch
inline constexpr std::uint32_t kTail = 1234;

struct Event {
  std::uint32_t time;
  clapabi::Id id;
  double value;
};

struct State {
  const clapabi::Host* host = nullptr;
  const clapabi::Plugin* plugin = nullptr;
  // Lifecycle.
  int activations = 0;
  int deactivations = 0;
  int starts = 0;
  int stops = 0;
  double sampleRate = 0;
  std::uint32_t maxFrames = 0;
  std::int32_t renderMode = -1;
  // Called inside activate, when set.
  void (*duringActivate)(void* context) = nullptr;
  void* duringActivateContext = nullptr;
  // Process.
  int processCalls = 0;
  int flushes = 0;
  std::vector<std::uint32_t> frames;  // of each process call
  std::vector<Event> events;          // every value event, with its call's time
  bool hadTransport = false;
  clapabi::EventTransport transport{};
  std::uint32_t inputPorts = 0;
  std::uint32_t sideChannels = 0;
  std::uint64_t mainConstant = 0;
  std::uint64_t sideConstant = 0;
  bool sawMainAudioThread = false;
  // Main thread.
  int timers = 0;
  std::vector<int> fds;
  int mainThreadCalls = 0;
  // Parameter values and the rest of the state.
  double values[4] = {1, 0, 0, 0};
  std::uint32_t latency = 0;
  // Sent with the next process or flush.
  std::vector<clapabi::EventParamValue> sendValues;
  std::vector<clapabi::EventParamGesture> sendGestures;
  std::vector<int> sendOrder;  // 0 gesture, 1 value, in turn
};

using StateFunction = State* (*)();
inline constexpr char kStateFunction[] = "probe_state";
// The path the module's CLAP entry was initialised with.
using EntryPathFunction = const char* (*)();
inline constexpr char kEntryPathFunction[] = "probe_entry_path";

}  // namespace probe_module
