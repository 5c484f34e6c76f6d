// The audio side of one process call: any number of input and output ports
// with any channel count, separate or shared (in-place) memory, and the
// process record that points at them.
#pragma once

#include <clapabi/clapabi.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tools/host/events.h"

namespace host {

class AudioBuffers {
 public:
  static constexpr std::uint32_t kMaxFrames = 16384;

  // One entry per port, giving its channel count. With inPlace, output
  // channel c of port p uses the memory of input channel c of port p where
  // that exists. Frame counts outside 1..kMaxFrames throw std::invalid_argument.
  AudioBuffers(std::vector<std::uint32_t> inputChannels,
               std::vector<std::uint32_t> outputChannels, std::uint32_t frames,
               bool inPlace = false);
  static AudioBuffers stereo(std::uint32_t frames, bool inPlace = false) {
    return AudioBuffers({2}, {2}, frames, inPlace);
  }
  // The process record points into this object, so it stays where it is.
  AudioBuffers(const AudioBuffers&) = delete;
  AudioBuffers& operator=(const AudioBuffers&) = delete;

  std::uint32_t capacity() const { return capacity_; }
  std::uint32_t frames() const { return process_.framesCount; }
  // Frames of the next call, 0..capacity(); larger values throw.
  void setFrames(std::uint32_t frames);

  std::size_t inputPorts() const { return inputs_.size(); }
  std::size_t outputPorts() const { return outputs_.size(); }
  std::span<float> input(std::size_t port, std::size_t channel);
  std::span<float> output(std::size_t port, std::size_t channel);
  // True when that output channel is the memory of the same input channel.
  bool inPlace(std::size_t port, std::size_t channel) const;
  // Sets every sample of every output channel (the inputs of in-place
  // channels with them).
  void fillOutputs(float value);

  void setTransport(const clapabi::EventTransport& transport);
  void clearTransport();
  // Lists used by the next call; without them the call sees empty lists
  // that refuse nothing.
  void setEvents(const clapabi::InputEvents* in, const clapabi::OutputEvents* out);
  void setSteadyTime(std::int64_t time) { process_.steadyTime = time; }

  const clapabi::Process& process() const { return process_; }
  const clapabi::Process* clap() const { return &process_; }

 private:
  struct Port {
    std::vector<float*> pointers;
  };

  std::uint32_t capacity_;
  std::vector<std::vector<float>> memory_;
  std::vector<Port> inputs_;
  std::vector<Port> outputs_;
  std::vector<clapabi::AudioBuffer> inputRecords_;
  std::vector<clapabi::AudioBuffer> outputRecords_;
  std::optional<clapabi::EventTransport> transport_;
  InputEventList noEvents_;
  OutputEventList outEvents_;
  clapabi::Process process_{};
};

}  // namespace host
