// Runs a whole signal through a plug-in in blocks, as a host's audio engine
// does: events placed at absolute sample times go to the block they fall in,
// with times relative to that block; events the plug-in sends back come out
// at absolute times again.
#pragma once

#include <clapabi/clapabi.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/host/events.h"
#include "tools/host/instance.h"

namespace host {

// One port's audio: one sample vector per channel, all of the same length.
using Signal = std::vector<std::vector<float>>;

struct RunOptions {
  // Frames per block (1..16384); the last block may be shorter. A pattern,
  // when given, is cycled instead (hosts vary their block sizes).
  std::uint32_t blockSize = 256;
  std::vector<std::uint32_t> blockPattern;
  bool inPlace = false;
  // Channels of each output port; empty mirrors the input ports.
  std::vector<std::uint32_t> outputChannels;
  // The transport of the first block. While it says playing, later blocks
  // get its song position moved on by their start time.
  std::optional<clapabi::EventTransport> transport;
  // Used to activate a plug-in that is not active yet.
  double sampleRate = 48000.0;
  bool refuseOutputEvents = false;
};

struct RunResult {
  std::vector<Signal> outputs;                  // one per output port
  OutputEventList events;                       // at absolute sample times
  std::size_t refusedEvents = 0;                // pushes the output lists refused
  std::vector<std::string> eventProblems;       // malformed pushes, see OutputEventList
  std::vector<clapabi::ProcessStatus> statuses;  // one per block
  bool ok = true;                               // no block answered an error
};

// The inputs give the number of input ports and their channels; every
// port's channels have the same length (std::invalid_argument otherwise).
// Events at or after the signal's end are not delivered. An inactive
// plug-in is activated first; an active one must allow the largest block.
RunResult process(Instance& instance, const std::vector<Signal>& inputs,
                  const InputEventList& events = {}, const RunOptions& options = {});
// One input port.
RunResult process(Instance& instance, const Signal& input, const InputEventList& events = {},
                  const RunOptions& options = {});

}  // namespace host
