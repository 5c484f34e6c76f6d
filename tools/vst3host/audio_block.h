// The audio of one process call: buses with their channels in memory of
// their own (or, in place, outputs sharing the inputs' memory) and the
// process record that points at them.
#pragma once

#include <span>
#include <vector>

#include "vst3abi/processing.h"

namespace vst3host {

class AudioBlock {
 public:
  // One entry per bus, giving its channel count.
  AudioBlock(std::vector<vst3abi::int32> inputChannels, std::vector<vst3abi::int32> outputChannels,
             vst3abi::int32 capacity, bool inPlace = false);
  static AudioBlock stereo(vst3abi::int32 capacity, bool inPlace = false) {
    return AudioBlock({2}, {2}, capacity, inPlace);
  }
  // The record points into this object, which therefore stays where it is.
  AudioBlock(const AudioBlock&) = delete;
  AudioBlock& operator=(const AudioBlock&) = delete;
  AudioBlock(AudioBlock&&) = default;

  vst3abi::int32 capacity() const { return capacity_; }
  void setFrames(vst3abi::int32 frames) { data_.numSamples = frames; }
  std::span<float> input(std::size_t bus, std::size_t channel);
  std::span<float> output(std::size_t bus, std::size_t channel);
  vst3abi::AudioBusBuffers& inputBus(std::size_t bus) { return inputs_[bus]; }
  vst3abi::AudioBusBuffers& outputBus(std::size_t bus) { return outputs_[bus]; }

  void setChanges(vst3abi::IParameterChanges* in, vst3abi::IParameterChanges* out = nullptr) {
    data_.inputParameterChanges = in;
    data_.outputParameterChanges = out;
  }
  void setContext(vst3abi::ProcessContext* context) { data_.processContext = context; }
  vst3abi::ProcessData& data() { return data_; }

 private:
  vst3abi::int32 capacity_;
  std::vector<std::vector<float>> memory_;
  std::vector<std::vector<float*>> inPointers_;
  std::vector<std::vector<float*>> outPointers_;
  std::vector<vst3abi::AudioBusBuffers> inputs_;
  std::vector<vst3abi::AudioBusBuffers> outputs_;
  vst3abi::ProcessData data_{};
};

}  // namespace vst3host
